#pragma once

#include "app/base/json.h"
#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/invoices/document_actions.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/order_bundle_selection.h"
#include "app/invoices/screens/settlement_dialogs.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korvina {
class PlatformRegistry;
class UrlLauncher;
}  // namespace korvina

namespace korvina::invoices {

struct InvoiceRegistry;

// The document menu's face: "Więcej ▾" with the tooltip "Działania dokumentu", named
// "invoice-actions-<id>". Its entries come from `items` each time it opens; the chosen key
// goes to `chosen`. The screen enables it only while it is neither busy nor loading.
[[nodiscard]] QToolButton* documentActionsMenuButton(
    const QString& documentId, std::function<QList<DocumentActionItem>()> items,
    std::function<void(QString)> chosen, QWidget* parent);

// "Podgląd": the whole document read-only, with its settlement history, and "Zamknij".
class InvoiceDetailDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceDetailDialog(const InvoiceDocument& document, const QList<json::object>& events,
                        QWidget* parent = nullptr);
};

// Loads the document's events (none when they cannot be read) and shows the detail over
// `parent` until it is closed; nothing when `parent` is gone meanwhile.
[[nodiscard]] QCoro::Task<void> showInvoiceHistoryDialog(QWidget* parent,
                                                         const InvoiceRegistry* registry,
                                                         InvoiceDocument document);

// What the reminder's buttons reach: the platform's link opener (false when no program took
// the link), the clipboard and the invoice screen's message.
struct ReminderHooks {
    std::function<bool(QUrl)> openUrl{};
    std::function<void(QString)> copyText{};
    std::function<void(QString)> showSnack{};
};

// The real hooks: `launcher` for the links, the system clipboard for the text.
[[nodiscard]] ReminderHooks systemReminderHooks(UrlLauncher& launcher,
                                                std::function<void(QString)> showSnack);

// "Przygotuj przypomnienie": the text, the recipient's phone and e-mail, and the buttons
// "Zamknij", "Kopiuj", "Przygotuj SMS" and "Przygotuj e-mail"; only "Zamknij" closes it.
class PaymentReminderDialog : public QDialog {
    Q_OBJECT
public:
    PaymentReminderDialog(QString text, QString number, ReminderHooks hooks,
                          QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* phoneField() const { return m_phone; }
    [[nodiscard]] QLineEdit* emailField() const { return m_email; }
    void openSms();
    void openEmail();
    void copyText();

private:
    QString m_text;
    QString m_number;
    ReminderHooks m_hooks;
    QLineEdit* m_phone;
    QLineEdit* m_email;
};

// Builds the reminder and shows it until closed; a document that does not qualify gets its
// message through `showSnack` and no dialog.
[[nodiscard]] QCoro::Task<void> showPaymentReminderDialog(QWidget* parent, InvoiceDocument document,
                                                          ReminderHooks hooks);

// "Usunąć szkic?": true only for "Usuń szkic".
[[nodiscard]] QCoro::Task<bool> confirmDraftDelete(QWidget* parent);

// "Wystaw dokument": the four kinds; accepted with the tapped entry's key.
class NewDocumentChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewDocumentChooserDialog(QWidget* parent = nullptr);
    [[nodiscard]] const QString& chosen() const { return m_chosen; }
    [[nodiscard]] QList<QPushButton*> entries() const { return m_entries; }

private:
    QString m_chosen;
    QList<QPushButton*> m_entries;
};

// The key of the tapped entry; none when dismissed.
[[nodiscard]] QCoro::Task<std::optional<QString>> showNewDocumentChooser(QWidget* parent);

// "Wybierz zlecenie": one entry per order (number, then itemName).
class OrderPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrderPickerDialog(core::RecordList<core::Order> orders, QWidget* parent = nullptr);
    [[nodiscard]] const std::optional<core::Order>& chosen() const { return m_chosen; }
    [[nodiscard]] QList<QPushButton*> entries() const { return m_entries; }

private:
    std::optional<core::Order> m_chosen;
    QList<QPushButton*> m_entries;
};

[[nodiscard]] QCoro::Task<std::optional<core::Order>> showOrderPicker(
    QWidget* parent, core::RecordList<core::Order> orders);

// "Jedna faktura do kilku zleceń": a customer, then 2 to 50 of that customer's eligible
// orders ticked.
class OrderBundleDialog : public QDialog {
    Q_OBJECT
public:
    OrderBundleDialog(core::RecordList<core::Customer> customers,
                      core::RecordList<core::Order> eligible, QWidget* parent = nullptr);

    [[nodiscard]] const OrderBundleSelection& selection() const { return m_selection; }
    [[nodiscard]] QComboBox* customerBox() const { return m_customer; }
    [[nodiscard]] QPushButton* prepareButton() const { return m_prepare; }
    void chooseCustomer(const QString& id);
    void setTicked(const QString& orderId, bool ticked);
    void redraw();

private:
    core::RecordList<core::Customer> m_customers;
    core::RecordList<core::Order> m_eligible;
    OrderBundleSelection m_selection;
    QComboBox* m_customer;
    QVBoxLayout* m_rows;
    QLabel* m_empty;
    QPushButton* m_prepare;
};

// The ids of the ticked orders; none when cancelled.
[[nodiscard]] QCoro::Task<std::optional<QStringList>> showOrderBundleDialog(
    QWidget* parent, core::RecordList<core::Customer> customers,
    core::RecordList<core::Order> eligible);

// The menu's hooks that this folder and the platform fill for the invoice screen `screen`:
// today, new ids, the detail, the reminder, the PDF entries ("PDF zapisany: " and the path
// as the message), the delete question, the payment and advance dialogs. The caller adds its
// documents, runGuarded, openEditor, isShown and the KSeF entries. `registry` and `platform`
// must outlive the screen.
[[nodiscard]] DocumentActionScreen documentActionDialogHooks(
    QWidget* screen, InvoiceRegistry* registry, const PlatformRegistry& platform,
    SettlementDialogHooks settlement, std::function<QList<InvoiceDocument>()> documents);

}  // namespace korvina::invoices
