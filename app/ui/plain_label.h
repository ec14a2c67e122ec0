#pragma once

class QLabel;
class QString;
class QWidget;

namespace korvina::ui {

// A wrapping label that shows `text` as it is (never as rich text), with an optional style role.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent, const char* role = nullptr);

}  // namespace korvina::ui
