/*
 * Lists the visible labels under a widget whose text needs more room than the layout gave them, as
 * "objectName: text", so a test can expect an empty list and show the offenders otherwise.
 */
#pragma once

#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace korvina::invoices {

// Labels whose text does not fit the room they were given.
inline QStringList clippedLabels(QWidget* root) {
    QStringList clipped;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Visibility is asked relative to root, so this also works when root itself was never
        // shown.
        if (!label->isVisibleTo(root) || label->text().isEmpty()) continue;
        const QRect room = label->contentsRect();
        bool fits = true;
        if (label->wordWrap()) {
            // Wrapping breaks between words, so enough height is not enough: one long word can
            // still be too wide. Each comparison tolerates one pixel.
            fits = label->heightForWidth(label->width()) <= label->height() + 1;
            for (const QString& word :
                 label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                fits = fits && label->fontMetrics().horizontalAdvance(word) <= room.width() + 1;
        } else {
            const QSize needed = label->fontMetrics().size(0, label->text());
            fits = needed.width() <= room.width() + 1 && needed.height() <= room.height() + 1;
        }
        if (!fits) clipped << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return clipped;
}

}  // namespace korvina::invoices
