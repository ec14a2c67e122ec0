#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QCalendarWidget;

namespace korvina::ui {

// A day picker between two days ("Wybierz dzień"); accepted with the picked day.
class DayPickerDialog : public QDialog {
    Q_OBJECT
public:
    DayPickerDialog(const QDate& first, const QDate& last, const QDate& initial,
                    QWidget* parent = nullptr);
    [[nodiscard]] QDate day() const;

private:
    QCalendarWidget* m_calendar;
};

// Shows a DayPickerDialog over `parent`; none when cancelled.
QCoro::Task<std::optional<QDate>> pickDay(QWidget* parent, QDate first, QDate last, QDate initial);

}  // namespace korvina::ui
