#include "app/ui/day_picker.h"

#include "app/ui/modal_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::ui {

DayPickerDialog::DayPickerDialog(const QDate& first, const QDate& last, const QDate& initial,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dayPicker"));
    setWindowTitle(QStringLiteral("Wybierz dzień"));
    auto* layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    layout->addWidget(m_calendar);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* ok = buttons->addButton(QStringLiteral("Wybierz"), QDialogButtonBox::AcceptRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QDate DayPickerDialog::day() const {
    return m_calendar->selectedDate();
}

QCoro::Task<std::optional<QDate>> pickDay(QWidget* parent, QDate first, QDate last, QDate initial) {
    QCoro::Task<std::optional<QDate>> shown =
        showModal(new DayPickerDialog(first, last, initial, parent),
                  [](DayPickerDialog& d) { return d.day(); });
    co_return co_await std::move(shown);
}

}  // namespace korvina::ui
