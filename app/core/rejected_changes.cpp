#include "app/core/rejected_changes.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/offline_operation.h"

#include <algorithm>
#include <string_view>

namespace korvina::core {
namespace {

QString textAt(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

const json::object* objectAt(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_object() ? &v->get_object() : nullptr;
}

QString orderNumberOf(const AppData& data, const QString& orderId) {
    for (const Order& o : data.orders)
        if (o.id == orderId) return o.number;
    return {};
}

QString customerNameOf(const AppData& data, const QString& id) {
    for (const Customer& c : data.customers)
        if (c.id == id) return c.name;
    return {};
}

QString powderNameOf(const AppData& data, const QString& id) {
    for (const Powder& p : data.powders)
        if (p.id == id) return p.ralColor.isEmpty() ? p.name : p.ralColor;
    return {};
}

// The kind of change per queued type and, for table changes, per table.
QString kindOf(const QString& typeName, const QString& table) {
    static const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("customers"), QStringLiteral("klienta")},
        {QStringLiteral("orders"), QStringLiteral("zlecenia")},
        {QStringLiteral("order_items"), QStringLiteral("elementu zlecenia")},
        {QStringLiteral("powders"), QStringLiteral("farby")},
        {QStringLiteral("quality_issues"), QStringLiteral("wady jakości")},
        {QStringLiteral("paint_suppliers"), QStringLiteral("dostawcy farb")},
        {QStringLiteral("workshop_suppliers"), QStringLiteral("dostawcy warsztatu")},
        {QStringLiteral("powder_purchase_orders"), QStringLiteral("zamówienia farby")},
        {QStringLiteral("applicators"), QStringLiteral("aplikatora")},
    };
    auto ofTable = [&] {
        for (const auto& [t, name] : tables)
            if (t == table) return name;
        return table;
    };
    const std::optional<OfflineOperationType> type = offlineOperationTypeFromName(typeName);
    if (!type) return QStringLiteral("Zmiana (%1)").arg(typeName);
    switch (*type) {
        case OfflineOperationType::Upsert:
            return QStringLiteral("Zapis ") + ofTable();
        case OfflineOperationType::Delete:
            return QStringLiteral("Usunięcie ") + ofTable();
        case OfflineOperationType::PatchOrder:
            return QStringLiteral("Zmiana zlecenia");
        case OfflineOperationType::CreateOrder:
            return QStringLiteral("Nowe zlecenie");
        case OfflineOperationType::RecordCoating:
            return QStringLiteral("Malowanie zlecenia");
        case OfflineOperationType::CompleteOrderPainting:
            return QStringLiteral("Zakończenie malowania");
        case OfflineOperationType::ReserveOrderPowder:
            return QStringLiteral("Rezerwacja farby");
        case OfflineOperationType::ReserveOrderPrimerPowder:
            return QStringLiteral("Rezerwacja podkładu");
        case OfflineOperationType::AdjustPowderStockOnce:
            return QStringLiteral("Zmiana stanu farby");
        case OfflineOperationType::RecordPowderPurchase:
            return QStringLiteral("Zakup farby");
        case OfflineOperationType::UploadPhoto:
            return QStringLiteral("Zdjęcie zlecenia");
    }
    return typeName;
}

// The record the change is about, by what the payload names and what the data knows of it.
QString subjectOf(const AppData& data, const QString& table, const json::object& payload) {
    const json::object* row = objectAt(payload, "data");
    if (!row) row = objectAt(payload, "order");
    const QString id = row ? textAt(*row, "id") : textAt(payload, "id");
    QString orderId = textAt(payload, "target_order_id");
    if (orderId.isEmpty()) orderId = textAt(payload, "order_id");
    if (orderId.isEmpty() && row) orderId = textAt(*row, "order_id");
    if (table == QLatin1String("customers")) {
        const QString name = row ? textAt(*row, "name") : QString();
        return name.isEmpty() ? customerNameOf(data, id) : name;
    }
    if (table == QLatin1String("powders")) return powderNameOf(data, id);
    if (table == QLatin1String("orders") || (row && objectAt(payload, "order"))) {
        const QString number = row ? textAt(*row, "order_number") : QString();
        return number.isEmpty() ? orderNumberOf(data, id) : number;
    }
    if (!orderId.isEmpty()) return orderNumberOf(data, orderId);
    const QString powderId = textAt(payload, "target_powder_id");
    if (!powderId.isEmpty()) return powderNameOf(data, powderId);
    return row ? textAt(*row, "name") : QString();
}

QCoro::Task<void> save(AppState& state) {
    QCoro::Task<void> saving = saveAppStateToDataFile(state);
    co_await std::move(saving);
}

}  // namespace

QList<RejectedChange> rejectedChanges(const AppData& data) {
    QList<RejectedChange> out;
    for (const json::object& entry : data.rejectedOperations) {
        const QString type = textAt(entry, "type");
        const json::object* payload = objectAt(entry, "payload");
        const json::object none;
        const json::object& p = payload ? *payload : none;
        const QString table = textAt(p, "table");
        QString what = kindOf(type, table);
        const QString subject = subjectOf(data, table, p);
        if (!subject.isEmpty()) what += QLatin1Char(' ') + subject;
        RejectedChange change;
        change.id = textAt(entry, "id");
        change.what = what;
        if (auto at = base::parseIsoDateTime(textAt(entry, "rejectedAt")))
            change.rejectedAt = at->toLocalTime();
        change.message = textAt(entry, "message");
        out.append(std::move(change));
    }
    return out;
}

QString rejectedChangeText(const RejectedChange& change) {
    QStringList lines{change.what};
    if (change.rejectedAt.isValid())
        lines << QStringLiteral("Odrzucono: ") +
                     change.rejectedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (!change.message.isEmpty()) lines << QStringLiteral("Powód: ") + change.message;
    return lines.join(QLatin1Char('\n'));
}

QString discardRejectedChangeQuestion(const RejectedChange& change) {
    return QStringLiteral("„%1” nie zostanie wysłana ponownie i przepadnie. Odrzucić tę zmianę?")
        .arg(change.what);
}

QCoro::Task<void> retryRejectedChange(AppState& state, QString id) {
    bool moved = false;
    state.change([&](AppData& d) {
        for (qsizetype i = 0; i < d.rejectedOperations.size(); ++i) {
            if (textAt(d.rejectedOperations[i], "id") != id) continue;
            json::object entry = d.rejectedOperations.takeAt(i);
            // Back as it was queued: the refusal and the trouble mark go.
            entry.erase("rejectedAt");
            entry.erase("message");
            entry.erase("failingSince");
            d.pendingOperations.append(std::move(entry));
            moved = true;
            return;
        }
    });
    if (!moved) co_return;
    QCoro::Task<void> saving = save(state);
    co_await std::move(saving);
}

QCoro::Task<void> discardRejectedChange(AppState& state, QString id) {
    bool removed = false;
    state.change([&](AppData& d) {
        const auto it = std::find_if(d.rejectedOperations.begin(), d.rejectedOperations.end(),
                                     [&](const json::object& e) { return textAt(e, "id") == id; });
        if (it == d.rejectedOperations.end()) return;
        d.rejectedOperations.erase(it);
        removed = true;
    });
    if (!removed) co_return;
    QCoro::Task<void> saving = save(state);
    co_await std::move(saving);
}

}  // namespace korvina::core
