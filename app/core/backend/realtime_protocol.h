#pragma once

#include "app/base/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace korvina::core::backend {

// One message of the realtime service's channel protocol (Phoenix, serializer 2.0.0:
// [join_ref, ref, topic, event, payload]).
struct PhoenixMessage {
    std::optional<QString> joinRef;
    std::optional<QString> ref;
    QString topic;
    QString event;
    json::value payload = json::object();
};

[[nodiscard]] QByteArray encodePhoenixMessage(const PhoenixMessage& message);
// Reads the array form, and the object form of serializer 1.0.0; nothing for anything else.
[[nodiscard]] std::optional<PhoenixMessage> decodePhoenixMessage(const QByteArray& text);

// ws(s)://<host>[/prefix]/realtime/v1/websocket?apikey=<key>&vsn=2.0.0
[[nodiscard]] QUrl realtimeSocketUrl(const QUrl& baseUrl, const QString& apiKey);

// One postgres_changes subscription of a channel. `filter` is "<column>=<op>.<value>"
// (e.g. "company_id=eq.<id>"); `table` and `filter` are left out of the join when empty.
struct PostgresChangesFilter {
    QString event = QStringLiteral("*");  // "*", "INSERT", "UPDATE" or "DELETE"
    QString schema = QStringLiteral("public");
    QString table;
    QString filter;
};

// The phx_join payload for these subscriptions, authorised with `accessToken`.
[[nodiscard]] json::object realtimeJoinPayload(const QList<PostgresChangesFilter>& filters,
                                               const QString& accessToken);

// True when the join reply's `postgres_changes` list echoes `filters` in order (event, schema,
// table, filter equal; empty and missing count as equal). Fills `ids` with the service's ids.
[[nodiscard]] bool joinReplyMatches(const QList<PostgresChangesFilter>& filters,
                                    const json::value& response, QList<std::int64_t>& ids);

// A change the service reports for a subscription.
struct PostgresChange {
    QString schema;
    QString table;
    QString type;  // "INSERT", "UPDATE" or "DELETE"
    QString commitTimestamp;
    json::object record;      // empty for DELETE
    json::object oldRecord;   // empty for INSERT; only the key unless the table keeps full rows
    json::value errors;       // null or a list of texts
    QList<std::int64_t> ids;  // the subscriptions it matched
};

// Reads a postgres_changes payload {ids, data:{...}}; nothing for another shape.
[[nodiscard]] std::optional<PostgresChange> readPostgresChange(const json::value& payload);

}  // namespace korvina::core::backend
