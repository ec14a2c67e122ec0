#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

namespace korvina::ui {
class SnackBar;
}

namespace korvina::production {

class TeamAccessEditor;

// showCopyableTextDialog: the title, a QR code of the text when asked, the text selectable,
// "Kopiuj" (the clipboard and "Skopiowano.", the dialog stays) and "Zamknij".
class CopyableTextDialog final : public QDialog {
    Q_OBJECT
public:
    CopyableTextDialog(const QString& title, const QString& text, bool withQr,
                       QWidget* parent = nullptr);

private:
    ui::SnackBar* m_snack;
};

// Opens a copyable dialog, deleted on close.
CopyableTextDialog* openCopyableTextDialog(const QString& title, const QString& text, bool withQr,
                                           QWidget* parent);

// "Dostęp do Centrum produkcji": one drop-down per member, drawn from the editor.
class TeamAccessDialog final : public QDialog {
    Q_OBJECT
public:
    TeamAccessDialog(TeamAccessEditor* editor, QWidget* parent = nullptr);

private:
    ui::SnackBar* m_snack;
};

// The analysis' day, between 1 January 2020 and 1 January 2100.
class DayPickerDialog final : public QDialog {
    Q_OBJECT
public:
    DayPickerDialog(const QDate& day, QWidget* parent = nullptr);
    [[nodiscard]] QDate day() const { return m_day; }

private:
    QDate m_day;
};

}  // namespace korvina::production
