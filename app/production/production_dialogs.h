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

// The analysis' days: from 1 January 2020 to 1 January 2100.
inline const QDate kProductionFirstDay{2020, 1, 1};
inline const QDate kProductionLastDay{2100, 1, 1};

}  // namespace korvina::production
