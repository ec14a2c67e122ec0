#pragma once

#include <QString>

class QDialog;
class QScrollArea;
class QVBoxLayout;

namespace korvina::ui {

// The frame the account dialogs share: the window title, the same text as a heading, and the
// dialog's column under it, which is returned.
QVBoxLayout* beginDialog(QDialog* dialog, const char* objectName, const QString& title);

// A scrolling column `width` pixels wide added to `outer`; its layout is returned. The dialog
// cannot be made narrower than the column, so it never scrolls sideways.
QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, int width, int spacing);

// Keeps `area` at least as wide as its content needs, following the content as it changes, so
// a vertical scroll area never needs a horizontal bar.
void keepContentWidth(QScrollArea* area);

}  // namespace korvina::ui
