#pragma once

#include <QByteArray>
#include <QString>

namespace korvina::invoices {

// The few fields of a purchase invoice in FA(3) XML that the preview shows, as the XML writes
// them (trimmed).
struct Fa3PurchasePreview {
    QString sellerName;  // the first "Nazwa" inside the first "Podmiot1"
    QString number;      // P_2
    QString issueDate;   // P_1
    QString currency;    // KodWaluty
    QString gross;       // P_15

    friend bool operator==(const Fa3PurchasePreview&, const Fa3PurchasePreview&) = default;
};

// The largest XML the reader takes, in UTF-8 bytes.
inline constexpr qsizetype kFa3PreviewMaxBytes = 2'000'000;

// Reads the preview fields. Refuses, before any parsing, a text over kFa3PreviewMaxBytes or one
// holding a document type or entity declaration ("Nieobsługiwany lub zbyt duży XML."); a
// root other than Faktura gives "Wybierz XML faktury FA(3)."; a missing seller name, P_2 or
// KodWaluty gives "XML nie zawiera danych faktury.". Malformed XML throws std::runtime_error
// (the invoice screens show their general message for it).
[[nodiscard]] Fa3PurchasePreview readFa3PurchasePreview(const QString& xml);

// The bytes as strict UTF-8 (std::runtime_error on a bad sequence), then readFa3PurchasePreview.
[[nodiscard]] Fa3PurchasePreview readFa3PurchasePreviewBytes(const QByteArray& bytes);

// The text of "Podgląd faktury zakupowej".
[[nodiscard]] QString fa3PurchasePreviewText(const Fa3PurchasePreview& preview);

}  // namespace korvina::invoices
