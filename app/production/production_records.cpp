#include "app/production/production_records.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/platform/safe_launch.h"
#include "app/production/quality_checks.h"
#include "app/production/record_kinds.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace korvina::production {

namespace {

const json::value* valueOf(const json::object& data, const QString& key) {
    return base::findValue(data, key.toStdString());
}

bool isNumber(const json::value* v) {
    return v && (v->is_int64() || v->is_uint64() || v->is_double());
}

double numberOf(const json::value& v) {
    if (v.is_int64()) return static_cast<double>(v.get_int64());
    if (v.is_uint64()) return static_cast<double>(v.get_uint64());
    if (v.is_double()) return v.get_double();
    return 0;
}

[[noreturn]] void refuse(const QString& text) {
    throw AppError(text);
}

// checkRecordNumber: a finite number, above 0 (or at least 0 when zero is allowed).
void checkNumber(const json::object& data, const QString& key, bool zeroAllowed) {
    const json::value* v = valueOf(data, key);
    if (!isNumber(v)) refuse(message::invalidValue(key));
    const double n = numberOf(*v);
    if (!std::isfinite(n) || (zeroAllowed ? n < 0 : n <= 0)) refuse(message::invalidValue(key));
}

bool isWhole(double n) {
    return std::floor(n) == n;
}

bool parses(const json::object& data, const QString& key) {
    return productionRecordDate(data, key).has_value();
}

QString trimmed(const json::object& data, const QString& key) {
    return productionRecordText(data, key).trimmed();
}

bool isKindOf(const ProductionRecordContext& c, const QString& id, const QString& k) {
    const core::WorkspaceRecord* r = c.records ? c.records->find(id) : nullptr;
    return r && r->kind() == k;
}

// The JSON text's length in characters, as the backend counts it.
qsizetype jsonTextLength(const json::object& data) {
    return QString::fromUtf8(base::serializeJson(data)).size();
}

// Every record of a kind, whatever the member may see (the checks need them all).
QList<core::WorkspaceRecord> allOfKind(const ProductionRecordContext& c, const QString& k) {
    QList<core::WorkspaceRecord> out;
    if (!c.records) return out;
    for (const core::WorkspaceRecord& r : *c.records)
        if (r.kind() == k) out << r;
    return out;
}

void validateResource(const json::object& data) {
    checkNumber(data, QStringLiteral("capacityMinutes"), false);
    if (productionRecordNumber(data, QStringLiteral("capacityMinutes")) > 1440)
        refuse(QStringLiteral("Doba ma najwyżej 1440 minut."));
    for (const char* key : {"currentHours", "serviceEveryHours", "lastServiceHours"})
        checkNumber(data, QString::fromLatin1(key), true);
    if (endpointHasCredentials(productionRecordText(data, QStringLiteral("endpoint"))))
        refuse(message::endpointWithCredentials);
}

void validateBatch(const ProductionRecordContext& c, const json::object& data,
                   const std::optional<QString>& id) {
    const QString orderId = productionRecordText(data, QStringLiteral("orderId"));
    const core::Order* order = nullptr;
    if (c.orders)
        for (const core::Order& o : *c.orders)
            if (o.id == orderId && !orderId.isEmpty()) order = &o;
    if (!order) refuse(QStringLiteral("Wybierz dostępne zlecenie."));
    if (!isKindOf(c, productionRecordText(data, QStringLiteral("resourceId")), kind::resource))
        refuse(QStringLiteral("Wybierz stanowisko lub linię."));
    checkNumber(data, QStringLiteral("quantity"), false);
    checkNumber(data, QStringLiteral("plannedMinutes"), false);
    checkNumber(data, QStringLiteral("plannedPowderKg"), true);
    const auto n = [&](const char* key) {
        return productionRecordNumber(data, QString::fromLatin1(key));
    };
    const double quantity = n("quantity");
    if (!isWhole(quantity)) refuse(QStringLiteral("Ilość sztuk musi być całkowita."));
    if (!parses(data, QStringLiteral("plannedStart"))) refuse(QStringLiteral("Wybierz termin."));
    const QString status = productionRecordText(data, QStringLiteral("status"));
    if (!hasChoice(batchStages(), status)) refuse(QStringLiteral("Nieprawidłowy etap partii."));
    if (status != QLatin1String("cancelled")) {
        double sum = quantity;
        for (const core::WorkspaceRecord& other : allOfKind(c, kind::batch)) {
            if (id && other.id() == *id) continue;
            if (productionRecordText(other, QStringLiteral("orderId")) != orderId) continue;
            if (productionRecordText(other, QStringLiteral("status")) == QLatin1String("cancelled"))
                continue;
            sum += productionRecordNumber(other, QStringLiteral("quantity"));
        }
        if (sum > order->quantity) refuse(QStringLiteral("Suma partii przekracza ilość zlecenia."));
    }
    for (const char* key : {"goodQty", "reworkQty", "scrapQty", "releasedQty", "actualMinutes",
                            "actualPowderKg", "areaM2"})
        checkNumber(data, QString::fromLatin1(key), true);
    const double good = n("goodQty"), rework = n("reworkQty"), scrap = n("scrapQty"),
                 released = n("releasedQty");
    if (!isWhole(good) || !isWhole(rework) || !isWhole(scrap) || !isWhole(released))
        refuse(QStringLiteral("Liczba sztuk musi być całkowita."));
    if (good + rework + scrap > quantity || released > good)
        refuse(QStringLiteral("Wyniki przekraczają ilość partii."));
    const bool isReleased = status == QLatin1String("released");
    if ((status == QLatin1String("done") || isReleased) && good + rework + scrap != quantity)
        refuse(QStringLiteral("Przed zakończeniem rozlicz wszystkie sztuki."));
    if (isReleased && (released != good || good <= 0 || rework > 0))
        refuse(QStringLiteral(
            "Przed zamknięciem partii wydaj wszystkie dobre sztuki i rozlicz poprawki."));

    const core::WorkspaceRecord* stored = id && c.records ? c.records->find(*id) : nullptr;
    const double storedReleased =
        stored ? productionRecordNumber(*stored, QStringLiteral("releasedQty")) : 0;
    if (isReleased || released > storedReleased) {
        const bool accepted = id && batchCheckAccepted(allOfKind(c, kind::quality), *id);
        if (!accepted) refuse(QStringLiteral("Przed wydaniem zapisz pozytywną kontrolę jakości."));
    }
    // Compared as values: the backend's copy keeps the values, not the key order.
    if (stored &&
        productionRecordText(*stored, QStringLiteral("status")) == QLatin1String("released") &&
        stored->data() != data)
        refuse(QStringLiteral("Wydana partia jest zamknięta. Utwórz zapis poprawki."));
}

void validateQuality(const ProductionRecordContext& c, const json::object& data) {
    if (!parses(data, QStringLiteral("checkedAt")))
        refuse(QStringLiteral("Wybierz datę kontroli."));
    if (!hasChoice(checkOutcomes(), productionRecordText(data, QStringLiteral("outcome"))))
        refuse(QStringLiteral("Wybierz wynik kontroli."));
    if (trimmed(data, QStringLiteral("inspector")).isEmpty())
        refuse(QStringLiteral("Wpisz osobę kontrolującą."));
    const json::value* minV = valueOf(data, QStringLiteral("targetMin"));
    const json::value* maxV = valueOf(data, QStringLiteral("targetMax"));
    const std::optional<double> min =
        isNumber(minV) ? std::optional<double>(numberOf(*minV)) : std::nullopt;
    const std::optional<double> max =
        isNumber(maxV) ? std::optional<double>(numberOf(*maxV)) : std::nullopt;
    if (min && max && *min > *max) refuse(QStringLiteral("Minimum przekracza maksimum."));
    QList<double> measurements;
    if (const json::value* list = valueOf(data, QStringLiteral("measurements"));
        list && !list->is_null()) {
        if (!list->is_array()) refuse(QStringLiteral("Nieprawidłowy pomiar grubości."));
        for (const json::value& m : list->get_array()) {
            if (!isNumber(&m) || !std::isfinite(numberOf(m)) || numberOf(m) < 0)
                refuse(QStringLiteral("Nieprawidłowy pomiar grubości."));
            measurements << numberOf(m);
        }
    }
    if (productionRecordText(data, QStringLiteral("outcome")) == QLatin1String("accepted"))
        for (double m : measurements)
            if ((min && m < *min) || (max && m > *max))
                refuse(QStringLiteral("Pomiar poza zakresem. Zmień wynik lub sprawdź wymagania."));
    // The photo lies in this company's folder of the bucket, under a name the upload made.
    const QString photo = productionRecordText(data, QStringLiteral("photoPath"));
    if (!photo.isEmpty()) {
        static const QRegularExpression name(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.(jpg|jpeg|png)$"));
        const QString prefix = c.companyId + QLatin1Char('/');
        if (c.companyId.isEmpty() || !photo.startsWith(prefix) ||
            !name.match(photo.mid(prefix.size())).hasMatch())
            refuse(message::badPhotoPath);
    }
}

}  // namespace

QString message::invalidValue(const QString& what) {
    return QStringLiteral("Nieprawidłowa wartość: ") + what;
}

double productionRecordNumber(const json::object& data, const QString& key) {
    const json::value* v = valueOf(data, key);
    return isNumber(v) ? numberOf(*v) : 0;
}

double productionRecordNumber(const core::WorkspaceRecord& record, const QString& key) {
    return productionRecordNumber(record.data(), key);
}

QString productionValueText(const json::value& v) {
    if (v.is_string()) return base::toQString(v.get_string());
    if (v.is_null()) return {};
    if (v.is_int64()) return QString::number(v.get_int64());
    if (v.is_uint64()) return QString::number(v.get_uint64());
    if (v.is_double()) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v.get_double());
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    if (v.is_bool()) return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(base::serializeJson(v));
}

