#include "app/stock/powder_makers.h"

#include <array>

namespace korvina::stock {

namespace {

const std::array<PowderMaker, 12> kMakers{{
    {QStringLiteral("alesta"), QStringLiteral("Alesta / Axalta"),
     QStringLiteral("assets/suppliers/alesta.jpg"), QStringLiteral("https://www.axalta.com")},
    {QStringLiteral("axalta"), QStringLiteral("Axalta"),
     QStringLiteral("assets/suppliers/axalta.svg"), QStringLiteral("https://www.axalta.com")},
    {QStringLiteral("interpon"), QStringLiteral("Interpon / AkzoNobel"),
     QStringLiteral("assets/suppliers/interpon.png"), QStringLiteral("https://www.interpon.com")},
    {QStringLiteral("ppg"), QStringLiteral("PPG"), QStringLiteral("assets/suppliers/ppg.svg"),
     QStringLiteral("https://www.ppg.com")},
    {QStringLiteral("igp"), QStringLiteral("IGP Powder Coatings"),
     QStringLiteral("assets/suppliers/igp.svg"), QStringLiteral("https://www.igp-powder.com")},
    {QStringLiteral("tiger"), QStringLiteral("TIGER Drylac"),
     QStringLiteral("assets/suppliers/tiger.svg"),
     QStringLiteral("https://www.tiger-coatings.com")},
    {QStringLiteral("teknos"), QStringLiteral("Teknos INFRALIT"),
     QStringLiteral("assets/suppliers/teknos.svg"), QStringLiteral("https://www.teknos.com")},
    {QStringLiteral("europowder"), QStringLiteral("Euro Powder / Europolveri"),
     QStringLiteral("assets/suppliers/europowder.png"),
     QStringLiteral("https://www.europolveri.it")},
    {QStringLiteral("neokem"), QStringLiteral("NEOKEM"),
     QStringLiteral("assets/suppliers/neokem.webp"), QStringLiteral("https://www.neokem.com")},
    {QStringLiteral("st-powder"), QStringLiteral("ST Powder Coatings"),
     QStringLiteral("assets/suppliers/st-powder.jpg"),
     QStringLiteral("https://www.stpowdercoatings.com")},
    {QStringLiteral("freilacke"), QStringLiteral("FreiLacke"),
     QStringLiteral("assets/suppliers/freilacke.png"), QStringLiteral("https://www.freilacke.de")},
    {QStringLiteral("jotun"), QStringLiteral("Jotun Powder Coatings"),
     QStringLiteral("assets/suppliers/jotun.svg"), QStringLiteral("https://www.jotun.com")},
}};

}  // namespace

std::span<const PowderMaker> powderMakers() {
    return kMakers;
}

std::optional<PowderMaker> findPowderMakerById(const QString& id) {
    for (const PowderMaker& m : kMakers)
        if (m.id == id) return m;
    return std::nullopt;
}

bool isPowderMakerLogoSvg(const PowderMaker& maker) {
    return maker.logoAsset.toLower().endsWith(QStringLiteral(".svg"));
}

}  // namespace korvina::stock
