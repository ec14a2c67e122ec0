#include "app/invoices/fa3_purchase_preview.h"

#include "app/base/xml_declarations.h"

#include "app/platform/app_error.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <stdexcept>

namespace korvina::invoices {

namespace {

QString localName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

}  // namespace

Fa3PurchasePreview readFa3PurchasePreview(const QString& xml) {
    // Checked on the text itself, so a declaration is never handed to the parser.
    if (xml.toUtf8().size() > kFa3PreviewMaxBytes || base::hasXmlDeclarations(xml)) {
        throw AppError(QStringLiteral("Nieobsługiwany lub zbyt duży XML."));
    }
    QXmlStreamReader reader(xml);
    // Names of the fields taken from anywhere in the document: the first of each wins.
    const QStringList anywhere = {QStringLiteral("P_2"), QStringLiteral("P_1"),
                                  QStringLiteral("KodWaluty"), QStringLiteral("P_15")};
    QHash<QString, QString> values;
    // Open elements whose text is being gathered, by local name.
    QHash<QString, int> collecting;
    QHash<QString, QString> gathered;
    int depth = 0;
    bool rootChecked = false;
    bool inFirstSeller = false;
    bool sellerSeen = false;
    int sellerDepth = 0;
    bool sellerNameTaken = false;
    bool collectingSellerName = false;
    int sellerNameDepth = 0;
    QString sellerName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = localName(reader.qualifiedName());
            if (!rootChecked) {
                rootChecked = true;
                if (name != QLatin1String("Faktura"))
                    throw AppError(QStringLiteral("Wybierz XML faktury FA(3)."));
            }
            if (name == QLatin1String("Podmiot1") && !sellerSeen) {
                sellerSeen = true;
                inFirstSeller = true;
                sellerDepth = depth;
            } else if (inFirstSeller && !sellerNameTaken && name == QLatin1String("Nazwa")) {
                collectingSellerName = true;
                sellerNameDepth = depth;
            }
            if (anywhere.contains(name) && !values.contains(name) && !collecting.contains(name)) {
                collecting.insert(name, depth);
                gathered.insert(name, QString());
            }
        } else if (reader.isCharacters()) {
            for (auto it = collecting.cbegin(); it != collecting.cend(); ++it)
                gathered[it.key()] += reader.text();
            if (collectingSellerName) sellerName += reader.text();
        } else if (reader.isEndElement()) {
            for (auto it = collecting.begin(); it != collecting.end();) {
                if (it.value() == depth) {
                    values.insert(it.key(), gathered.value(it.key()).trimmed());
                    it = collecting.erase(it);
                } else {
                    ++it;
                }
            }
            if (collectingSellerName && depth == sellerNameDepth) {
                collectingSellerName = false;
                sellerNameTaken = true;
            }
            if (inFirstSeller && depth == sellerDepth) inFirstSeller = false;
            --depth;
        }
    }
    if (reader.hasError()) throw std::runtime_error(reader.errorString().toStdString());
    if (!rootChecked) throw std::runtime_error("empty XML document");

    Fa3PurchasePreview p;
    p.sellerName = sellerName.trimmed();
    p.number = values.value(QStringLiteral("P_2"));
    p.issueDate = values.value(QStringLiteral("P_1"));
    p.currency = values.value(QStringLiteral("KodWaluty"));
    p.gross = values.value(QStringLiteral("P_15"));
    if (p.sellerName.isEmpty() || p.number.isEmpty() || p.currency.isEmpty())
        throw AppError(QStringLiteral("XML nie zawiera danych faktury."));
    return p;
}

Fa3PurchasePreview readFa3PurchasePreviewBytes(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw std::runtime_error("XML is not valid UTF-8");
    return readFa3PurchasePreview(text);
}

QString fa3PurchasePreviewText(const Fa3PurchasePreview& preview) {
    return preview.sellerName + u'\n' + preview.number + QStringLiteral("\nData: ") +
           preview.issueDate + QStringLiteral("\nKwota: ") + preview.gross + u' ' +
           preview.currency +
           QStringLiteral(
               "\n\nTo podgląd zaimportowanego XML. Nie potwierdza pochodzenia z KSeF, nie "
               "księguje kosztu i nie dodaje farby do magazynu. Pobieranie zakupów bezpośrednio "
               "z KSeF wymaga odrębnych uprawnień i dalszej integracji.");
}

}  // namespace korvina::invoices
