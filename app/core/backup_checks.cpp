#include "app/core/backup_checks.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace korvina::core {

namespace {

const QString kDamaged = QStringLiteral("Plik kopii jest uszkodzony lub ma nieprawidłowy format.");
const QString kBadIds = QStringLiteral("Kopia zawiera puste lub powtórzone identyfikatory danych.");

BackupCheckResult rejected(const QString& message) {
    return BackupCheckResult{message, {}};
}

// A number taken as a whole number; anything else (or missing) counts as 0.
std::int64_t versionOf(const json::object& doc) {
    const json::value* v = base::findValue(doc, "version");
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64())
        return v->get_uint64() > 1000 ? 1000 : static_cast<std::int64_t>(v->get_uint64());
    if (v->is_double()) {
        const double d = v->get_double();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return 0;
        return static_cast<std::int64_t>(std::trunc(d));
    }
    return 0;
}

enum class ListCheck { Ok, Damaged, BadIds };

// A record list must be an array when present (always for version 3) of objects with a
// non-blank text id, each id once.
ListCheck checkList(const json::object& doc, std::string_view key, std::int64_t version) {
    const json::value* present = doc.if_contains(json::string_view(key.data(), key.size()));
    if (!present && version != 3) return ListCheck::Ok;
    if (!present || !present->is_array()) return ListCheck::Damaged;
    QSet<QString> seen;
    for (const json::value& element : present->get_array()) {
        if (!element.is_object()) return ListCheck::BadIds;
        const json::value* id = element.get_object().if_contains("id");
        if (!id || !id->is_string()) return ListCheck::BadIds;
        const QString text = base::toQString(id->get_string());
        if (text.trimmed().isEmpty() || seen.contains(text)) return ListCheck::BadIds;
        seen.insert(text);
    }
    return ListCheck::Ok;
}

template <typename T, typename Reader>
RecordList<T> readList(const json::object& doc, std::string_view key, Reader read) {
    RecordList<T> out;
    const json::value* v = base::findValue(doc, key);
    if (!v) return out;
    for (const json::value& element : base::asArray(*v, key))
        out.append(read(base::asObject(element, key)));
    return out;
}

template <typename T>
QSet<QString> idsOf(const RecordList<T>& records) {
    QSet<QString> ids;
    for (const T& r : records) ids.insert(r.id);
    return ids;
}

bool unknown(const std::optional<QString>& id, const QSet<QString>& known) {
    return id && !id->isEmpty() && !known.contains(*id);
}

BackupCheckResult checkDocument(const AppState& state, const QString& text) {
    const std::optional<QString>& company = state.company().companyId;
    const json::value root = base::parseJson(text.toUtf8());
    if (!root.is_object()) return rejected(kDamaged);
    const json::object& doc = root.get_object();

    const json::value* format = base::findValue(doc, "format");
    if (!format || !format->is_string() || format->get_string() != kBackupFormat)
        return rejected(QStringLiteral("To nie jest kopia danych Korvina."));

    const std::int64_t version = versionOf(doc);
    if (version < 1 || version > kBackupVersion)
        return rejected(QStringLiteral("Nieobsługiwana wersja kopii danych."));

    const json::value* backupCompany = base::findValue(doc, "companyId");
    if (company) {
        if (!backupCompany || !backupCompany->is_string() ||
            base::toQString(backupCompany->get_string()) != *company)
            return rejected(QStringLiteral(
                "Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. "
                "Skontaktuj się z administratorem."));
    } else if (backupCompany) {
        return rejected(QStringLiteral("Zaloguj się do lakierni, z której pochodzi kopia."));
    }

    for (const std::string_view key : {"customers", "orders", "powders", "applicators"}) {
        switch (checkList(doc, key, version)) {
            case ListCheck::Ok:
                break;
            case ListCheck::Damaged:
                return rejected(kDamaged);
            case ListCheck::BadIds:
                return rejected(kBadIds);
        }
    }

    BackupCheckResult result;
    BackupContents& backup = result.backup;
    backup.companyId = company;
    try {
        backup.customers = readList<Customer>(doc, "customers", customerFromJson);
        backup.orders = readList<Order>(doc, "orders", orderFromJson);
        backup.powders = readList<Powder>(doc, "powders", powderFromJson);
        backup.applicators = readList<Applicator>(doc, "applicators", applicatorFromJson);
        backup.coatingRecords =
            readList<CoatingRecord>(doc, "coatingRecords", coatingRecordFromJson);
    } catch (const std::exception&) {
        return rejected(kDamaged);
    }

    const QSet<QString> customers = idsOf(state.data().customers) | idsOf(backup.customers);
    for (const Order& order : backup.orders) {
        if (!order.isInternal && !customers.contains(order.customerId))
            return rejected(QStringLiteral("Kopia zawiera zlecenie bez odpowiadającego klienta."));
    }
    const QSet<QString> powders = idsOf(state.data().powders) | idsOf(backup.powders);
    for (const Order& order : backup.orders) {
        if (unknown(order.reservedPowderId, powders))
            return rejected(QStringLiteral("Kopia zawiera rezerwację nieistniejącej farby."));
    }
    for (const Order& order : backup.orders) {
        if (unknown(order.primerPowderId, powders))
            return rejected(
                QStringLiteral("Kopia zawiera podkład przypisany do nieistniejącej farby."));
    }

    if (company && !backup.coatingRecords.isEmpty())
        return rejected(QStringLiteral(
            "Ta kopia zawiera historię malowania. Pełne przywrócenie historii i magazynu wymaga "
            "administratora."));
    return result;
}

}  // namespace

BackupCheckResult checkBackupForRestore(const AppState& state, const QString& text) {
    const std::optional<QString>& company = state.company().companyId;
    if (company && !isOwner(state))
        return rejected(QStringLiteral("Kopię może przywrócić tylko właściciel lakierni."));
    if (state.isBusy() || state.isSyncing() || !state.data().pendingOperations.isEmpty())
        return rejected(
            QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii."));
    if (text.size() > kMaxBackupTextLength)
        return rejected(QStringLiteral("Plik kopii jest zbyt duży."));
    try {
        return checkDocument(state, text);
    } catch (...) {
        return rejected(kDamaged);
    }
}

}  // namespace korvina::core
