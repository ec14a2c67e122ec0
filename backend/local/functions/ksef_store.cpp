/*
 * Plays the invoice service in memory: it holds documents per company, moves them through their
 * states and produces numbers, receipts and sample invoices. send() freezes the XML, checks it at
 * once and stamps the time; advance() later turns the elapsed time into "processing" and then
 * "accepted" or "rejected". No timer is involved, so a document moves only when advance() is
 * called. Both append to the company's event list. Numbers come from hashes of the data, so the
 * same input gives the same number.
 */
#include "ksef_store.h"

#include "ksef_schema.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace korvina::localbackend::ksef {

namespace json = boost::json;

namespace {

const QString kService = QStringLiteral("KSeF TEST");

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The text of the first element of that name in an XML the schema accepted.
QString elementText(const QByteArray& xml, const QString& name) {
    // Matches only a tag without attributes or prefix and yields the first one, or an empty
    // string. For NIP in the invoices built here that is the seller's, because Podmiot1 comes
    // before Podmiot2. Text is returned with its XML escapes still in place.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

QString hexOf(const QByteArray& seed, int length) {
    // SHA-256 gives 64 hexadecimal digits, so `length` can be at most 64. The same seed always
    // gives the same digits.
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex())
        .toUpper()
        .left(length);
}

// A reference number of the service: "yyyyMMdd-XX-" and three hexadecimal groups.
QString referenceNumber(const QDate& day, const char* kind, const QByteArray& seed) {
    // The 22 digits split into groups of 10, 10 and 2, as in
    // "20260220-SO-0123456789-ABCDEF0123-45".
    const QString hex = hexOf(seed, 22);
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(day.toString(QStringLiteral("yyyyMMdd")), QLatin1String(kind), hex.left(10),
             hex.mid(10, 10), hex.mid(20, 2));
}

QByteArray buildUpo(const Company& company, const Document& document, const QDateTime& acceptedAt) {
    const QByteArray& xml = document.sentXml;
    // Ties the session number to this one sending: the same document sent at another millisecond
    // gets another number, while the token's number below depends on the token digest and the day.
    const QString seed = document.key + document.sentAt.toString(Qt::ISODateWithMs);
    // The hash covers the exact bytes sent and is written in base64, 44 characters long, so even a
    // changed space in the XML would change it.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toBase64());
    QString out;
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QStringLiteral(
        "<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\" wersjaSchemy=\"4-3\">");
    out += QStringLiteral(
        "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>");
    out += QStringLiteral("<NumerReferencyjnySesji>%1</NumerReferencyjnySesji>")
               .arg(referenceNumber(document.sentAt.date(), "SO", (seed + "session").toUtf8()));
    out += QStringLiteral(
               "<Uwierzytelnienie><IdKontekstu><Nip>%1</Nip></IdKontekstu>"
               "<NumerReferencyjnyTokenaKSeF>%2</NumerReferencyjnyTokenaKSeF></Uwierzytelnienie>")
               .arg(company.nip,
                    referenceNumber(document.sentAt.date(), "AU", company.tokenDigest + "token"));
    out += QStringLiteral(
        "<NazwaStrukturyLogicznej>Schemat_FA(3)_v1-0E.xsd</NazwaStrukturyLogicznej>"
        "<KodFormularza>FA (3)</KodFormularza>");
    out += QStringLiteral("<Dokument><NipSprzedawcy>%1</NipSprzedawcy>")
               .arg(elementText(xml, QStringLiteral("NIP")));
    out += QStringLiteral("<NumerKSeFDokumentu>%1</NumerKSeFDokumentu>").arg(document.ksefNumber);
    // Taken as it stands in the sent XML, escapes and all.
    out += QStringLiteral("<NumerFaktury>%1</NumerFaktury>")
               .arg(elementText(xml, QStringLiteral("P_2")));
    out += QStringLiteral("<DataWystawieniaFaktury>%1</DataWystawieniaFaktury>")
               .arg(elementText(xml, QStringLiteral("P_1")));
    out += QStringLiteral("<DataPrzeslaniaDokumentu>%1</DataPrzeslaniaDokumentu>")
               .arg(isoTime(document.sentAt));
    out += QStringLiteral("<DataNadaniaNumeruKSeF>%1</DataNadaniaNumeruKSeF>")
               .arg(isoTime(acceptedAt));
    out += QStringLiteral("<SkrotDokumentu>%1</SkrotDokumentu><TrybWysylki>Online</TrybWysylki>")
               .arg(digest);
    out += QStringLiteral("</Dokument></Potwierdzenie>");
    return out.toUtf8();
}

}  // namespace

