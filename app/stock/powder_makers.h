#pragma once

#include <QString>

#include <optional>
#include <span>

namespace korvina::stock {

// A paint maker of the built-in catalogue; a paint supplier stores its `id` as logoId.
struct PowderMaker {
    QString id;
    QString displayName;
    QString logoAsset;
    QString website;
};

// The twelve makers, in the order the supplier editor offers them.
[[nodiscard]] std::span<const PowderMaker> powderMakers();
// The maker with exactly this id; none for an empty or unknown one.
[[nodiscard]] std::optional<PowderMaker> findPowderMakerById(const QString& id);
// Whether the logo is a vector picture (its asset name ends with ".svg").
[[nodiscard]] bool isPowderMakerLogoSvg(const PowderMaker& maker);

}  // namespace korvina::stock
