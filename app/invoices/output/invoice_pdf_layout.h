#pragma once

#include <QColor>
#include <QString>

namespace korvina::invoices {

// The fixed measures of the invoice page, in points (1/72 inch), and its colours.
struct InvoicePdfLayout {
    // A4 portrait.
    static constexpr double pageWidth = 595.28;
    static constexpr double pageHeight = 841.89;
    static constexpr double margin = 32;
    static constexpr double contentWidth = pageWidth - 2 * margin;

    static constexpr double textSize = 10;

    // Header: logo box or the seller's name, the mark and number on the right, then the rule.
    static constexpr double logoWidth = 84;
    static constexpr double logoHeight = 50;
    static constexpr double headerNameWidth = 180;
    static constexpr double headerNameSize = 12;
    static constexpr double headerMarkSize = 10;
    static constexpr double headerNumberSize = 11;
    static constexpr double ruleGapAbove = 12;
    static constexpr double ruleThickness = 2;
    static constexpr double ruleGapBelow = 16;

    // Footer, at the foot of the margin; the content keeps a gap above it.
    static constexpr double footerNoteSize = 7;
    static constexpr double footerPageSize = 8;
    static constexpr double footerGapAbove = 6;

    static constexpr double titleSize = 22;
    static constexpr double totalSize = 16;
    static constexpr double partiesGap = 12;
    // Less room than this above the footer moves the payments to the next page.
    static constexpr double paymentsGuard = 80;

    // Transfer code: the code, its white border and the gap before its text.
    static constexpr double qrSide = 86;
    static constexpr double qrBorder = 8;
    static constexpr double qrTextGap = 12;

    // Tables.
    static constexpr double tableLine = 1;
    static constexpr double cellPadding = 5;
    static constexpr double linesTableSize = 8;
    static constexpr double vatTableSize = 9;
    static constexpr double paymentsTableSize = 8;
    // The flexible name column never gets less than this share of the width.
    static constexpr double minFlexibleShare = 0.25;

    static QColor ruleColour() { return QColor(0x00, 0xB8, 0xED); }
    static QColor draftColour() { return QColor(0xF4, 0x43, 0x36); }
    static QColor linesHeaderBackground() { return QColor(0x17, 0x1E, 0x26); }
};

// The font every invoice PDF embeds, from the program's resources.
inline const QString kInvoicePdfFontResource = QStringLiteral(":/assets/fonts/NotoSans.ttf");

}  // namespace korvina::invoices