QString isoTime(const QDateTime& at) {
    // Converted to UTC first, which is what makes the fixed "+00:00" true. With the same width
    // every time, these texts sort in order of time.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+00:00");
}

QString Event::cursor() const {
    // The time alone is not unique: "accepted" and "upo_ready" are recorded with the same instant,
    // and the sequence number tells them apart.
    return isoTime(at) + QLatin1Char('|') + QString::number(seq);
}

json::object Document::status() const {
    // Empty or unset fields are left out instead of being sent as null. `state` and `upoAvailable`
    // are always present, and `refreshError` appears only when true.
    json::object out{{"state", utf8(state)}};
    if (code) out["code"] = *code;
    if (!description.isEmpty()) out["description"] = utf8(description);
    if (!action.isEmpty()) out["action"] = utf8(action);
    if (!ksefNumber.isEmpty()) out["ksefNumber"] = utf8(ksefNumber);
    out["upoAvailable"] = upoAvailable;
    if (refreshError) out["refreshError"] = true;
    if (updatedAt.isValid()) out["updatedAt"] = utf8(isoTime(updatedAt));
    return out;
}

QDateTime Company::now() const {
    // A held time replaces the clock for the whole company, so sending and advancing see the same
    // frozen moment.
    return heldNow.value_or(QDateTime::currentDateTimeUtc());
}

void Company::record(const QString& event, const QString& actor, const QDateTime& at,
                     json::value statusCode, const QString& invoiceId) {
    // Events are only appended here, and nextSeq rises with each one, so the numbers follow the
    // order of recording even when times are equal.
    events.push_back(Event{nextSeq++, event, actor, at, std::move(statusCode), invoiceId});
}

// Safe to repeat: a held document or one with a final state returns at once, so its events are not
// recorded twice. One late call can take a document from "submitted" through "processing" to its
// result, recording both steps.
void Company::advance(Document& d) {
    if (d.held || (d.state != "submitted" && d.state != "processing")) return;
    const qint64 elapsed = d.sentAt.secsTo(now());
    if (d.state == "submitted" && elapsed >= kProcessingAfterSeconds) {
        d.state = QStringLiteral("processing");
        d.code = 150;
        d.description = QStringLiteral("Trwa przetwarzanie");
        d.action = QStringLiteral("Poczekaj na wynik weryfikacji.");
        // The step is dated when it was due, not when someone asked, so the history reads the same
        // however rarely the status is refreshed. The result below is dated the same way.
        d.updatedAt = d.sentAt.addSecs(kProcessingAfterSeconds);
        record(QStringLiteral("processing"), kService, d.updatedAt, 150, d.id);
    }
    if (elapsed < kResultAfterSeconds) return;
    d.updatedAt = d.sentAt.addSecs(kResultAfterSeconds);
    // The verdict was reached in send() and waits in `problem`; here it only becomes visible.
    if (d.problem) {
        d.state = QStringLiteral("rejected");
        d.code = 430;
        d.description = QStringLiteral("Błąd weryfikacji pliku faktury: ") + *d.problem;
        d.action = QStringLiteral("Popraw dane dokumentu zgodnie ze schematem FA(3).");
        record(QStringLiteral("rejected"), kService, d.updatedAt, 430, d.id);
        return;
    }
    d.state = QStringLiteral("accepted");
    d.code = 200;
    d.description = QStringLiteral("Sukces");
    d.action = QStringLiteral("Pobierz UPO i zachowaj je z dokumentem.");
    // The order matters: buildUpo prints the number assigned here and takes updatedAt as the time
    // of acceptance, so both must be set before it runs.
    d.ksefNumber = ksefNumber(elementText(d.sentXml, QStringLiteral("NIP")), d.updatedAt.date(),
                              d.key.toUtf8() + d.sentXml);
    d.upo = buildUpo(*this, d, d.updatedAt);
    d.upoAvailable = true;
    record(QStringLiteral("accepted"), kService, d.updatedAt, 200, d.id);
    record(QStringLiteral("upo_ready"), kService, d.updatedAt, json::value(), d.id);
}

