#include "app/production/production_lines.h"

#include "app/core/app_state.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/production/production_centre.h"
#include "app/production/record_kinds.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>

namespace korvina::production {

core::SyncBackend& productionBackend(core::ProductionWorkspace& ws) {
    const std::shared_ptr<core::SyncBackend>& b = ws.state().syncBackend();
    if (!b) throw AppError(message::operationFailed, QStringLiteral("no backend"));
    return *b;
}

QString jsonText(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

QString decimalNumberText(double x) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    QString s = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && std::isfinite(x))
        s += QStringLiteral(".0");
    return s;
}

namespace {

QString fixed(double x, int decimals) {
    return QString::number(x, 'f', decimals);
}

}  // namespace

const json::object* latestLineReading(const json::array& readings, const QString& lineId) {
    for (const json::value& v : readings) {
        if (!v.is_object()) continue;
        if (jsonText(v.get_object(), "line_id") == lineId) return &v.get_object();
    }
    return nullptr;
}

QString lineStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("running"), QStringLiteral("Praca")},
        {QStringLiteral("stopped"), QStringLiteral("Postój")},
        {QStringLiteral("fault"), QStringLiteral("Błąd")},
        {QStringLiteral("changeover"), QStringLiteral("Zmiana koloru")},
        {QStringLiteral("unknown"), QStringLiteral("Stan nieznany")}};
    // A status the table lacks reads as unknown.
    return labels.value(status, labels.value(QStringLiteral("unknown")));
}

QString lineReadingsText(const json::value& readings) {
    if (!readings.is_object()) return {};
    static const QHash<QString, QString> labels = {
        {QStringLiteral("counter"), QStringLiteral("Licznik sztuk")},
        {QStringLiteral("temperature_c"), QStringLiteral("Temperatura (°C)")},
        {QStringLiteral("energy_kwh"), QStringLiteral("Licznik energii (kWh)")},
        {QStringLiteral("powder_kg"), QStringLiteral("Licznik proszku (kg)")},
        {QStringLiteral("runtime_hours"), QStringLiteral("Licznik pracy (h)")},
        {QStringLiteral("conveyor_m_min"), QStringLiteral("Prędkość transportu (m/min)")}};
    QStringList parts;
    for (const auto& entry : readings.get_object()) {
        const QString key = base::toQString(entry.key());
        parts << labels.value(key, key) + QStringLiteral(": ") + productionValueText(entry.value());
    }
    return parts.join(QStringLiteral(" • "));
}

