#include "app/invoices/ksef_upo.h"

#include "app/base/xml_declarations.h"

#include "app/invoices/ksef_client.h"
#include "app/platform/app_error.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace korvina::invoices {

namespace {

AppError badContent() {
    return AppError(QStringLiteral("Nieprawidłowa zawartość UPO."));
}

}  // namespace

UpoSummary parseUpoSummary(const QByteArray& receipt, const QString& expectedKsefNumber) {
    if (receipt.size() > kMaxUpoBytes || expectedKsefNumber.isEmpty())
        throw AppError(QStringLiteral("Nieprawidłowy dokument UPO."));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(receipt);
    if (decoder.hasError()) throw UpoSyntaxError("UPO is not UTF-8");
    if (base::hasXmlDeclarations(text))
        throw AppError(QStringLiteral("Nieobsługiwany dokument UPO."));

    static const QStringList kWanted = {
        QStringLiteral("NumerKSeFDokumentu"), QStringLiteral("NumerFaktury"),
        QStringLiteral("DataNadaniaNumeruKSeF"), QStringLiteral("NazwaPodmiotuPrzyjmujacego")};
    QHash<QString, int> counts;
    QHash<QString, QString> texts;
    // Names as written, prefix and all: a prefixed element is not the one asked for.
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    int openWanted = -1;  // index into kWanted of the element being read
    int depthInWanted = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (openWanted >= 0) {
                    ++depthInWanted;
                    break;
                }
                const int index = int(kWanted.indexOf(xml.qualifiedName().toString()));
                if (index >= 0) {
                    openWanted = index;
                    depthInWanted = 0;
                    ++counts[kWanted[index]];
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (openWanted >= 0 && depthInWanted-- == 0) openWanted = -1;
                break;
            case QXmlStreamReader::Characters:
                if (openWanted >= 0) texts[kWanted[openWanted]] += xml.text();
                break;
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::DTD:
                throw AppError(QStringLiteral("Nieobsługiwany dokument UPO."));
            default:
                break;
        }
    }
    if (xml.hasError()) throw UpoSyntaxError(xml.errorString().toStdString());

    // The number is compared before the other elements are asked for.
    if (counts.value(kWanted[0]) != 1) throw badContent();
    if (texts.value(kWanted[0]) != expectedKsefNumber)
        throw AppError(QStringLiteral("UPO dotyczy innego numeru KSeF."));
    for (const QString& name : kWanted) {
        if (counts.value(name) != 1) throw badContent();
    }
    return UpoSummary{texts.value(kWanted[0]), texts.value(kWanted[1]), texts.value(kWanted[2]),
                      texts.value(kWanted[3])};
}

}  // namespace korvina::invoices
