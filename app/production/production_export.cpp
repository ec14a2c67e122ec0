#include "app/production/production_export.h"

#include "app/base/csv_cells.h"
#include "app/platform/app_error.h"
#include "app/production/record_kinds.h"

namespace korvina::production {

namespace {

// A number cell: 0 when the key is absent or none; another type is refused.
QString numberCell(const core::WorkspaceRecord& r, const char* key) {
    const json::value* v = base::findValue(r.data(), key);
    if (!v) return exportNumberText(0);
    if (v->is_int64()) return exportNumberText(static_cast<double>(v->get_int64()));
    if (v->is_uint64()) return exportNumberText(static_cast<double>(v->get_uint64()));
    if (v->is_double()) return exportNumberText(v->get_double());
    throw AppError(message::invalidValue(QString::fromLatin1(key)));
}

}  // namespace

QString csvCellWithFormulaGuard(const QString& value) {
    return base::guardedCsvCell(value, base::FormulaLead::FirstCharacter);
}

QString exportNumberText(double value) {
    return base::shortestDecimalText(value);
}

QString exportBatchesCsv(const ProductionRecordContext& c) {
    static const QStringList header = {
        "Partia",          "Zlecenie", "Stanowisko",   "Etap",  "Sztuki",   "Termin", "Plan minut",
        "Wykonanie minut", "Plan kg",  "Wykonanie kg", "Dobre", "Poprawki", "Braki",  "Wydane"};
    const auto row = [](const QStringList& cells) {
        QStringList out;
        for (const QString& cell : cells) out << csvCellWithFormulaGuard(cell);
        return out.join(QLatin1Char(';'));
    };
    QStringList rows{row(header)};
    for (const core::WorkspaceRecord& b : productionRecordsOfKind(c, kind::batch)) {
        const auto t = [&](const char* key) {
            return productionRecordText(b, QString::fromLatin1(key));
        };
        QString order;
        if (c.orders)
            for (const core::Order& o : *c.orders)
                if (o.id == t("orderId")) {
                    order = o.number;
                    break;
                }
        const core::WorkspaceRecord* station = productionRecordById(c, t("resourceId"));
        const QString status = t("status");
        rows << row(
            {t("code"), order,
             station ? productionRecordText(*station, QStringLiteral("name")) : QString(),
             hasChoice(batchStages(), status) ? choiceLabel(batchStages(), status) : QString(),
             numberCell(b, "quantity"), t("plannedStart"), numberCell(b, "plannedMinutes"),
             numberCell(b, "actualMinutes"), numberCell(b, "plannedPowderKg"),
             numberCell(b, "actualPowderKg"), numberCell(b, "goodQty"), numberCell(b, "reworkQty"),
             numberCell(b, "scrapQty"), numberCell(b, "releasedQty")});
    }
    return QChar(0xFEFF) + rows.join(QStringLiteral("\r\n"));
}

QString exportProductionJson(const ProductionRecordContext& c, const QDateTime& now) {
    json::array records;
    if (c.access.canRead() && c.records)
        for (const core::WorkspaceRecord& r : *c.records) {
            if (r.kind() == kind::cost && !c.access.canSeeCosts()) continue;
            records.push_back(core::workspaceRecordToJson(r));
        }
    json::object root;
    root["companyId"] =
        c.companyId.isEmpty() ? json::value(nullptr) : json::value(base::toJsonString(c.companyId));
    root["exportedAt"] = base::toJsonString(now.toUTC().toString(Qt::ISODateWithMs));
    root["records"] = std::move(records);
    return QString::fromUtf8(base::serializeJson(root));
}

QString exportFileName(const QDateTime& now, const QString& format) {
    return QStringLiteral("Korvina-produkcja-") + QString::number(now.toMSecsSinceEpoch()) +
           QLatin1Char('.') + format;
}

}  // namespace korvina::production
