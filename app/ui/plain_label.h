#pragma once

class QLabel;
class QString;
class QWidget;

namespace korvina::ui {

// A wrapping label that shows `text` as it is (never as rich text), with an optional style role.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent, const char* role = nullptr);

// From now on every label of the application that has not chosen a text format shows its text
// as plain text, so a name or note from the data never renders as markup; a label that means
// markup sets Qt::RichText itself. Calling it again changes nothing.
void showLabelsAsPlainTextUnlessRich();

}  // namespace korvina::ui
