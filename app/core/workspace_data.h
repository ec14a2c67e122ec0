#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::core {

// Records by id in insertion order; a new id goes to the end. Copy-on-write, so the data
// file's snapshot of it is cheap.
class WorkspaceRecords {
public:
    [[nodiscard]] const WorkspaceRecord* find(const QString& id) const;
    // Replaces the record of the same id in place, or appends it.
    void put(WorkspaceRecord record);
    void clear();
    [[nodiscard]] qsizetype size() const { return m_list.size(); }
    [[nodiscard]] bool isEmpty() const { return m_list.isEmpty(); }
    [[nodiscard]] const QList<WorkspaceRecord>& list() const { return m_list; }
    [[nodiscard]] auto begin() const { return m_list.cbegin(); }
    [[nodiscard]] auto end() const { return m_list.cend(); }

    friend bool operator==(const WorkspaceRecords& a, const WorkspaceRecords& b) {
        return a.m_list == b.m_list;
    }

private:
    QList<WorkspaceRecord> m_list;
    QHash<QString, qsizetype> m_index;
};

// The request being sent: kept until the backend has answered it, also across a restart, so
// that a repeat carries the same request id and the same changes.
struct WorkspaceFlight {
    QString requestId;
    json::array changes;
    friend bool operator==(const WorkspaceFlight&, const WorkspaceFlight&) = default;
};

// What the data file keeps of the production workspace.
struct WorkspaceData {
    std::optional<QString> company;
    std::optional<QString> user;
    WorkspaceRecords records;
    // Ids changed locally and not yet accepted, in the order they were first changed, each once.
    QStringList pending;
    std::optional<WorkspaceFlight> flight;
    bool readable = false;
    bool editable = false;
    friend bool operator==(const WorkspaceData&, const WorkspaceData&) = default;
};

// {company, user, records, pending, flight, readable, editable}
[[nodiscard]] json::object workspaceToJson(const WorkspaceData& data);
// The reverse. Each record is read on its own: one that cannot be read is skipped and named in
// `problems`, and so is a pending id without a record (nothing could be sent for it) and a
// flight without a request id or changes (its records stay pending, so nothing is lost).
// `readable` and `editable` are true only when stored as exactly true.
[[nodiscard]] WorkspaceData restoreWorkspaceFromJson(const json::object& o,
                                                     QStringList* problems = nullptr);
// The record's JSON plus `expected_revision`, the revision it rests on. Throws JsonError when
// the id has no record.
[[nodiscard]] json::object pendingRecordWithExpectedRevision(const WorkspaceData& data,
                                                             const QString& id);

}  // namespace korvina::core
