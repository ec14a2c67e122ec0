#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

namespace korvina::test {

// Shows `top` offscreen at `size` (a zero height keeps its own height), lets its layouts settle
// and lists what a user would see cut: every visible button or label whose text needs more
// width than it was given (a label that wraps, or one marked with the property "elides", is
// left out: it shortens its text on purpose; a wrapping one must get the height of its
// wrapped lines) and every scroll area that shows a horizontal
// scroll bar. One line per finding; empty when nothing is cut.
[[nodiscard]] QStringList clippedTexts(QWidget& top, QSize size);

}  // namespace korvina::test
