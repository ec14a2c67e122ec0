#pragma once

#include <QString>

class QDialog;
class QVBoxLayout;

namespace korvina::ui {

// The frame the account dialogs share: the window title, the same text as a heading, and the
// dialog's column under it, which is returned.
QVBoxLayout* beginDialog(QDialog* dialog, const char* objectName, const QString& title);

// A scrolling column `width` pixels wide added to `outer`; its layout is returned.
QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, int width, int spacing);

}  // namespace korvina::ui
