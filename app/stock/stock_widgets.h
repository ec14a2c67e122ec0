#pragma once

// Small drawing pieces the stock screens and dialogs share.

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QDialog;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

#include "app/ui/flow_layout.h"
#include "app/ui/paint_maker_logo_badge.h"

#include <optional>

namespace korvina::ui {
class SnackBar;
}

namespace korvina::stock {

using ui::clearLayout;
using ui::FlowLayout;

// The frame of a stock dialog: window title, the same text as a wrapping plain heading, and
// the column returned; `width` is the content width it opens with (less on a narrow screen).
QVBoxLayout* beginStockDialog(QDialog* dialog, const char* objectName, const QString& title,
                              int width);
// A vertically scrolling column that follows the dialog's width, added to `outer`.
QVBoxLayout* addScrollColumn(QVBoxLayout* outer, int spacing = 8);

// "Anuluj" (rejects) and, unless `confirm` is empty, the emphasised confirming button named
// `confirmName` (returned; it only emits clicked) in a row under `outer`.
QPushButton* addDialogButtons(QDialog* dialog, QVBoxLayout* outer, const QString& confirm,
                              const char* confirmName);

// A row under `outer` with "Zamknij" (accepts); returned for more buttons after it.
QHBoxLayout* addCloseRow(QDialog* dialog, QVBoxLayout* outer);
// A plain-text field `lines` lines high.
[[nodiscard]] QPlainTextEdit* stockTextArea(const QString& text, const char* name, int lines,
                                            QWidget* parent);
// The logo badge's maker for a supplier's logo id; none for an empty or unknown one.
[[nodiscard]] std::optional<ui::PaintMakerLogo> paintMakerLogoOf(const QString& logoId);

// A field's label (plain, wrapping) above it, added to `column`.
QLabel* addLabelled(QVBoxLayout* column, const QString& label, QWidget* field);
// A one-line text field with `text`, named `name`.
[[nodiscard]] QLineEdit* stockLineEdit(const QString& text, const char* name, QWidget* parent);

// A snack bar whose texts are plain text.
[[nodiscard]] ui::SnackBar* plainSnackBar(QWidget* parent);

// Shows 4-second messages on a screen while it exists.
using Notifier = std::function<void(const QString&)>;
[[nodiscard]] Notifier snackNotifier(ui::SnackBar* bar);

// The deletion question: `title`, `text`, "Anuluj" (no) and "Usuń" (yes); closing it any other
// way, or the screen going, is a no.
QCoro::Task<bool> confirmDeletion(QWidget* parent, QString title, QString text);

}  // namespace korvina::stock
