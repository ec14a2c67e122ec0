#include "app/ui/plain_label.h"

#include "app/ui/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace korvina::ui {
namespace {

const auto kPolicyName = QStringLiteral("korvinaPlainTextLabels");

// Polish reaches every widget once, before it is first shown: late enough that the code which
// built the label has chosen its format, early enough that nothing has been drawn.
class PlainTextLabels final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return false;
    }
};

}  // namespace

QLabel* plainLabel(const QString& text, QWidget* parent, const char* role) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (role) setStyleRole(label, role);
    return label;
}

void showLabelsAsPlainTextUnlessRich() {
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(kPolicyName, Qt::FindDirectChildrenOnly)) return;
    auto* policy = new PlainTextLabels(app);
    policy->setObjectName(kPolicyName);
    app->installEventFilter(policy);
}

}  // namespace korvina::ui
