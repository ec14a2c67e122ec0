#include "app/knowledge/applicator_catalogue.h"

#include <QRegularExpression>

namespace korvina::knowledge {

namespace {

const QString kGunPicture = QStringLiteral("assets/docs/applicators/images/powder-gun.svg");

QString normalised(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return text.toLower().trimmed().replace(spaces, QStringLiteral(" "));
}

}  // namespace

const QList<ApplicatorCatalogueEntry>& applicatorCatalogue() {
    static const QList<ApplicatorCatalogueEntry> entries = {
        {QStringLiteral("Wagner"), QStringLiteral("Sprint XE"), kGunPicture,
         QStringLiteral("Proszkowy system ręczny — pełna instrukcja po polsku.")},
        {QStringLiteral("Wagner"), QStringLiteral("Sprint 2 B"), kGunPicture,
         QStringLiteral("Zasilanie proszkiem bezpośrednio z opakowania.")},
        {QStringLiteral("Wagner"), QStringLiteral("Sprint 2 H"), kGunPicture,
         QStringLiteral("Wersja mobilna ze zbiornikiem fluidyzacyjnym.")},
        {QStringLiteral("Gema"), QStringLiteral("OptiFlex Pro B"), kGunPicture,
         QStringLiteral("Mobilny system do szybkiej zmiany kolorów z kartonu.")},
        {QStringLiteral("Gema"), QStringLiteral("OptiFlex Pro Q"), kGunPicture,
         QStringLiteral("System z funkcją płukania i przygotowaniem do zmiany koloru.")},
        {QStringLiteral("Nordson"), QStringLiteral("Encore LT"), kGunPicture,
         QStringLiteral("Ręczny system proszkowy do codziennej pracy.")},
        {QStringLiteral("Sames"), QStringLiteral("Inocart VT"), kGunPicture,
         QStringLiteral("Mobilny zestaw z pistoletem Inogun M i stołem wibracyjnym.")},
    };
    return entries;
}

QString catalogueModelKey(const ApplicatorCatalogueEntry& entry) {
    return (entry.maker + QLatin1Char('-') + entry.model)
        .toLower()
        .replace(QLatin1Char(' '), QLatin1Char('-'));
}

std::optional<ApplicatorCatalogueEntry> findCatalogueEntry(const core::Applicator& applicator) {
    const QString n = normalised(applicator.name);
    const QString m = normalised(applicator.model);
    for (const ApplicatorCatalogueEntry& entry : applicatorCatalogue()) {
        const QString k = normalised(entry.maker);
        const QString d = normalised(entry.model);
        const QString f = normalised(entry.maker + QLatin1Char(' ') + entry.model);
        if ((n == k && m == d) || (n == f && (m.isEmpty() || m == d)) ||
            (m == f && (n.isEmpty() || n == k || n == f)))
            return entry;
    }
    return std::nullopt;
}

std::optional<ApplicatorCatalogueEntry> catalogueEntryByKey(const QString& key) {
    for (const ApplicatorCatalogueEntry& entry : applicatorCatalogue())
        if (catalogueModelKey(entry) == key) return entry;
    return std::nullopt;
}

const QList<ApplicatorPdfManual>& applicatorPdfManuals() {
    static const QList<ApplicatorPdfManual> manuals = {
        {QStringLiteral("wagner-sprint-xe"), QStringLiteral("05/2017"),
         QStringLiteral("J. Wagner GmbH"), QStringLiteral("https://www.wagner-group.com/")},
        {QStringLiteral("wagner-sprint-2-b"), QStringLiteral("08/2024"),
         QStringLiteral("J. Wagner GmbH"), QStringLiteral("https://www.wagner-group.com/")},
        {QStringLiteral("wagner-sprint-2-h"), QStringLiteral("08/2024"),
         QStringLiteral("J. Wagner GmbH"), QStringLiteral("https://www.wagner-group.com/")},
    };
    return manuals;
}

std::optional<ApplicatorPdfManual> findPdfManual(const QString& modelKey) {
    for (const ApplicatorPdfManual& manual : applicatorPdfManuals())
        if (manual.modelKey == modelKey) return manual;
    return std::nullopt;
}

}  // namespace korvina::knowledge
