#include "app/production/work_sections.h"

#include "app/production/batch_codes.h"
#include "app/production/record_kinds.h"

#include <cmath>

namespace korvina::production {

namespace {

QString text(const core::WorkspaceRecord& r, const char* key) {
    return productionRecordText(r, QString::fromLatin1(key));
}

double number(const core::WorkspaceRecord& r, const char* key) {
    return productionRecordNumber(r, QString::fromLatin1(key));
}

std::optional<QDateTime> date(const core::WorkspaceRecord& r, const char* key) {
    return productionRecordDate(r, QString::fromLatin1(key));
}

// A count shown as a whole number, the fraction cut off.
QString whole(double n) {
    return std::isfinite(n) ? QString::number(static_cast<qint64>(std::trunc(n))) : QString();
}

// Newest first: the record added last leads.
QList<core::WorkspaceRecord> reversed(QList<core::WorkspaceRecord> list) {
    std::reverse(list.begin(), list.end());
    return list;
}

}  // namespace

QString batchOrderLabel(const ProductionRecordContext& c, const core::WorkspaceRecord& batch) {
    const QString orderId = text(batch, "orderId");
    if (c.orders)
        for (const core::Order& o : *c.orders)
            if (o.id == orderId) return o.number;
    return QStringLiteral("Zlecenie");
}

bool batchMatchesSearch(const ProductionRecordContext& c, const core::WorkspaceRecord& batch,
                        const QString& q) {
    if (q.startsWith(QLatin1String("kb1:"))) {
        const auto id = parseBatchQrPayload(QStringLiteral("KB1:") + q.mid(4), c.companyId);
        return id && *id == batch.id();
    }
    const QString haystack = batch.id() + QLatin1Char(' ') + text(batch, "code") +
                             QLatin1Char(' ') + batchOrderLabel(c, batch);
    return haystack.toLower().contains(q);
}

std::optional<QString> searchForScannedCode(const ProductionRecordContext& c,
                                            const QString& scanned) {
    if (!scanned.startsWith(QLatin1String("KB1:"))) return scanned.toLower();
    const auto id = parseBatchQrPayload(scanned, c.companyId);
    if (!id) return std::nullopt;
    const core::WorkspaceRecord* r = productionRecordById(c, *id);
    if (!r || r->kind() != kind::batch) return std::nullopt;
    return *id;
}

RecordCard batchCard(const ProductionRecordContext& c, const core::WorkspaceRecord& batch) {
    const bool edit = c.access.canEdit();
    RecordCard card;
    card.recordId = batch.id();
    card.kind = kind::batch;
    card.title = text(batch, "code") + QStringLiteral(" • ") + batchOrderLabel(c, batch);
    card.body = choiceLabel(batchStages(), text(batch, "status")) + QStringLiteral(" • ") +
                whole(number(batch, "quantity")) + QStringLiteral(" szt. • ") +
                productionDayText(date(batch, "plannedStart")) + QLatin1Char('\n') +
                QStringLiteral("Dobre: ") + whole(number(batch, "goodQty")) +
                QStringLiteral(" • poprawki: ") + whole(number(batch, "reworkQty")) +
                QStringLiteral(" • braki: ") + whole(number(batch, "scrapQty")) +
                QStringLiteral(" • wydane: ") + whole(number(batch, "releasedQty")) +
                QLatin1Char('\n') + text(batch, "notes");
    card.showsEdit = text(batch, "status") != QLatin1String("released");
    card.editable = edit;
    if (!text(batch, "recipeSnapshot").isEmpty())
        card.actions << CardAction{action::batchRecipe, QStringLiteral("Receptura partii")};
    card.actions << CardAction{action::batchQr, QStringLiteral("Etykieta QR")};
    card.actions << CardAction{action::batchQuality, QStringLiteral("Kontrola jakości"), edit};
    return card;
}

QString batchRecipeText(const QString& snapshot) {
    json::value parsed;
    try {
        parsed = base::parseJson(snapshot.toUtf8());
    } catch (...) {
        return message::unreadableRecipe;
    }
    if (!parsed.is_object()) return message::unreadableRecipe;
    const json::object& r = parsed.as_object();
    const auto t = [&](const char* key) {
        return productionRecordText(r, QString::fromLatin1(key));
    };
    return t("name") + QStringLiteral(" • wersja ") + t("version") + QLatin1Char('\n') +
           QStringLiteral("Zatwierdził: ") + t("approvedBy") + QLatin1Char('\n') +
           t("instructions");
}

double plannedMinutesOnDay(const ProductionRecordContext& c, const QString& stationId,
                           const QDate& day) {
    double sum = 0;
    for (const core::WorkspaceRecord& b : productionRecordsOfKind(c, kind::batch)) {
        if (text(b, "resourceId") != stationId) continue;
        if (text(b, "status") == QLatin1String("cancelled")) continue;
        const auto start = date(b, "plannedStart");
        if (!start || start->toLocalTime().date() != day) continue;
        sum += number(b, "plannedMinutes");
    }
    return sum;
}

StationLoad stationLoad(const ProductionRecordContext& c, const core::WorkspaceRecord& station,
                        const QDate& day) {
    const double planned = plannedMinutesOnDay(c, station.id(), day);
    const double capacity = number(station, "capacityMinutes");
    // Halves round upward.
    const auto rounded = [](double n) { return whole(std::floor(n + 0.5)); };
    StationLoad load;
    load.name = text(station, "name");
    load.over = planned > capacity;
    load.line = rounded(planned) + QStringLiteral(" / ") + rounded(capacity) +
                QStringLiteral(" min") +
                (load.over ? QStringLiteral(" • przekroczony plan") : QString());
    load.fraction = capacity > 0 ? std::clamp(planned / capacity, 0.0, 1.0) : 0.0;
    return load;
}

QStringList waitingColourChips(const ProductionRecordContext& c) {
    QStringList colours;
    QList<qint64> pieces;
    if (c.orders)
        for (const core::Order& o : *c.orders) {
            if (o.status != core::OrderStatus::accepted) continue;
            const qsizetype at = colours.indexOf(o.ralColor);
            if (at < 0) {
                colours << o.ralColor;
                pieces << o.quantity;
            } else {
                pieces[at] += o.quantity;
            }
        }
    QStringList chips;
    for (qsizetype i = 0; i < colours.size(); ++i)
        chips << (colours[i].isEmpty() ? QStringLiteral("Bez RAL") : colours[i]) +
                     QStringLiteral(" • ") + QString::number(pieces[i]) + QStringLiteral(" szt.");
    return chips;
}

qint64 stoppageMinutes(const core::WorkspaceRecord& downtime) {
    const auto start = date(downtime, "start");
    const auto end = date(downtime, "end");
    if (!start || !end) return 0;
    return start->secsTo(*end) / 60;
}

SectionContent planningSection(const ProductionRecordContext& c, const QDate& day) {
    SectionContent s;
    s.title = QStringLiteral("Ułóż pracę na stanowiskach");
    s.description = QStringLiteral(
        "Łącz zlecenia o podobnym kolorze i kontroluj planowane obciążenie. Godziny są "
        "szacunkiem operatora.");
    s.adds << SectionAdd{kind::batch, QStringLiteral("Zaplanuj partię"), c.access.canEdit(), {}};
    s.dayButton = productionDayText(QDateTime(day, QTime(12, 0)));
    const QList<core::WorkspaceRecord> stations = productionRecordsOfKind(c, kind::resource);
    if (stations.isEmpty())
        s.banner = QStringLiteral(
            "Zacznij od dodania stanowiska w „Linie i stanowiska”. Możesz pracować ręcznie, bez "
            "podłączonej maszyny.");
    for (const core::WorkspaceRecord& station : stations) s.loads << stationLoad(c, station, day);
    s.secondTitle = QStringLiteral("Kolory czekające na malowanie");
    s.secondDescription =
        QStringLiteral("Zlecenia przyjęte; zestawienie ułatwia wybór kolejności pracy.");
    s.chips = waitingColourChips(c);
    if (s.chips.isEmpty()) s.secondNotice = QStringLiteral("Brak przyjętych zleceń.");
    const QString dayText = productionDayText(QDateTime(day, QTime(12, 0)));
    for (const core::WorkspaceRecord& b : productionRecordsOfKind(c, kind::batch))
        if (productionDayText(date(b, "plannedStart")) == dayText) s.cards << batchCard(c, b);
    return s;
}

SectionContent batchesSection(const ProductionRecordContext& c, const QString& search) {
    SectionContent s;
    s.title = QStringLiteral("Śledź częściowe wykonanie i wydanie");
    s.description = QStringLiteral(
        "Każda partia ma własny kod QR. Suma partii nie może przekroczyć liczby sztuk zlecenia.");
    s.adds << SectionAdd{kind::batch, QStringLiteral("Dodaj partię"), c.access.canEdit(), {}};
    s.banner = QStringLiteral(
        "Rozliczenie partii nie zmienia statusu całego zlecenia ani magazynu. Zużycie "
        "magazynowe nadal rozlicza się przy oznaczeniu zlecenia jako pomalowane — tylko raz.");
    s.tools << SectionAdd{{}, QStringLiteral("Skanuj partię"), true, action::scanBatch};
    s.searchLabel = QStringLiteral("Szukaj partii, numeru zlecenia lub kodu KB1");
    const QList<core::WorkspaceRecord> batches = productionRecordsOfKind(c, kind::batch);
    for (const core::WorkspaceRecord& b : batches)
        if (batchMatchesSearch(c, b, search)) s.cards << batchCard(c, b);
    s.notice = batches.isEmpty()
                   ? QStringLiteral("Nie utworzono jeszcze partii.")
                   : QStringLiteral("Brak pasującej partii. Sprawdź kod i wybraną lakiernię.");
    return s;
}

SectionContent qualitySection(const ProductionRecordContext& c) {
    const bool edit = c.access.canEdit();
    SectionContent s;
    s.title = QStringLiteral("Zapisz wynik kontroli przed wydaniem");
    s.description = QStringLiteral(
        "Pomiary grubości w µm, partia proszku, osoba kontrolująca i decyzja. Zakres akceptacji "
        "wpisz zgodnie z dokumentacją danego wyrobu.");
    s.adds << SectionAdd{kind::quality, QStringLiteral("Nowa kontrola"), edit, {}};
    for (const core::WorkspaceRecord& q : reversed(productionRecordsOfKind(c, kind::quality))) {
        const core::WorkspaceRecord* batch = productionRecordById(c, text(q, "batchId"));
        QStringList measurements;
        if (const json::value* list = base::findValue(q.data(), "measurements");
            list && list->is_array())
            for (const json::value& m : list->get_array()) measurements << productionValueText(m);
        RecordCard card;
        card.recordId = q.id();
        card.kind = kind::quality;
        card.title = (batch ? text(*batch, "code") : QStringLiteral("Partia")) +
                     QStringLiteral(" • ") + choiceLabel(checkOutcomes(), text(q, "outcome"));
        card.body = QStringLiteral("Kontrola: ") + text(q, "inspector") + QStringLiteral(" • ") +
                    productionDayText(date(q, "checkedAt")) + QLatin1Char('\n') +
                    QStringLiteral("Pomiary: ") + measurements.join(QStringLiteral(", ")) +
                    QStringLiteral(" µm") + QLatin1Char('\n') + QStringLiteral("Proszek: ") +
                    text(q, "powderLot") + QLatin1Char('\n') + text(q, "notes");
        card.editable = edit;
        if (!text(q, "photoPath").isEmpty())
            card.actions << CardAction{action::qualityPhoto, QStringLiteral("Zdjęcie")};
        s.cards << card;
    }
    s.notice = QStringLiteral("Brak kontroli. Najpierw utwórz partię.");
    return s;
}

SectionContent shiftsSection(const ProductionRecordContext& c) {
    const bool edit = c.access.canEdit();
    SectionContent s;
    s.title = QStringLiteral("Przekaż zmianę bez gubienia informacji");
    s.description = QStringLiteral(
        "Raport opisuje problemy, zadania dla kolejnej zmiany i postoje. Wyniki ilościowe "
        "sprawdzisz w Analizie.");
    s.adds << SectionAdd{kind::shift, QStringLiteral("Raport zmiany"), edit, {}};
    if (edit) s.tools << SectionAdd{kind::downtime, QStringLiteral("Zapisz przestój"), true, {}};
    for (const core::WorkspaceRecord& r : reversed(productionRecordsOfKind(c, kind::shift))) {
        RecordCard card;
        card.recordId = r.id();
        card.kind = kind::shift;
        card.title = productionDayText(date(r, "day")) + QStringLiteral(" • ") + text(r, "name");
        card.body = text(r, "author") + QLatin1Char('\n') + text(r, "notes") + QLatin1Char('\n') +
                    QStringLiteral("Problemy: ") + text(r, "issues") + QLatin1Char('\n') +
                    QStringLiteral("Następna zmiana: ") + text(r, "nextShift");
        card.editable = edit;
        s.cards << card;
    }
    for (const core::WorkspaceRecord& r : reversed(productionRecordsOfKind(c, kind::downtime))) {
        const core::WorkspaceRecord* line = productionRecordById(c, text(r, "resourceId"));
        RecordCard card;
        card.recordId = r.id();
        card.kind = kind::downtime;
        // A line that cannot be read is named as such, so the stoppage still shows its reason.
        card.title = (line ? text(*line, "name") : QStringLiteral("Nieznana linia")) +
                     QStringLiteral(" • ") + text(r, "reason");
        card.body = productionDayText(date(r, "start")) + QStringLiteral(" • ") +
                    QString::number(stoppageMinutes(r)) + QStringLiteral(" min") +
                    QLatin1Char('\n') + text(r, "notes");
        card.editable = edit;
        s.cards << card;
    }
    s.notice = QStringLiteral("Nie dodano raportów ani postojów.");
    return s;
}

}  // namespace korvina::production
