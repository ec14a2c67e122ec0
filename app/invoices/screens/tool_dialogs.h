#pragma once

#include "app/invoices/finance_lookup_client.h"
#include "app/invoices/nbp_rates.h"
#include "app/invoices/purchase_list.h"
#include "app/invoices/recurring_invoices.h"
#include "app/invoices/vat_white_list.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace korvina {
class Clock;
}

namespace korvina::invoices {

// "Kursy NBP — informacja": the currency, the day and the rate before it, for information.
class NbpRateDialog : public QDialog {
    Q_OBJECT
public:
    NbpRateDialog(std::shared_ptr<NbpRateTool> tool, const Clock& clock,
                  FinanceLookupClientFactory makeClient, QWidget* parent = nullptr);
    ~NbpRateDialog() override;

    [[nodiscard]] NbpRateTool& tool() const { return *m_tool; }
    [[nodiscard]] QPushButton* fetchButton() const { return m_fetch; }
    [[nodiscard]] QComboBox* currencyBox() const { return m_currency; }
    [[nodiscard]] QLabel* messageLabel() const { return m_message; }
    // Redraws from the tool state.
    void redraw();

private:
    void fetch();
    void pickDay();

    std::shared_ptr<NbpRateTool> m_tool;
    const Clock& m_clock;
    FinanceLookupClientFactory m_makeClient;
    QComboBox* m_currency;
    QPushButton* m_day;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_fetch;
};

// "Sprawdź wykaz VAT": a counterparty's NIP and, optionally, an account in the VAT white list.
class WhiteListDialog : public QDialog {
    Q_OBJECT
public:
    WhiteListDialog(std::shared_ptr<VatWhiteListTool> tool, const Clock& clock,
                    FinanceLookupClientFactory makeClient, VatCheckLog log,
                    QWidget* parent = nullptr);
    ~WhiteListDialog() override;

    [[nodiscard]] VatWhiteListTool& tool() const { return *m_tool; }
    [[nodiscard]] QLineEdit* nipField() const { return m_nip; }
    [[nodiscard]] QLineEdit* accountField() const { return m_account; }
    [[nodiscard]] QPushButton* checkButton() const { return m_check; }
    [[nodiscard]] QPushButton* closeButton() const { return m_close; }
    [[nodiscard]] QLabel* messageLabel() const { return m_message; }
    void redraw();

private:
    void check();

    std::shared_ptr<VatWhiteListTool> m_tool;
    const Clock& m_clock;
    FinanceLookupClientFactory m_makeClient;
    VatCheckLog m_log;
    QLineEdit* m_nip;
    QLineEdit* m_account;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_close;
    QPushButton* m_check;
};

// "Faktury cykliczne — szkice do sprawdzenia": the cycles with their next dates, the templates
// still without one, and "Zapisz cykle". Unlike the bare layout it also offers "Zamknij", so
// the dialog can always be left without saving.
class RecurringInvoicesDialog : public QDialog {
    Q_OBJECT
public:
    RecurringInvoicesDialog(std::shared_ptr<RecurringInvoicesTool> tool,
                            RecurringInvoicesScreen screen, QWidget* parent = nullptr);
    ~RecurringInvoicesDialog() override;

    [[nodiscard]] RecurringInvoicesTool& tool() const { return *m_tool; }
    [[nodiscard]] QPushButton* saveButton() const { return m_save; }
    [[nodiscard]] QPushButton* closeButton() const { return m_close; }
    // The buttons of the list as drawn now, top to bottom.
    [[nodiscard]] QList<QPushButton*> listButtons() const;
    void redraw();

private:
    void run(QCoro::Task<void> action);

    std::shared_ptr<RecurringInvoicesTool> m_tool;
    RecurringInvoicesScreen m_screen;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QPushButton* m_save;
    QPushButton* m_close;
};

// "Faktury zakupowe — KSeF TEST": one period's purchase invoices, a page at a time, each with
// "Podgląd XML".
class PurchaseListDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseListDialog(std::shared_ptr<PurchaseListState> state, PurchaseRequester send,
                       const Clock& clock, PurchaseDownloadSteps steps, QWidget* parent = nullptr);
    ~PurchaseListDialog() override;

    [[nodiscard]] PurchaseListState& state() const { return *m_state; }
    [[nodiscard]] QPushButton* queryButton() const { return m_query; }
    [[nodiscard]] QPushButton* closeButton() const { return m_close; }
    [[nodiscard]] QList<QPushButton*> previewButtons() const;
    void redraw();

private:
    void run(QCoro::Task<void> action);
    void pickDay(bool fromDay);

    std::shared_ptr<PurchaseListState> m_state;
    PurchaseRequester m_send;
    const Clock& m_clock;
    PurchaseDownloadSteps m_steps;
    QPushButton* m_from;
    QPushButton* m_to;
    QLabel* m_error;
    QProgressBar* m_progress;
    QLabel* m_empty;
    QVBoxLayout* m_rows;
    QPushButton* m_close;
    QPushButton* m_query;
};

// The "Sprawdź pobrany zakup" question over `parent`: true for "Zapisz XML TEST".
QCoro::Task<bool> askToSavePurchase(QWidget* parent, QString text);

// "Podgląd faktury zakupowej": the preview text of a picked FA(3) file and "Zamknij".
[[nodiscard]] QDialog* createPurchasePreviewDialog(const QString& text, QWidget* parent);

// Picks an XML file's bytes; none when cancelled.
using XmlFilePicker = std::function<QCoro::Task<std::optional<QByteArray>>()>;

// "Podgląd faktury zakupowej XML": picks a file, reads its preview and shows it over `screen`;
// a failure goes to `showSnack` in the invoice screens' words. Nothing happens after the
// screen is gone.
QCoro::Task<void> previewPurchaseXmlFile(QWidget* screen, XmlFilePicker pick,
                                         std::function<void(const QString&)> showSnack);

}  // namespace korvina::invoices