void Company::send(Document& d) {
    // A copy of its own, so later changes to the prepared XML touch neither the KSeF number nor
    // the receipt, which are both derived from sentXml.
    d.sentXml = d.preparedXml;
    // Checked right away but not reported yet: even an invalid document starts as "submitted" with
    // code 100 and is rejected later by advance().
    d.problem = schemaProblem(Schema::Fa3, d.sentXml);
    d.sentAt = now();
    d.updatedAt = d.sentAt;
    d.state = QStringLiteral("submitted");
    d.code = 100;
    d.description = QStringLiteral("Faktura przyjęta do dalszego przetwarzania");
    d.action = QStringLiteral("Odśwież status za kilka sekund.");
    // Two events share the sending time: the owner's registration without a status code, then the
    // service's receipt with code 100.
    record(QStringLiteral("registered"), QStringLiteral("Właściciel"), d.sentAt, json::value(),
           d.id);
    record(QStringLiteral("submitted"), kService, d.sentAt, 100, d.id);
}

Company& company(const QString& id) {
    // An unknown id creates an empty company on first use. References into a std::map survive
    // later insertions, so callers may hold one while others are added. The data lasts as long as
    // the process.
    static std::map<QString, Company> all;
    return all[id];
}

bool isDemoKey(const QString& key) {
    // These three keys are also told apart in demoDocumentId and demoInvoiceXml; a new key has to
    // be added in all three places.
    return key == "demo-invoice" || key == "demo-partial" || key == "demo-correction";
}

QString demoDocumentId(const QString& key) {
    // A key that is neither the correction nor the partial one gets the first id, including keys
    // isDemoKey would not accept.
    if (key == "demo-correction") return QStringLiteral("00000000-0000-4000-8000-000000000002");
    if (key == "demo-partial") return QStringLiteral("00000000-0000-4000-8000-000000000003");
    return QStringLiteral("00000000-0000-4000-8000-000000000001");
}

namespace {

// One FA(3) document of the test environment, valid against the official schema.
QByteArray testInvoiceXml(const QString& sellerNip, const QString& sellerName,
                          const QString& buyerNip, const QString& buyerName, const QString& number,
                          const QString& kind, const QDateTime& at) {
    // Values go into the XML unescaped, so names and numbers must already be valid XML text;
    // `kind` is a ready fragment of elements. The many-argument arg() fills all places in one
    // pass, so a "%1" inside a value is not replaced again. The amounts must agree: 100.00 at 23
    // percent is 23.00, together 123.00.
    const QString day = at.toUTC().date().toString(Qt::ISODate);
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Faktura xmlns=\"http://crd.gov.pl/wzor/2025/06/25/13775/\"><Naglowek>"
            "<KodFormularza kodSystemowy=\"FA (3)\" wersjaSchemy=\"1-0E\">FA</KodFormularza>"
            "<WariantFormularza>3</WariantFormularza><DataWytworzeniaFa>%1</DataWytworzeniaFa>"
            "<SystemInfo>Korvina KSeF TEST</SystemInfo></Naglowek>"
            "<Podmiot1><DaneIdentyfikacyjne><NIP>%2</NIP><Nazwa>%6</Nazwa>"
            "</DaneIdentyfikacyjne><Adres><KodKraju>PL</KodKraju><AdresL1>ul. Testowa 1, 00-001 "
            "Warszawa</AdresL1></Adres></Podmiot1>"
            "<Podmiot2><DaneIdentyfikacyjne><NIP>%7</NIP><Nazwa>%8</Nazwa>"
            "</DaneIdentyfikacyjne><Adres><KodKraju>PL</KodKraju><AdresL1>ul. Próbna 2, 30-001 "
            "Kraków</AdresL1></Adres><JST>2</JST><GV>2</GV></Podmiot2>"
            "<Fa><KodWaluty>PLN</KodWaluty><P_1>%3</P_1><P_2>%4</P_2><P_6>%3</P_6>"
            "<P_13_1>100.00</P_13_1><P_14_1>23.00</P_14_1><P_15>123.00</P_15>"
            "<Adnotacje><P_16>2</P_16><P_17>2</P_17><P_18>2</P_18><P_18A>2</P_18A><Zwolnienie>"
            "<P_19N>1</P_19N></Zwolnienie><NoweSrodkiTransportu><P_22N>1</P_22N>"
            "</NoweSrodkiTransportu><P_23>2</P_23><PMarzy><P_PMarzyN>1</P_PMarzyN></PMarzy>"
            "</Adnotacje>%5<FaWiersz><NrWierszaFa>1</NrWierszaFa><P_7>Malowanie proszkowe DEMO"
            "</P_7><P_8A>szt.</P_8A><P_8B>1.000</P_8B><P_9A>100.00</P_9A><P_11>100.00</P_11>"
            "<P_12>23</P_12></FaWiersz></Fa></Faktura>")
            .arg(at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")), sellerNip, day,
                 number, kind, sellerName, buyerNip, buyerName);
    return xml.toUtf8();
}

}  // namespace

