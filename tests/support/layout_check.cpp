#include "tests/support/layout_check.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace korvina::test {
namespace {

QString describe(const QWidget& w, const QString& text) {
    QString name = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty()) name += QLatin1Char('#') + w.objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text.simplified().left(60));
}

void settle(QWidget& top) {
    for (int i = 0; i < 4; ++i) {
        if (top.layout()) top.layout()->activate();
        QCoreApplication::processEvents();
    }
}

// Rich text and a pixmap say nothing of a cut text; a plain text's own hint is its width.
bool showsText(const QLabel& label) {
    return !label.text().trimmed().isEmpty() && label.pixmap().isNull();
}

}  // namespace

QStringList clippedTexts(QWidget& top, QSize size) {
    if (size.height() <= 0) size.setHeight(top.sizeHint().expandedTo(top.size()).height());
    top.resize(size);
    top.show();
    settle(top);
    top.resize(size);
    settle(top);

    QStringList found;
    const auto shown = [&top](const QWidget& w) { return w.isVisible() && w.isVisibleTo(&top); };
    for (QAbstractButton* b : top.findChildren<QAbstractButton*>()) {
        if (!shown(*b) || b->text().isEmpty()) continue;
        // A text field's own action buttons are drawn by Qt at its fixed icon size.
        if (qobject_cast<QLineEdit*>(b->parentWidget())) continue;
        const int needed = b->sizeHint().width();
        if (b->width() < needed)
            found << QStringLiteral("%1 needs %2 px, has %3")
                         .arg(describe(*b, b->text()))
                         .arg(needed)
                         .arg(b->width());
    }
    for (QLabel* l : top.findChildren<QLabel*>()) {
        if (!shown(*l) || !showsText(*l)) continue;
        if (l->wordWrap()) {
            // A wrapped text squeezed below its wrapped height runs over what follows it.
            const int high = l->heightForWidth(l->width());
            if (high > l->height())
                found << QStringLiteral("%1 needs %2 px of height, has %3")
                             .arg(describe(*l, l->text()))
                             .arg(high)
                             .arg(l->height());
            continue;
        }
        if (l->property("elides").toBool()) continue;
        const int needed = l->minimumSizeHint().width();
        if (l->width() < needed)
            found << QStringLiteral("%1 needs %2 px, has %3")
                         .arg(describe(*l, l->text()))
                         .arg(needed)
                         .arg(l->width());
    }
    QList<QScrollArea*> areas = top.findChildren<QScrollArea*>();
    if (auto* self = qobject_cast<QScrollArea*>(&top)) areas.prepend(self);
    for (QScrollArea* a : areas) {
        if (!a->isVisible() || a->property("scrollsSideways").toBool()) continue;
        if (a->horizontalScrollBar()->isVisible())
            found << QStringLiteral("%1 scrolls sideways: content %2 px in %3")
                         .arg(describe(*a, QString()))
                         .arg(a->widget() ? a->widget()->width() : 0)
                         .arg(a->viewport()->width());
    }
    return found;
}

QStringList clippedTextsAtBothWidths(QWidget& top, WindowKind kind) {
    QSize first = kMainWindowSize;
    if (kind == WindowKind::dialog) {
        top.ensurePolished();
        if (!top.testAttribute(Qt::WA_Resized)) top.adjustSize();
        first = top.size();
    }
    QStringList found;
    const auto at = [&found](QSize size, const QStringList& findings) {
        for (const QString& f : findings)
            found << QStringLiteral("at %1x%2: %3").arg(size.width()).arg(size.height()).arg(f);
    };
    at(first, clippedTexts(top, first));
    const int narrow = kind == WindowKind::screen
                           ? kCompactWindowWidth
                           : std::max(top.minimumSizeHint().width(), top.minimumWidth());
    const int width = std::min(narrow, first.width());
    // Narrower, wrapped texts take more lines: the window grows to its layout's height.
    const int height =
        std::max(first.height(), top.hasHeightForWidth() ? top.heightForWidth(width) : 0);
    const QSize compact(width, height);
    at(compact, clippedTexts(top, compact));
    return found;
}

}  // namespace korvina::test
