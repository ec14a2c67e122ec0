#include "app/invoices/screens/register_dialogs.h"

#include "app/invoices/screens/invoice_tools.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvina::invoices {

InvoiceScopeDialog::InvoiceScopeDialog(QWidget* parent) : QDialog(parent) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "invoiceScopeDialog", QStringLiteral("Zakres obsługi faktur i KSeF"));
    int width = 600;
    if (parent && parent->window()->width() > 0)
        width = std::min(width, std::max(280, parent->window()->width() - 64));
    QVBoxLayout* column = ui::addScrollingColumn(outer, width, 12);
    int index = 0;
    for (const QString& text : invoiceScopeParagraphs()) {
        QLabel* paragraph = ui::plainLabel(text, this);
        paragraph->setObjectName(QStringLiteral("scopeParagraph%1").arg(++index));
        column->addWidget(paragraph);
    }
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    outer->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

InvoicePeriodDialog::InvoicePeriodDialog(std::optional<InvoicePeriod> current, const QDate& today,
                                         QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column =
        ui::beginDialog(this, "invoicePeriodDialog", QStringLiteral("Wybierz okres"));
    const QDate firstDay(2020, 1, 1);
    const QDate lastDay(2100, 1, 1);
    const QDate shown = today.isValid() ? std::clamp(today, firstDay, lastDay) : firstDay;
    const auto dateEdit = [&](const QDate& value, const char* name) {
        auto* edit = new QDateEdit(value, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setDateRange(firstDay, lastDay);
        return edit;
    };
    m_first = dateEdit(current ? current->first : shown.addDays(1 - shown.day()), "firstDay");
    m_last = dateEdit(current ? current->last : shown, "lastDay");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Od"), m_first);
    form->addRow(QStringLiteral("Do"), m_last);
    column->addLayout(form);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* choose = new QPushButton(QStringLiteral("Wybierz"), this);
    choose->setObjectName(QStringLiteral("choose"));
    ui::setStyleRole(choose, "primary");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(choose);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
}

InvoicePeriod InvoicePeriodDialog::period() const {
    const QDate a = m_first->date();
    const QDate b = m_last->date();
    return a <= b ? InvoicePeriod{a, b} : InvoicePeriod{b, a};
}

}  // namespace korvina::invoices