QString productionRecordText(const json::object& data, const QString& key) {
    const json::value* v = valueOf(data, key);
    return v ? productionValueText(*v) : QString();
}

QString productionRecordText(const core::WorkspaceRecord& record, const QString& key) {
    return productionRecordText(record.data(), key);
}

std::optional<QDateTime> productionRecordDate(const json::object& data, const QString& key) {
    const json::value* v = valueOf(data, key);
    if (!v || !v->is_string()) return std::nullopt;
    const QString text = base::toQString(v->get_string());
    if (text.isEmpty()) return std::nullopt;
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<QDateTime> productionRecordDate(const core::WorkspaceRecord& record,
                                              const QString& key) {
    return productionRecordDate(record.data(), key);
}

QString productionDayText(const std::optional<QDateTime>& at) {
    if (!at) return QStringLiteral("—");
    return at->toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

ProductionRecordContext productionRecordContext(const core::ProductionWorkspace& workspace) {
    ProductionRecordContext c;
    c.access = productionAccess(workspace);
    c.records = &workspace.data().records;
    c.orders = &workspace.state().data().orders;
    c.companyId = workspace.state().company().companyId.value_or(QString());
    return c;
}

const core::WorkspaceRecord* productionRecordById(const ProductionRecordContext& c,
                                                  const QString& id) {
    if (!c.access.canRead() || !c.records) return nullptr;
    const core::WorkspaceRecord* r = c.records->find(id);
    if (r && r->kind() == kind::cost && !c.access.canSeeCosts()) return nullptr;
    return r;
}

QList<core::WorkspaceRecord> productionRecordsOfKind(const ProductionRecordContext& c,
                                                     const QString& k) {
    if (!c.access.canRead()) return {};
    if (k == kind::cost && !c.access.canSeeCosts()) return {};
    return allOfKind(c, k);
}

bool endpointHasCredentials(const QString& endpoint) {
    QString rest = endpoint.trimmed();
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme >= 0) rest = rest.mid(scheme + 3);
    // The authority ends at the first path, query or fragment mark.
    static const QRegularExpression end(QStringLiteral("[/?#]"));
    const qsizetype stop = rest.indexOf(end);
    if (stop >= 0) rest = rest.left(stop);
    return rest.contains(QLatin1Char('@'));
}

void validateProductionRecord(const ProductionRecordContext& c, const QString& k,
                              const json::object& data, const std::optional<QString>& id) {
    const ProductionAccess& a = c.access;
    if (!a.canEdit()) refuse(message::noEditAccess);
    if (!isProductionRecordKind(k)) refuse(message::unknownKind);
    if ((k == kind::resource || k == kind::recipe || k == kind::maintenance) && !a.owner)
        refuse(message::ownerOnly);
    if ((k == kind::batch || k == kind::quality || k == kind::cost) && !a.mayChangeOrders())
        refuse(message::needsOrderRight);
    if (k == kind::cost && !a.canSeeCosts()) refuse(message::noCostAccess);
    for (const auto& entry : data)
        if (entry.value().is_double() && !std::isfinite(entry.value().get_double()))
            refuse(message::notFinite);
    if (jsonTextLength(data) > kMaxRecordDataLength) refuse(message::tooLong);

    if ((k == kind::resource || k == kind::recipe) &&
        trimmed(data, QStringLiteral("name")).isEmpty())
        refuse(QStringLiteral("Wpisz nazwę."));
    if (k == kind::resource) validateResource(data);
    if (k == kind::batch) validateBatch(c, data, id);
    if ((k == kind::quality || k == kind::cost) &&
        !isKindOf(c, productionRecordText(data, QStringLiteral("batchId")), kind::batch))
        refuse(QStringLiteral("Wybierz partię."));
    if (k == kind::quality) validateQuality(c, data);
    if (k == kind::cost) {
        checkNumber(data, QStringLiteral("plannedCost"), true);
        checkNumber(data, QStringLiteral("actualCost"), true);
    }
    if (k == kind::downtime) {
        const auto start = productionRecordDate(data, QStringLiteral("start"));
        const auto end = productionRecordDate(data, QStringLiteral("end"));
        if (!start || !end || *end <= *start)
            refuse(QStringLiteral("Koniec postoju musi być po początku."));
        if (!isKindOf(c, productionRecordText(data, QStringLiteral("resourceId")), kind::resource))
            refuse(QStringLiteral("Wybierz linię."));
    }
    if (k == kind::shift &&
        (!parses(data, QStringLiteral("day")) || trimmed(data, QStringLiteral("name")).isEmpty() ||
         trimmed(data, QStringLiteral("author")).isEmpty()))
        refuse(QStringLiteral("Wpisz datę, zmianę i autora raportu."));
    if (k == kind::recipe && (trimmed(data, QStringLiteral("version")).isEmpty() ||
                              trimmed(data, QStringLiteral("instructions")).isEmpty() ||
                              trimmed(data, QStringLiteral("approvedBy")).isEmpty()))
        refuse(QStringLiteral("Podaj wersję, instrukcję oraz osobę zatwierdzającą."));
    if (k == kind::maintenance) {
        if (!isKindOf(c, productionRecordText(data, QStringLiteral("resourceId")),
                      kind::resource) ||
            trimmed(data, QStringLiteral("name")).isEmpty())
            refuse(QStringLiteral("Wybierz stanowisko i wpisz czynność serwisową."));
        checkNumber(data, QStringLiteral("dueHours"), true);
        if (!parses(data, QStringLiteral("dueAt")))
            refuse(QStringLiteral("Wybierz termin przeglądu."));
    }
}

QCoro::Task<core::WorkspaceRecord> saveProductionRecord(core::ProductionWorkspace& workspace,
                                                        QString k, json::object data,
                                                        std::optional<QString> id) {
    core::ProductionWorkspace* ws = &workspace;
    ws->resetOnAccountChange();
    validateProductionRecord(productionRecordContext(*ws), k, data, id);
    const QString recordId = id.value_or(base::generateUuidV4());
    if (const core::WorkspaceRecord* stored = ws->data().records.find(recordId);
        stored && stored->kind() != k)
        refuse(message::kindChanged);
    core::WorkspaceRecord record =
        core::putLocalWorkspaceRecord(*ws, recordId, std::move(k), std::move(data));
    core::AppState& state = ws->state();
    try {
        QCoro::Task<void> saving = core::saveAppStateToDataFile(state);
        co_await std::move(saving);
    } catch (const AppError& e) {
        throw AppError(message::keptInMemory, e.userMessage() + QLatin1Char(' ') + e.detail());
    }
    if (state.isSignedIn())
        launchDetached(core::syncProductionWorkspace(*ws),
                       QStringLiteral("Production sync error: "));
    co_return record;
}

}  // namespace korvina::production
