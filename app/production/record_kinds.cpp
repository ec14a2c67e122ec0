#include "app/production/record_kinds.h"

#include <QHash>
#include <QSet>

namespace korvina::production {

namespace {

struct KindInfo {
    QString kind;
    QString titleWord;
    QStringList keys;
};

const QList<KindInfo>& kinds() {
    static const QList<KindInfo> list = {
        {kind::resource,
         QStringLiteral("stanowisko"),
         {"name", "type", "manufacturer", "model", "controller", "protocol", "endpoint",
          "capacityMinutes", "currentHours", "serviceEveryHours", "lastServiceHours", "notes"}},
        {kind::batch,
         QStringLiteral("partię"),
         {"code", "orderId", "resourceId", "quantity", "areaM2", "plannedStart", "plannedMinutes",
          "status", "plannedPowderKg", "actualPowderKg", "actualMinutes", "goodQty", "reworkQty",
          "scrapQty", "releasedQty", "recipeId", "recipeSnapshot", "notes"}},
        {kind::quality,
         QStringLiteral("kontrolę jakości"),
         {"batchId", "inspector", "checkedAt", "measurements", "targetMin", "targetMax", "outcome",
          "powderLot", "photoPath", "notes"}},
        {kind::downtime,
         QStringLiteral("przestój"),
         {"resourceId", "start", "end", "reason", "notes"}},
        {kind::shift,
         QStringLiteral("raport zmiany"),
         {"day", "name", "author", "notes", "issues", "nextShift"}},
        {kind::recipe,
         QStringLiteral("recepturę"),
         {"name", "color", "version", "instructions", "approvedBy", "approvedAt"}},
        {kind::maintenance,
         QStringLiteral("przegląd"),
         {"resourceId", "name", "dueAt", "dueHours", "completedAt", "notes"}},
        {kind::cost, QStringLiteral("koszt"), {"batchId", "plannedCost", "actualCost", "notes"}},
    };
    return list;
}

const KindInfo* findKind(const QString& k) {
    for (const KindInfo& info : kinds())
        if (info.kind == k) return &info;
    return nullptr;
}

const QHash<QString, QString>& labels() {
    static const QHash<QString, QString> table = {
        {"name", "Nazwa"},
        {"type", "Rodzaj stanowiska"},
        {"manufacturer", "Producent"},
        {"model", "Model urządzenia"},
        {"controller", "Sterownik / wersja"},
        {"protocol", "Protokół / sposób połączenia"},
        {"endpoint", "Adres sterownika (bez hasła)"},
        {"capacityMinutes", "Dostępne minuty na dobę"},
        {"currentHours", "Bieżący licznik godzin (ręczny)"},
        {"serviceEveryHours", "Przegląd co ile godzin (0 = bez progu)"},
        {"lastServiceHours", "Licznik przy ostatnim przeglądzie"},
        {"notes", "Uwagi"},
        {"code", "Kod partii"},
        {"orderId", "Zlecenie"},
        {"resourceId", "Linia / stanowisko"},
        {"quantity", "Liczba sztuk"},
        {"areaM2", "Powierzchnia m²"},
        {"plannedStart", "Planowany początek"},
        {"plannedMinutes", "Planowany czas (min)"},
        {"status", "Etap partii"},
        {"plannedPowderKg", "Plan proszku (kg)"},
        {"actualPowderKg", "Rzeczywiste zużycie (kg)"},
        {"actualMinutes", "Rzeczywisty czas (min)"},
        {"goodQty", "Sztuki dobre"},
        {"reworkQty", "Sztuki do poprawy"},
        {"scrapQty", "Braki"},
        {"releasedQty", "Sztuki wydane"},
        {"recipeId", "Receptura"},
        {"batchId", "Partia"},
        {"inspector", "Kontrolujący"},
        {"checkedAt", "Data kontroli"},
        {"measurements", "Pomiary grubości µm (oddziel średnikiem)"},
        {"targetMin", "Minimum µm (opcjonalne)"},
        {"targetMax", "Maksimum µm (opcjonalne)"},
        {"outcome", "Decyzja"},
        {"powderLot", "Numer partii proszku"},
        {"start", "Początek"},
        {"end", "Koniec"},
        {"reason", "Przyczyna przestoju"},
        {"day", "Data zmiany"},
        {"author", "Autor"},
        {"issues", "Problemy"},
        {"nextShift", "Zadania dla kolejnej zmiany"},
        {"color", "Kolor RAL"},
        {"version", "Wersja"},
        {"instructions", "Instrukcja zakładowa / parametry"},
        {"approvedBy", "Zatwierdził"},
        {"approvedAt", "Data zatwierdzenia"},
        {"dueAt", "Termin przeglądu"},
        {"dueHours", "Próg licznika (h, 0 = tylko data)"},
        {"completedAt", "Data wykonania (puste = oczekuje)"},
        {"plannedCost", "Plan kosztu netto (zł)"},
        {"actualCost", "Koszt rzeczywisty netto (zł)"},
    };
    return table;
}

}  // namespace

const QStringList& productionRecordKinds() {
    static const QStringList list = [] {
        QStringList l;
        for (const KindInfo& info : kinds()) l << info.kind;
        return l;
    }();
    return list;
}

bool isProductionRecordKind(const QString& k) {
    return findKind(k) != nullptr;
}

QString productionKindTitleWord(const QString& k) {
    const KindInfo* info = findKind(k);
    return info ? info->titleWord : QString();
}

QStringList productionKindKeys(const QString& k) {
    const KindInfo* info = findKind(k);
    return info ? info->keys : QStringList{};
}

QString productionFieldLabel(const QString& key) {
    return labels().value(key, key);
}

bool isProductionNumberKey(const QString& key) {
    static const QSet<QString> keys = {
        "capacityMinutes", "currentHours",  "serviceEveryHours", "lastServiceHours",
        "quantity",        "areaM2",        "plannedMinutes",    "plannedPowderKg",
        "actualPowderKg",  "actualMinutes", "goodQty",           "reworkQty",
        "scrapQty",        "releasedQty",   "targetMin",         "targetMax",
        "dueHours",        "plannedCost",   "actualCost"};
    return keys.contains(key);
}

bool isProductionDateTimeKey(const QString& key) {
    static const QSet<QString> keys = {"plannedStart", "checkedAt",  "start", "end",
                                       "day",          "approvedAt", "dueAt", "completedAt"};
    return keys.contains(key);
}

bool isProductionLongTextKey(const QString& key) {
    static const QSet<QString> keys = {"notes", "instructions", "issues", "nextShift"};
    return keys.contains(key);
}

bool isProductionHiddenKey(const QString& key) {
    return key == QLatin1String("photoPath") || key == QLatin1String("recipeSnapshot");
}

const QList<ChoiceOption>& batchStages() {
    static const QList<ChoiceOption> list = {
        {"planned", "Zaplanowana"}, {"running", "W realizacji"}, {"done", "Wykonana"},
        {"hold", "Wstrzymana"},     {"rework", "Do poprawy"},    {"released", "Wydana"},
        {"cancelled", "Anulowana"}};
    return list;
}

const QList<ChoiceOption>& checkOutcomes() {
    static const QList<ChoiceOption> list = {
        {"hold", "Wstrzymana"}, {"accepted", "Przyjęta"}, {"rework", "Do poprawy"}};
    return list;
}

const QList<ChoiceOption>& stationTypes() {
    static const QList<ChoiceOption> list = {{"manual", "Stanowisko ręczne"},
                                             {"line", "Linia automatyczna"},
                                             {"oven", "Piec"},
                                             {"booth", "Kabina"}};
    return list;
}

bool hasChoice(const QList<ChoiceOption>& options, const QString& value) {
    for (const ChoiceOption& o : options)
        if (o.value == value) return true;
    return false;
}

QString choiceLabel(const QList<ChoiceOption>& options, const QString& value) {
    for (const ChoiceOption& o : options)
        if (o.value == value) return o.label;
    return value;
}

QString productionDateTimeText(const QDateTime& local) {
    return local.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

json::object productionRecordDefaults(const QString& k, const RecordDefaultsContext& c) {
    const QString now = productionDateTimeText(c.now);
    const auto text = [](const QString& s) { return json::value(base::toJsonString(s)); };
    json::object d;
    if (k == kind::resource) {
        d["name"] = "";
        d["type"] = "manual";
        d["manufacturer"] = "";
        d["model"] = "";
        d["controller"] = "";
        d["protocol"] = "Niepodłączona";
        d["endpoint"] = "";
        d["capacityMinutes"] = 480;
        d["currentHours"] = 0;
        d["serviceEveryHours"] = 0;
        d["lastServiceHours"] = 0;
        d["notes"] = "";
    } else if (k == kind::batch) {
        d["code"] = text(QStringLiteral("P-") + QString::number(c.now.toMSecsSinceEpoch()).mid(5));
        d["orderId"] = text(c.firstOrder);
        d["resourceId"] = text(c.firstResource);
        d["quantity"] = 1;
        d["areaM2"] = 0;
        d["plannedStart"] = text(now);
        d["plannedMinutes"] = 60;
        d["status"] = "planned";
        for (const char* key : {"plannedPowderKg", "actualPowderKg", "actualMinutes", "goodQty",
                                "reworkQty", "scrapQty", "releasedQty"})
            d[key] = 0;
        d["recipeId"] = "";
        d["recipeSnapshot"] = "";
        d["notes"] = "";
    } else if (k == kind::quality) {
        d["batchId"] = text(c.firstBatch);
        d["inspector"] = text(c.member);
        d["checkedAt"] = text(now);
        d["measurements"] = json::array{};
        d["targetMin"] = nullptr;
        d["targetMax"] = nullptr;
        d["outcome"] = "hold";
        d["powderLot"] = "";
        d["photoPath"] = "";
        d["notes"] = "";
    } else if (k == kind::downtime) {
        d["resourceId"] = text(c.firstResource);
        d["start"] = text(productionDateTimeText(c.now.addSecs(-15 * 60)));
        d["end"] = text(now);
        d["reason"] = "";
        d["notes"] = "";
    } else if (k == kind::shift) {
        d["day"] = text(now);
        d["name"] = "";
        d["author"] = text(c.member);
        d["notes"] = "";
        d["issues"] = "";
        d["nextShift"] = "";
    } else if (k == kind::recipe) {
        d["name"] = "";
        d["color"] = "";
        d["version"] = "1";
        d["instructions"] = "";
        d["approvedBy"] = text(c.member);
        d["approvedAt"] = text(now);
    } else if (k == kind::maintenance) {
        d["resourceId"] = text(c.firstResource);
        d["name"] = "";
        d["dueAt"] = text(now);
        d["dueHours"] = 0;
        d["completedAt"] = "";
        d["notes"] = "";
    } else if (k == kind::cost) {
        d["batchId"] = text(c.firstBatch);
        d["plannedCost"] = 0;
        d["actualCost"] = 0;
        d["notes"] = "";
    }
    return d;
}

}  // namespace korvina::production