QByteArray demoInvoiceXml(const QString& key, const QString& sellerNip, const QDateTime& at) {
    const QString day = at.toUTC().date().toString(Qt::ISODate);
    const QString year = QString::number(at.toUTC().date().year());
    // The default values belong to "demo-invoice" and the other keys override them. The correction
    // points back to DEMO/1 of the same year and day, so its reference matches the plain invoice's
    // number when both are built on one day.
    QString number = QStringLiteral("DEMO/1/") + year;
    QString kind = QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>");
    if (key == "demo-partial") number = QStringLiteral("DEMO/2/") + year;
    if (key == "demo-correction") {
        number = QStringLiteral("DEMO/KOR/1/") + year;
        kind = QStringLiteral(
                   "<RodzajFaktury>KOR</RodzajFaktury><PrzyczynaKorekty>Korekta ceny DEMO"
                   "</PrzyczynaKorekty><TypKorekty>1</TypKorekty><DaneFaKorygowanej>"
                   "<DataWystFaKorygowanej>%1</DataWystFaKorygowanej><NrFaKorygowanej>DEMO/1/%2"
                   "</NrFaKorygowanej><NrKSeFN>1</NrKSeFN></DaneFaKorygowanej>")
                   .arg(day, year);
    }
    return testInvoiceXml(sellerNip, QStringLiteral("Lakiernia DEMO Sp. z o.o."),
                          QStringLiteral("5260250274"), QStringLiteral("Odbiorca DEMO S.A."),
                          number, kind, at);
}

// The list is built anew on each call and dated relative to `now`, so the same invoices move along
// with the clock.
QList<PurchaseInvoice> purchaseInvoices(const QString& buyerNip, const QDateTime& now) {
    QList<PurchaseInvoice> list;
    const QString supplierNip = QStringLiteral("5260250274");
    for (int i = 0; i < 3; ++i) {
        PurchaseInvoice p;
        // Gives 1, 4 and 7 days back. With `now` at 5 January 2026 the third falls on 29 December
        // 2025 and is numbered FZ/3/2025, since the year comes from the issue date.
        p.issuedAt = now.addDays(-(i * 3 + 1));
        p.invoiceNumber = QStringLiteral("FZ/%1/%2").arg(i + 1).arg(p.issuedAt.date().year());
        p.ksefNumber = supplierNip + QLatin1Char('-') +
                       p.issuedAt.toUTC().toString(QStringLiteral("yyyyMMdd")) +
                       QStringLiteral("-PURCHASE%1").arg(i + 1);
        p.xml = testInvoiceXml(supplierNip, QStringLiteral("Hurtownia Proszków TEST Sp. z o.o."),
                               buyerNip.isEmpty() ? QStringLiteral("1234563218") : buyerNip,
                               QStringLiteral("Lakiernia TEST"), p.invoiceNumber,
                               QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>"), p.issuedAt);
        list.append(p);
    }
    return list;
}

QString ksefNumber(const QString& nip, const QDate& day, const QByteArray& seed) {
    // With a ten-digit NIP the head is 10 + 1 + 8 + 1 + 12 = 32 characters, the length the
    // checksum below covers. Another NIP length would shift that.
    const QString head = nip + QLatin1Char('-') + day.toString(QStringLiteral("yyyyMMdd")) +
                         QLatin1Char('-') + hexOf(seed, 12);
    // CRC-8, polynomial 0x07, initial 0, over the first 32 characters.
    quint8 crc = 0;
    for (const char c : head.toLatin1()) {
        // Works from the highest bit down: a set top bit is shifted out and the polynomial mixed
        // in, so 0x80 shifted once becomes 0x07.
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<quint8>((crc << 1) ^ 0x07)
                               : static_cast<quint8>(crc << 1);
    }
    // Two uppercase digits with a leading zero, so a checksum of 10 is written "0A" and the whole
    // number keeps its length of 35.
    return head + QLatin1Char('-') +
           QStringLiteral("%1").arg(crc, 2, 16, QLatin1Char('0')).toUpper();
}

bool isValidNip(const QString& nip) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{10}$"));
    // The indexing below relies on this check: exactly ten digits, without dashes or spaces.
    if (!digits.match(nip).hasMatch()) return false;
    static const int weights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += weights[i] * nip[i].digitValue();
    // For 1234563218 the weighted sum is 118 and 118 % 11 = 8, equal to the last digit, so it is
    // valid. A remainder of 10 cannot be a single digit and makes the number invalid.
    return sum % 11 != 10 && sum % 11 == nip[9].digitValue();
}

}  // namespace korvina::localbackend::ksef
