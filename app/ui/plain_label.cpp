#include "app/ui/plain_label.h"

#include "app/ui/theme.h"

#include <QLabel>

namespace korvina::ui {

QLabel* plainLabel(const QString& text, QWidget* parent, const char* role) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (role) setStyleRole(label, role);
    return label;
}

}  // namespace korvina::ui
