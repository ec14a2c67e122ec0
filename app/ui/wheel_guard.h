#pragma once

class QApplication;
class QWidget;

namespace korvina::ui {

// Drop-downs, spin boxes and sliders inside a scrolling area take the mouse wheel only once
// they have focus; until then the wheel scrolls the area, so scrolling a list of cards never
// changes a card's value. A click or Tab still gives them focus. Installing twice is harmless.
void installWheelGuard(QApplication& app);

// Whether the guard passes the wheel over `widget` on to the area around it.
[[nodiscard]] bool wheelPassesOver(const QWidget& widget);

}  // namespace korvina::ui
