#include "app/core/data_file.h"

#include "app/core/app_state.h"
#include "app/base/build_settings.h"
#include "app/core/file_names.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/standard_directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <functional>
#include <vector>

namespace korvina::core {

namespace {

// One key of the file: how it is written from the data and read back into it. The table
// below is the file's layout; a new key is one more row in it.
struct DataFileKey {
    std::string_view key;
    std::function<json::value(const AppData&)> write;
    // Called with the whole root; a wrongly typed value throws and leaves the default.
    std::function<void(const json::object&, std::string_view, AppData&, QStringList&)> read;
    // The data keeps this key's JSON itself (not only values read out of it).
    bool keepsJson = false;
};

QString keyName(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

template <typename Field>
DataFileKey textKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(base::toJsonString(field(d))); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalString(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey optionalTextKey(std::string_view key, Field field) {
    return {key,
            [field](const AppData& d) {
                const std::optional<QString>& v = field(d);
                return v ? json::value(base::toJsonString(*v)) : json::value(nullptr);
            },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalString(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey boolKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalBool(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey numberKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalNumber(root, k)) field(d) = *v;
            }};
}

// Records are read one by one: a record its reader rejects is skipped, the rest stay.
template <typename Field, typename FromJson, typename ToJson>
DataFileKey recordsKey(std::string_view key, Field field, FromJson fromJson, ToJson toJson) {
    return {key,
            [field, toJson](const AppData& d) {
                json::array out;
                const auto& list = field(d);
                out.reserve(static_cast<std::size_t>(list.size()));
                for (const auto& record : list) out.emplace_back(toJson(record));
                return json::value(std::move(out));
            },
            [field, fromJson](const json::object& root, std::string_view k, AppData& d,
                              QStringList& problems) {
                const json::array* items = base::optionalArray(root, k);
                if (!items) return;
                std::remove_cvref_t<decltype(field(d))> list;
                list.reserve(static_cast<qsizetype>(items->size()));
                std::size_t index = 0;
                for (const json::value& item : *items) {
                    try {
                        list.append(fromJson(base::asObject(item, "record")));
                    } catch (const std::exception& e) {
                        problems << QStringLiteral("%1[%2]: ").arg(keyName(k)).arg(index) +
                                        QString::fromUtf8(e.what());
                    }
                    ++index;
                }
                field(d) = std::move(list);
            }};
}

json::object sameObject(const json::object& o) {
    return o;
}

DataFileKey keptAsJson(DataFileKey k) {
    k.keepsJson = true;
    return k;
}

const std::vector<DataFileKey>& dataFileKeys() {
    static const std::vector<DataFileKey> keys = {
        {"productionWorkspace",
         [](const AppData& d) { return json::value(workspaceToJson(d.productionWorkspace)); },
         [](const json::object& root, std::string_view k, AppData& d, QStringList& problems) {
             const json::value* v = base::findValue(root, k);
             if (v && v->is_object())
                 d.productionWorkspace = restoreWorkspaceFromJson(v->get_object(), &problems);
         },
         true},
        textKey(
            "savedLoginEmail", [](auto& d) -> auto& { return d.login.savedLoginEmail; }),
        boolKey(
            "rememberLogin", [](auto& d) -> auto& { return d.login.rememberLogin; }),
        boolKey(
            "pendingTermsAcceptance",
            [](auto& d) -> auto& { return d.login.pendingTermsAcceptance; }),
        boolKey(
            "pendingPrivacyAcceptance",
            [](auto& d) -> auto& { return d.login.pendingPrivacyAcceptance; }),
        boolKey(
            "pendingProductUpdates",
            [](auto& d) -> auto& { return d.login.pendingProductUpdates; }),
        textKey(
            "pendingAcceptanceEmail",
            [](auto& d) -> auto& { return d.login.pendingAcceptanceEmail; }),
        textKey(
            "legalAcceptedTermsVersion",
            [](auto& d) -> auto& { return d.login.legalAcceptedTermsVersion; }),
        textKey(
            "legalAcceptedPrivacyVersion",
            [](auto& d) -> auto& { return d.login.legalAcceptedPrivacyVersion; }),
        boolKey(
            "productUpdatesConsent",
            [](auto& d) -> auto& { return d.login.productUpdatesConsent; }),
        textKey(
            "readySmsTemplate", [](auto& d) -> auto& { return d.readySmsTemplate; }),
        optionalTextKey(
            "companyId", [](auto& d) -> auto& { return d.company.companyId; }),
        optionalTextKey(
            "companyName", [](auto& d) -> auto& { return d.company.companyName; }),
        // Whose company data this is, so that another user's sign-in never inherits it.
        textKey(
            "syncedUserId", [](auto& d) -> auto& { return d.syncedUserId; }),
        numberKey(
            "powderKgPerM2", [](auto& d) -> auto& { return d.company.powderKgPerM2; }),
        numberKey(
            "companyFuelCostPerM2", [](auto& d) -> auto& { return d.company.fuelCostPerM2; }),
        // Written for other readers of the file; the program always starts it at 0.
        {"companyLaborCostPerM2",
         [](const AppData& d) { return json::value(d.company.laborCostPerM2); },
         [](const json::object&, std::string_view, AppData& d, QStringList&) {
             d.company.laborCostPerM2 = 0.0;
         }},
        // The seller's profile, so that documents issued offline after a restart carry it.
        textKey(
            "companyTaxId", [](auto& d) -> auto& { return d.company.taxId; }),
        textKey(
            "companyAddress", [](auto& d) -> auto& { return d.company.address; }),
        textKey(
            "companyPhone", [](auto& d) -> auto& { return d.company.phone; }),
        textKey(
            "companyEmail", [](auto& d) -> auto& { return d.company.email; }),
        numberKey(
            "companyVatRate", [](auto& d) -> auto& { return d.company.vatRate; }),
        textKey(
            "companyCurrency", [](auto& d) -> auto& { return d.company.currency; }),
        textKey(
            "companyAreaUnit", [](auto& d) -> auto& { return d.company.areaUnit; }),
        textKey(
            "companyWeightUnit", [](auto& d) -> auto& { return d.company.weightUnit; }),
        textKey(
            "companyFuelUnit", [](auto& d) -> auto& { return d.company.fuelUnit; }),
        textKey(
            "companyLogoPath", [](auto& d) -> auto& { return d.company.logoPath; }),
        textKey(
            "memberRole", [](auto& d) -> auto& { return d.member.memberRole; }),
        textKey(
            "memberDisplayName", [](auto& d) -> auto& { return d.member.memberDisplayName; }),
        boolKey(
            "canViewStatistics", [](auto& d) -> auto& { return d.member.canViewStatistics; }),
        boolKey(
            "canViewPrices", [](auto& d) -> auto& { return d.member.canViewPrices; }),
        boolKey(
            "canManageCustomers", [](auto& d) -> auto& { return d.member.canManageCustomers; }),
        boolKey(
            "canManageInventory", [](auto& d) -> auto& { return d.member.canManageInventory; }),
        boolKey(
            "canEditOrders", [](auto& d) -> auto& { return d.member.canEditOrders; }),
        boolKey(
            "canManageInternalProduction",
            [](auto& d) -> auto& { return d.member.canManageInternalProduction; }),
        boolKey(
            "canManageEmployees", [](auto& d) -> auto& { return d.member.canManageEmployees; }),
        boolKey(
            "notificationsEnabled", [](auto& d) -> auto& { return d.notificationsEnabled; }),
        {"sentNotificationKeys",
         [](const AppData& d) {
             json::array out;
             for (const QString& key : d.sentNotificationKeys) out.emplace_back(base::toJsonString(key));
             return json::value(std::move(out));
         },
         [](const json::object& root, std::string_view k, AppData& d, QStringList& problems) {
             const json::array* items = base::optionalArray(root, k);
             if (!items) return;
             for (const json::value& item : *items) {
                 if (!item.is_string()) {
                     problems << QStringLiteral("sentNotificationKeys: an entry is not a text");
                     continue;
                 }
                 const QString key = base::toQString(item.get_string());
                 if (!d.sentNotificationKeys.contains(key)) d.sentNotificationKeys << key;
             }
         }},
        keptAsJson(recordsKey(
            "pendingOperations", [](auto& d) -> auto& { return d.pendingOperations; }, sameObject,
            sameObject)),
        recordsKey(
            "customers", [](auto& d) -> auto& { return d.customers; }, customerFromJson,
            customerToJson),
        recordsKey(
            "orders", [](auto& d) -> auto& { return d.orders; }, orderFromJson, orderToJson),
        recordsKey(
            "powders", [](auto& d) -> auto& { return d.powders; }, powderFromJson, powderToJson),
        recordsKey(
            "paintSuppliers", [](auto& d) -> auto& { return d.paintSuppliers; },
            paintSupplierFromJson, paintSupplierToJson),
        recordsKey(
            "workshopSuppliers", [](auto& d) -> auto& { return d.workshopSuppliers; },
            workshopSupplierFromJson, workshopSupplierToJson),
        recordsKey(
            "powderPurchaseOrders", [](auto& d) -> auto& { return d.powderPurchaseOrders; },
            powderPurchaseOrderFromJson, powderPurchaseOrderToJson),
        recordsKey(
            "applicators", [](auto& d) -> auto& { return d.applicators; }, applicatorFromJson,
            applicatorToJson),
        recordsKey(
            "coatingRecords", [](auto& d) -> auto& { return d.coatingRecords; },
            coatingRecordFromJson, coatingRecordToJson),
        keptAsJson(recordsKey(
            "rejectedOperations", [](auto& d) -> auto& { return d.rejectedOperations; }, sameObject,
            sameObject)),
    };
    return keys;
}

constexpr std::string_view kWorkspaceKey = "productionWorkspace";

// Keeps the file as it is now beside it; the name carries the time so that a later copy does
// not replace an earlier one.
QString keepCopy(const QString& path, const QDateTime& now, const QString& tag) {
    const QFileInfo info(path);
    const QString copy = info.dir().filePath(info.completeBaseName() + QLatin1Char('_') + tag +
                                             QLatin1Char('_') +
                                             now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                             QStringLiteral(".json"));
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        logDiagnostic(QStringLiteral("Data file error: could not keep a copy at ") + copy);
        return {};
    }
    return copy;
}

}  // namespace

QString projectReference(const QString& backendUrl) {
    const QString host = QUrl(backendUrl).host();
    return sanitizeFileName(host.section(QLatin1Char('.'), 0, 0));
}

QString dataFileName(const QString& projectRef, const QString& legacyProjectRef) {
    const QString suffix =
        projectRef == legacyProjectRef ? QString() : QStringLiteral("_") + projectRef;
    return QStringLiteral("korvina_data_v2") + suffix + QStringLiteral(".json");
}

QString dataFilePath(const StandardDirectories& directories, const base::BuildSettings& settings) {
    const QString dir = directories.applicationSupport();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        throw AppError(QStringLiteral("Nie udało się otworzyć katalogu danych aplikacji."),
                       QStringLiteral("application support folder: ") + dir);
    return QDir(dir).filePath(
        dataFileName(projectReference(settings.backendUrl), settings.legacyProjectRef));
}

json::object dataFileToJson(const AppData& data) {
    json::object root;
    for (const DataFileKey& k : dataFileKeys()) root[k.key] = k.write(data);
    return root;
}

DataFileReadResult dataFileFromJson(const json::object& root, AppData defaults) {
    DataFileReadResult result{std::move(defaults), {}};
    // A tree parsed into an arena dies with it; JSON the data keeps must not point into it.
    const bool ownStorage = root.storage().get() == json::storage_ptr().get();
    const auto readOne = [&](const DataFileKey& k) {
        try {
            if (k.keepsJson && !ownStorage) {
                json::object copy;
                if (const json::value* v = root.if_contains(k.key))
                    copy.emplace(k.key, json::value(*v, json::storage_ptr()));
                k.read(copy, k.key, result.data, result.problems);
                return;
            }
            k.read(root, k.key, result.data, result.problems);
        } catch (const std::exception& e) {
            result.problems << keyName(k.key) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    };
    const DataFileKey* workspace = nullptr;
    for (const DataFileKey& k : dataFileKeys()) {
        if (k.key == kWorkspaceKey) {
            workspace = &k;
            continue;
        }
        readOne(k);
    }
    if (workspace) readOne(*workspace);
    return result;
}

QCoro::Task<void> loadAppStateFromDataFile(AppState& state) {
    const QString path = state.dataFile().path();
    if (!QFileInfo::exists(path)) co_return;
    QStringList problems;
    std::optional<DataFileReadResult> read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("cannot open: ") + file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            // The tree is only read here: one arena for all of it, released at once.
            json::monotonic_resource arena;
            const json::value root = base::parseJson(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                &arena);
            read = dataFileFromJson(base::asObject(root, "data file root"), state.data());
            problems << read->problems;
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
    }
    for (const QString& problem : problems)
        logDiagnostic(QStringLiteral("Data file skipped: ") + problem);
    if (!problems.isEmpty()) {
        const QString copy = keepCopy(path, state.clock().now(), QStringLiteral("nieczytelny"));
        if (!copy.isEmpty())
            logDiagnostic(QStringLiteral("Data file kept as read before any save: ") + copy);
    }
    if (read) state.replaceData(std::move(read->data));
}

QCoro::Task<void> saveAppStateToDataFile(AppState& state) {
    if (state.isDisposed()) co_return;
    // The copy shares every list with the state; later changes detach the state's side.
    SnapshotFileWriter::Serializer serialize = [snapshot = state.data()] {
        return base::serializeJson(dataFileToJson(snapshot));
    };
    QCoro::Task<void> write = state.dataFile().write(std::move(serialize));
    co_await std::move(write);
    state.notify();
}

}  // namespace korvina::core
