#pragma once

#include "app/base/json.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace korvina::core {

// The backend's revision a local copy rests on (0: never accepted) and the count of local
// edits (1 for a new record). Distinct types, so that the two can never be swapped silently.
struct WorkspaceRevision {
    std::int64_t value = 0;
    friend bool operator==(WorkspaceRevision, WorkspaceRevision) = default;
};
struct WorkspaceGeneration {
    std::int64_t value = 0;
    friend bool operator==(WorkspaceGeneration, WorkspaceGeneration) = default;
};

// One production record. Immutable: a change makes a new record.
class WorkspaceRecord {
public:
    [[nodiscard]] const QString& id() const { return m_id; }
    [[nodiscard]] const QString& kind() const { return m_kind; }
    [[nodiscard]] const json::object& data() const { return *m_data; }
    [[nodiscard]] WorkspaceRevision revision() const { return m_revision; }
    [[nodiscard]] WorkspaceGeneration generation() const { return m_generation; }

    // The same record resting on another backend revision.
    [[nodiscard]] WorkspaceRecord withRevision(WorkspaceRevision revision) const;

    friend bool operator==(const WorkspaceRecord& a, const WorkspaceRecord& b) {
        return a.m_id == b.m_id && a.m_kind == b.m_kind && *a.m_data == *b.m_data &&
               a.m_revision == b.m_revision && a.m_generation == b.m_generation;
    }

private:
    friend WorkspaceRecord newWorkspaceRecord(QString, QString, json::object, WorkspaceRevision,
                                              WorkspaceGeneration);
    WorkspaceRecord() = default;

    QString m_id;
    QString m_kind;
    std::shared_ptr<const json::object> m_data;
    WorkspaceRevision m_revision;
    WorkspaceGeneration m_generation;
};

[[nodiscard]] WorkspaceRecord newWorkspaceRecord(QString id, QString kind, json::object data,
                                                 WorkspaceRevision revision,
                                                 WorkspaceGeneration generation);

// {id, kind, data, revision, generation}
[[nodiscard]] json::object workspaceRecordToJson(const WorkspaceRecord& record);
// `id`, `kind` (texts) and `data` (an object) required; `revision` and `generation` 0 when
// missing or null, reals truncated. Throws JsonError.
[[nodiscard]] WorkspaceRecord workspaceRecordFromJson(const json::object& o);

}  // namespace korvina::core
