#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

namespace korvina::core {

// One colour of the RAL Classic collection: its number and an opaque sRGB rendering as ARGB.
struct RalColor {
    int number;
    std::uint32_t argb;

    // "RAL 9016".
    [[nodiscard]] QString key() const;
};

// The 212 colours the program knows, in ascending number order.
[[nodiscard]] std::span<const RalColor> ralColorTable();

// "RAL " and the first group of exactly four digits that stands as a whole word
// ("ral 9005 mat" -> "RAL 9005", "RAL7016" stays "RAL7016"); without one, the text trimmed and
// in capitals.
[[nodiscard]] QString normaliseRalColour(const QString& text);

// The table colour of a colour text under normaliseRalColour, or nothing.
[[nodiscard]] std::optional<std::uint32_t> ralColorOf(const QString& colourText);

// Whether `name` is a key of the table exactly as written ("RAL 9016").
[[nodiscard]] bool isRalColorName(const QString& name);

// The RAL page's list: the keys whose text contains the digits of `query` (every other character
// dropped), in table order; all keys for a query without digits.
[[nodiscard]] QStringList buildRalPickerList(const QString& query);

// A colour chip's tooltip: the normalised colour, and " • " with the finish when there is one.
[[nodiscard]] QString ralSwatchTooltip(const QString& colourText, const QString& finish);

// The decorative colour strip: gradient stops left to right.
struct GradientStop {
    double position;
    std::uint32_t argb;
};
[[nodiscard]] std::span<const GradientStop> colourStripStops();

}  // namespace korvina::core