namespace {
std::optional<QDateTime> observedAt(const json::object& reading) {
    const QDateTime at = QDateTime::fromString(jsonText(reading, "observed_at"), Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    return at;
}
}  // namespace

bool isLiveReading(const json::object& reading, const QDateTime& now) {
    const std::optional<QDateTime> at = observedAt(reading);
    if (!at || jsonText(reading, "source") != QLatin1String("gateway")) return false;
    const qint64 seconds = at->msecsTo(now) / 1000;  // cut toward zero
    return seconds >= -119 && seconds <= 119;
}

LineCard lineCardOf(const ProductionRecordContext& c, const json::array& readings,
                    const core::WorkspaceRecord& resource, const QDateTime& now) {
    LineCard card;
    card.recordId = resource.id();
    const auto t = [&](const char* key) {
        return productionRecordText(resource, QString::fromLatin1(key));
    };
    card.title = t("name");
    card.lines << t("manufacturer") + QLatin1Char(' ') + t("model") + QStringLiteral(" • ") +
                      t("controller");
    const json::object* reading = latestLineReading(readings, resource.id());
    if (!reading) {
        card.lines << QStringLiteral("Oczekuje na podłączenie");
    } else {
        card.lines << (isLiveReading(*reading, now)
                           ? QStringLiteral("Aktualny odczyt bramki")
                           : QStringLiteral("Odczyt archiwalny / import — brak potwierdzenia "
                                            "połączenia na żywo"));
        const std::optional<QDateTime> at = observedAt(*reading);
        card.lines << lineStatusLabel(jsonText(*reading, "status")) + QStringLiteral(" • ") +
                          (at ? at->toLocalTime().toString(
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                              : QStringLiteral("—")) +
                          QStringLiteral(" • źródło: ") +
                          (jsonText(*reading, "source") == QLatin1String("import")
                               ? QStringLiteral("Import")
                               : QStringLiteral("Bramka"));
        const json::value* values = base::findValue(*reading, "readings");
        card.lines << (values ? lineReadingsText(*values) : QString());
    }
    card.showsEdit = c.access.owner;
    card.canEdit = c.access.canEdit();
    card.showsImport = c.access.canEdit();
    card.showsKey = c.access.owner;
    return card;
}

json::object parseLineEventFile(const QByteArray& bytes) {
    if (bytes.size() > kMaxReadingFileBytes) throw AppError(message::readingTooLarge);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    if (decoder.hasError())
        throw AppError(QStringLiteral("Plik nie jest poprawnym tekstem UTF-8."));
    json::value value;
    try {
        value = base::parseJson(decoded.toUtf8());
    } catch (...) {
        throw AppError(QStringLiteral("Plik nie zawiera poprawnego JSON."));
    }
    if (!value.is_object()) throw AppError(message::singleReading);
    return value.get_object();
}

QCoro::Task<json::object> createLineGatewayKey(core::ProductionWorkspace& workspace,
                                               QString lineId) {
    const ProductionAccess access = productionAccess(workspace);
    if (!access.owner || !access.canRead()) throw AppError(message::ownerConnection);
    QCoro::Task<json::value> asking =
        productionBackend(workspace).rpc(QStringLiteral("create_business_line_key"),
                                         json::object{{"target_line", base::toJsonString(lineId)}});
    const json::value answer = co_await std::move(asking);
    if (!answer.is_object()) throw AppError(message::operationFailed);
    co_return answer.get_object();
}

QString gatewayKeyText(json::object answer, const QString& backendUrl) {
    answer["url"] = base::toJsonString(backendUrl);
    answer["info"] = base::toJsonString(message::keyInfo);
    return QString::fromUtf8(base::serializeJson(answer));
}

QCoro::Task<void> importLineEvent(core::ProductionWorkspace& workspace, QString lineId,
                                  json::object event) {
    if (!productionAccess(workspace).canEdit()) throw AppError(message::connectionAndEdit);
    json::object args{{"target_line", base::toJsonString(lineId)}};
    for (const char* key : {"event_id", "observed_at", "status", "readings"}) {
        const json::value* v = base::findValue(event, key);
        args[key] = v ? *v : json::value(nullptr);
    }
    QCoro::Task<json::value> sending = productionBackend(workspace).rpc(
        QStringLiteral("import_business_line_event"), std::move(args));
    co_await std::move(sending);
    QCoro::Task<void> syncing = core::syncProductionWorkspace(workspace);
    co_await std::move(syncing);
}

QString shareTokenOf(const json::value& answer) {
    if (answer.is_string()) return base::toQString(answer.get_string());
    if (answer.is_object()) return jsonText(answer.get_object(), "token");
    return {};
}

QString orderShareLink(const QString& publicAddress, const QString& token) {
    QString address = publicAddress;
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    return address + QStringLiteral("/status-zlecenia/#") + token;
}

QCoro::Task<QString> createOrderShareLink(core::ProductionWorkspace& workspace, QString orderId,
                                          QString publicAddress) {
    const ProductionAccess access = productionAccess(workspace);
    if (!access.owner || !access.canRead()) throw AppError(message::ownerConnection);
    QCoro::Task<json::value> asking =
        productionBackend(workspace).rpc(QStringLiteral("create_business_order_share"),
                                         json::object{{"target_order", base::toJsonString(orderId)},
                                                      {"valid_days", kShareValidDays}});
    const QString token = shareTokenOf(co_await std::move(asking));
    if (token.isEmpty()) throw AppError(message::operationFailed);
    co_return orderShareLink(publicAddress, token);
}

QCoro::Task<void> revokeOrderShareLinks(core::ProductionWorkspace& workspace, QString orderId) {
    if (!productionAccess(workspace).owner) throw AppError(message::noAccess);
    QCoro::Task<json::value> asking = productionBackend(workspace).rpc(
        QStringLiteral("revoke_business_order_shares"),
        json::object{{"target_order", base::toJsonString(orderId)}});
    co_await std::move(asking);
}

QString maintenanceStatusText(const ProductionRecordContext& c, const json::array& readings,
                              const core::WorkspaceRecord& task, const QDateTime& now) {
    if (!productionRecordText(task, QStringLiteral("completedAt")).isEmpty())
        return QStringLiteral("Wykonano: ") +
               productionDayText(productionRecordDate(task, QStringLiteral("completedAt")));
    const QString resourceId = productionRecordText(task, QStringLiteral("resourceId"));
    std::optional<double> hours;
    if (const json::object* reading = latestLineReading(readings, resourceId)) {
        const json::value* values = base::findValue(*reading, "readings");
        if (values && values->is_object())
            if (const json::value* h = base::findValue(values->get_object(), "runtime_hours");
                h && h->is_number())
                hours = h->to_number<double>();
    }
    if (!hours) {
        const core::WorkspaceRecord* resource = productionRecordById(c, resourceId);
        hours = resource ? productionRecordNumber(*resource, QStringLiteral("currentHours")) : 0.0;
    }
    const QString due = QStringLiteral("Przegląd do wykonania — sprawdź termin i ostatni licznik");
    const std::optional<QDateTime> dueAt = productionRecordDate(task, QStringLiteral("dueAt"));
    if (dueAt && *dueAt < now) return due;
    const double dueHours = productionRecordNumber(task, QStringLiteral("dueHours"));
    if (dueHours > 0 && *hours >= dueHours) return due;
    return QStringLiteral("Zaplanowany przegląd");
}

DayAnalysis analysisOfDay(const ProductionRecordContext& c, const QDate& day) {
    DayAnalysis a;
    a.dayLabel = productionDayText(QDateTime(day, QTime(12, 0)));
    QList<core::WorkspaceRecord> batches;
    for (const core::WorkspaceRecord& b : productionRecordsOfKind(c, kind::batch)) {
        if (productionRecordText(b, QStringLiteral("status")) == QLatin1String("cancelled"))
            continue;
        const std::optional<QDateTime> at = productionRecordDate(b, QStringLiteral("plannedStart"));
        if (at && at->toLocalTime().date() == day) batches << b;
    }
    const auto sum = [](const QList<core::WorkspaceRecord>& records, const char* key) {
        double total = 0;
        for (const core::WorkspaceRecord& r : records)
            total += productionRecordNumber(r, QString::fromLatin1(key));
        return total;
    };
    const auto whole = [](double x) { return QString::number(static_cast<qint64>(std::trunc(x))); };
    a.sums << AnalysisCard{{},
                           QStringLiteral("Czas pracy"),
                           QStringLiteral("Plan: ") + fixed(sum(batches, "plannedMinutes"), 0) +
                               QStringLiteral(" min • wykonanie: ") +
                               fixed(sum(batches, "actualMinutes"), 0) + QStringLiteral(" min")};
    a.sums << AnalysisCard{{},
                           QStringLiteral("Proszek"),
                           QStringLiteral("Plan: ") + fixed(sum(batches, "plannedPowderKg"), 2) +
                               QStringLiteral(" kg • wykonanie: ") +
                               fixed(sum(batches, "actualPowderKg"), 2) + QStringLiteral(" kg")};
    a.sums << AnalysisCard{{},
                           QStringLiteral("Sztuki i jakość"),
                           QStringLiteral("Dobre: ") + whole(sum(batches, "goodQty")) +
                               QStringLiteral(" • poprawki: ") + whole(sum(batches, "reworkQty")) +
                               QStringLiteral(" • braki: ") + whole(sum(batches, "scrapQty")) +
                               QStringLiteral(" • wydane: ") + whole(sum(batches, "releasedQty"))};
    a.showsCosts = c.access.canSeeCosts();
    if (!a.showsCosts) return a;
    QSet<QString> ids;
    for (const core::WorkspaceRecord& b : batches) ids.insert(b.id());
    QList<core::WorkspaceRecord> costs;
    for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, kind::cost))
        if (ids.contains(productionRecordText(r, QStringLiteral("batchId")))) costs << r;
    a.sums << AnalysisCard{
        {},
        QStringLiteral("Koszty przypisane do partii"),
        QStringLiteral("Plan: ") + fixed(sum(costs, "plannedCost"), 2) +
            QStringLiteral(" zł • wykonanie: ") + fixed(sum(costs, "actualCost"), 2) +
            QStringLiteral(" zł\nWartości ręczne netto. Nie są dodawane ponownie do "
                           "kosztów zlecenia.")};
    for (const core::WorkspaceRecord& r : costs) {
        const core::WorkspaceRecord* batch =
            productionRecordById(c, productionRecordText(r, QStringLiteral("batchId")));
        a.costs << AnalysisCard{
            r.id(),
            batch ? productionRecordText(*batch, QStringLiteral("code")) : QStringLiteral("Partia"),
            QStringLiteral("Plan: ") +
                decimalNumberText(productionRecordNumber(r, QStringLiteral("plannedCost"))) +
                QStringLiteral(" zł • wykonanie: ") +
                decimalNumberText(productionRecordNumber(r, QStringLiteral("actualCost"))) +
                QStringLiteral(" zł")};
    }
    return a;
}

SecretDelivery& SecretDelivery::instance() {
    static SecretDelivery delivery;
    return delivery;
}

void SecretDelivery::deliver(const QString& title, const QString& text, bool withQr) {
    emit secretReady(title, text, withQr);
}

}  // namespace korvina::production
