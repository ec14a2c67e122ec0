#pragma once

#include "app/invoices/invoice_list.h"

#include <QDialog>

#include <optional>

class QDateEdit;

namespace korvina::invoices {

// "Zakres obsługi faktur i KSeF": the five paragraphs in a scrolling column, "Zamknij".
class InvoiceScopeDialog : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceScopeDialog(QWidget* parent = nullptr);
};

// The period of the register's list: first and last issue day, each from a calendar, between
// 2020-01-01 and 2100-01-01; a range the wrong way round is put right.
class InvoicePeriodDialog : public QDialog {
    Q_OBJECT
public:
    InvoicePeriodDialog(std::optional<InvoicePeriod> current, const QDate& today,
                        QWidget* parent = nullptr);

    [[nodiscard]] InvoicePeriod period() const;

private:
    QDateEdit* m_first;
    QDateEdit* m_last;
};

}  // namespace korvina::invoices
