#include "app/core/workspace_record.h"

#include <cmath>

namespace korvina::core {

namespace {

// Whole numbers as stored, reals cut towards zero; missing or null is 0.
std::int64_t truncatedInt(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return static_cast<std::int64_t>(v->get_uint64());
    if (v->is_double() && std::isfinite(v->get_double()))
        return static_cast<std::int64_t>(std::trunc(v->get_double()));
    throw base::JsonError(std::string(key) + " is not a number");
}

}  // namespace

WorkspaceRecord WorkspaceRecord::withRevision(WorkspaceRevision revision) const {
    WorkspaceRecord copy = *this;
    copy.m_revision = revision;
    return copy;
}

WorkspaceRecord newWorkspaceRecord(QString id, QString kind, json::object data,
                                   WorkspaceRevision revision, WorkspaceGeneration generation) {
    WorkspaceRecord r;
    r.m_id = std::move(id);
    r.m_kind = std::move(kind);
    r.m_data = std::make_shared<const json::object>(std::move(data));
    r.m_revision = revision;
    r.m_generation = generation;
    return r;
}

json::object workspaceRecordToJson(const WorkspaceRecord& record) {
    return base::JsonWriter()
        .put("id", record.id())
        .put("kind", record.kind())
        .put("data", json::value(record.data()))
        .put("revision", record.revision().value)
        .put("generation", record.generation().value)
        .take();
}

WorkspaceRecord workspaceRecordFromJson(const json::object& o) {
    return newWorkspaceRecord(base::requireString(o, "id"), base::requireString(o, "kind"),
                              base::requireObject(o, "data"),
                              WorkspaceRevision{truncatedInt(o, "revision")},
                              WorkspaceGeneration{truncatedInt(o, "generation")});
}

}  // namespace korvina::core
