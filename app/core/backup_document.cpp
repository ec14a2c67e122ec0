#include "app/core/backup_document.h"

#include "app/core/file_names.h"

#include <QDir>

namespace korvina::core {

namespace {

const QString kAutomaticPrefix = QStringLiteral("kopia_automatyczna_");
const QString kPreRestorePrefix = QStringLiteral("kopia_automatyczna_przed_przywroceniem_");

template <typename T, typename Writer>
json::array arrayOf(const RecordList<T>& records, Writer write) {
    json::array out;
    out.reserve(static_cast<std::size_t>(records.size()));
    for (const T& record : records) out.emplace_back(write(record));
    return out;
}

QString microsecondsSinceEpoch(const QDateTime& now) {
    return QString::number(now.toMSecsSinceEpoch() * 1000);
}

}  // namespace

BackupContents backupContentsOf(const AppData& data) {
    return BackupContents{data.company.companyId, data.customers,   data.orders,
                          data.powders,           data.applicators, data.coatingRecords};
}

json::object buildBackupDocument(const BackupContents& contents, const QDateTime& createdAt) {
    base::JsonWriter w;
    w.put("format", kBackupFormat)
        .put("version", kBackupVersion)
        .put("companyId", contents.companyId)
        .put("scope", "application-json")
        .put("includesFiles", false)
        .put("createdAt", base::formatIsoDateTime(createdAt))
        .put("customers", json::value(arrayOf(contents.customers, customerToJson)))
        .put("orders", json::value(arrayOf(contents.orders, orderToJson)))
        .put("powders", json::value(arrayOf(contents.powders, powderToJson)))
        .put("applicators", json::value(arrayOf(contents.applicators, applicatorToJson)))
        .put("coatingRecords", json::value(arrayOf(contents.coatingRecords, coatingRecordToJson)));
    return w.take();
}

QString backupCompanyName(const std::optional<QString>& companyId) {
    return sanitizeFileName(companyId.value_or(QStringLiteral("local")));
}

QString manualBackupFileName(const std::optional<QString>& companyId, const QDateTime& now) {
    return QStringLiteral("kopia_") + backupCompanyName(companyId) + u'_' +
           microsecondsSinceEpoch(now) + QStringLiteral(".json");
}

QString automaticBackupFolder(const QString& privateDirectory,
                              const std::optional<QString>& companyId) {
    return QDir(privateDirectory)
        .filePath(QStringLiteral("Kopie automatyczne/") + backupCompanyName(companyId));
}

QString dailyBackupFileName(const QDate& day) {
    return kAutomaticPrefix + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".json");
}

QString preRestoreBackupFileName(const QDateTime& now) {
    return kPreRestorePrefix + microsecondsSinceEpoch(now) + QStringLiteral(".json");
}

bool isPreRestoreBackupFileName(const QString& name) {
    return name.startsWith(kPreRestorePrefix, Qt::CaseInsensitive);
}

}  // namespace korvina::core
