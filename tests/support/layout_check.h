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
// scroll bar (one marked with the property "scrollsSideways", a wide table or a strip of
// logos, is left out: it is meant to). One line per finding; empty when nothing is cut.
[[nodiscard]] QStringList clippedTexts(QWidget& top, QSize size);

// What a window is: a dialog opens at its own first size, a screen fills the main window.
enum class WindowKind { dialog, screen };
// The main window's first size, and the widest main window that still gets the compact layout.
inline constexpr QSize kMainWindowSize{1200, 800};
inline constexpr int kCompactWindowWidth = 999;

// The whole check of one window, as every dialog and screen must pass it: clippedTexts at its
// default size (a dialog's own, a screen's kMainWindowSize) and again at the compact width (a
// screen kCompactWindowWidth wide, a dialog as narrow as its layout lets it go; both as high
// as their wrapped texts then need). Each finding starts with the size it was seen at; empty
// when nothing is cut. Another feature's test adds its window with
//   EXPECT_TRUE(test::clippedTextsAtBothWidths(*dialog, test::WindowKind::dialog).isEmpty());
[[nodiscard]] QStringList clippedTextsAtBothWidths(QWidget& top, WindowKind kind);

}  // namespace korvina::test
