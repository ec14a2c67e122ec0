#pragma once

#include "app/core/records/applicator.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvina::knowledge {

// A spray gun model the program knows.
struct ApplicatorCatalogueEntry {
    QString maker;
    QString model;
    // The picture shown for the model: our own drawing, no maker's photo ships.
    QString imageAsset;
    QString description;

    friend bool operator==(const ApplicatorCatalogueEntry&,
                           const ApplicatorCatalogueEntry&) = default;
};

// The seven known models, in the order the picker shows them.
[[nodiscard]] const QList<ApplicatorCatalogueEntry>& applicatorCatalogue();

// The key the documentation of a model is found by: "gema-optiflex-pro-b".
[[nodiscard]] QString catalogueModelKey(const ApplicatorCatalogueEntry& entry);

// The catalogue entry an applicator is, by its name and model typed in any case and spacing
// (the name may be the maker, or maker and model; the model may carry the maker too).
[[nodiscard]] std::optional<ApplicatorCatalogueEntry> findCatalogueEntry(
    const core::Applicator& applicator);

[[nodiscard]] std::optional<ApplicatorCatalogueEntry> catalogueEntryByKey(const QString& key);

// A model whose documentation is the maker's full manual. The manual itself does not ship
// with the program; the screen says where the maker publishes it.
struct ApplicatorPdfManual {
    QString modelKey;
    QString edition;
    QString publisher;
    QString publisherUrl;
};

[[nodiscard]] const QList<ApplicatorPdfManual>& applicatorPdfManuals();
[[nodiscard]] std::optional<ApplicatorPdfManual> findPdfManual(const QString& modelKey);

}  // namespace korvina::knowledge
