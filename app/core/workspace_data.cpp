#include "app/core/workspace_data.h"

namespace korvina::core {

namespace {

std::optional<QString> textOrNone(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    if (v && v->is_string()) return base::toQString(v->get_string());
    return std::nullopt;
}

json::value textOrNull(const std::optional<QString>& v) {
    return v ? json::value(base::toJsonString(*v)) : json::value(nullptr);
}

bool exactlyTrue(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v && v->is_bool() && v->get_bool();
}

void note(QStringList* problems, const QString& line) {
    if (problems) *problems << QStringLiteral("productionWorkspace.") + line;
}

}  // namespace

const WorkspaceRecord* WorkspaceRecords::find(const QString& id) const {
    const auto it = m_index.constFind(id);
    return it == m_index.cend() ? nullptr : &m_list[*it];
}

void WorkspaceRecords::put(WorkspaceRecord record) {
    const auto it = m_index.constFind(record.id());
    if (it != m_index.cend()) {
        m_list[*it] = std::move(record);
        return;
    }
    m_index.insert(record.id(), m_list.size());
    m_list.append(std::move(record));
}

void WorkspaceRecords::clear() {
    m_list.clear();
    m_index.clear();
}

json::object workspaceToJson(const WorkspaceData& data) {
    json::array records;
    records.reserve(static_cast<std::size_t>(data.records.size()));
    for (const WorkspaceRecord& r : data.records) records.emplace_back(workspaceRecordToJson(r));
    json::array pending;
    for (const QString& id : data.pending) pending.emplace_back(base::toJsonString(id));
    json::value flight = nullptr;
    if (data.flight) {
        flight = base::JsonWriter()
                     .put("request_id", data.flight->requestId)
                     .put("changes", json::value(data.flight->changes))
                     .take();
    }
    return base::JsonWriter()
        .put("company", textOrNull(data.company))
        .put("user", textOrNull(data.user))
        .put("records", json::value(std::move(records)))
        .put("pending", json::value(std::move(pending)))
        .put("flight", std::move(flight))
        .put("readable", data.readable)
        .put("editable", data.editable)
        .take();
}

WorkspaceData restoreWorkspaceFromJson(const json::object& o, QStringList* problems) {
    WorkspaceData data;
    data.company = textOrNone(o, "company");
    data.user = textOrNone(o, "user");
    if (const json::value* v = base::findValue(o, "records"); v && v->is_array()) {
        std::size_t index = 0;
        for (const json::value& item : v->get_array()) {
            try {
                data.records.put(workspaceRecordFromJson(base::asObject(item, "record")));
            } catch (const std::exception& e) {
                note(problems,
                     QStringLiteral("records[%1]: %2").arg(index).arg(QString::fromUtf8(e.what())));
            }
            ++index;
        }
    }
    if (const json::value* v = base::findValue(o, "pending"); v && v->is_array()) {
        for (const json::value& item : v->get_array()) {
            if (!item.is_string()) continue;
            const QString id = base::toQString(item.get_string());
            if (!data.records.find(id)) {
                note(problems, QStringLiteral("pending: no record for ") + id);
                continue;
            }
            if (!data.pending.contains(id)) data.pending << id;
        }
    }
    if (const json::value* v = base::findValue(o, "flight"); v && v->is_object()) {
        const json::object& f = v->get_object();
        const json::value* request = base::findValue(f, "request_id");
        const json::value* changes = base::findValue(f, "changes");
        if (request && request->is_string() && changes && changes->is_array())
            data.flight =
                WorkspaceFlight{base::toQString(request->get_string()), changes->get_array()};
        else
            note(problems, QStringLiteral("flight: no request id or changes"));
    }
    data.readable = exactlyTrue(o, "readable");
    data.editable = exactlyTrue(o, "editable");
    return data;
}

json::object pendingRecordWithExpectedRevision(const WorkspaceData& data, const QString& id) {
    const WorkspaceRecord* record = data.records.find(id);
    if (!record) throw base::JsonError("no production record " + id.toStdString());
    json::object change = workspaceRecordToJson(*record);
    change["expected_revision"] = record->revision().value;
    return change;
}

}  // namespace korvina::core
