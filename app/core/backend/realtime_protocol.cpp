#include "app/core/backend/realtime_protocol.h"

namespace korvina::core::backend {

namespace {

json::value optionalText(const std::optional<QString>& v) {
    return v ? json::value(base::toJsonString(*v)) : json::value(nullptr);
}

std::optional<QString> readOptionalText(const json::value& v) {
    if (v.is_string()) return base::toQString(v.get_string());
    if (v.is_int64() || v.is_uint64()) return QString::fromUtf8(base::serializeJson(v));
    return std::nullopt;
}

QString textOr(const json::object& o, std::string_view key) {
    const auto* v = base::findValue(o, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

QByteArray encodePhoenixMessage(const PhoenixMessage& m) {
    json::array a;
    a.emplace_back(optionalText(m.joinRef));
    a.emplace_back(optionalText(m.ref));
    a.emplace_back(base::toJsonString(m.topic));
    a.emplace_back(base::toJsonString(m.event));
    a.emplace_back(m.payload);
    return base::serializeJson(a);
}

std::optional<PhoenixMessage> decodePhoenixMessage(const QByteArray& text) {
    json::value v;
    try {
        v = base::parseJson(text);
    } catch (const base::JsonError&) {
        return std::nullopt;
    }
    PhoenixMessage m;
    if (v.is_array()) {
        const auto& a = v.get_array();
        if (a.size() != 5 || !a[2].is_string() || !a[3].is_string()) return std::nullopt;
        m.joinRef = readOptionalText(a[0]);
        m.ref = readOptionalText(a[1]);
        m.topic = base::toQString(a[2].get_string());
        m.event = base::toQString(a[3].get_string());
        m.payload = a[4];
        return m;
    }
    if (v.is_object()) {
        const auto& o = v.get_object();
        const auto* topic = base::findValue(o, "topic");
        const auto* event = base::findValue(o, "event");
        if (!topic || !topic->is_string() || !event || !event->is_string()) return std::nullopt;
        m.topic = base::toQString(topic->get_string());
        m.event = base::toQString(event->get_string());
        if (const auto* r = base::findValue(o, "ref")) m.ref = readOptionalText(*r);
        if (const auto* j = base::findValue(o, "join_ref")) m.joinRef = readOptionalText(*j);
        if (const auto* p = base::findValue(o, "payload")) m.payload = *p;
        return m;
    }
    return std::nullopt;
}

QUrl realtimeSocketUrl(const QUrl& baseUrl, const QString& apiKey) {
    QUrl url = baseUrl;
    url.setScheme(baseUrl.scheme() == QStringLiteral("https") ? QStringLiteral("wss")
                                                              : QStringLiteral("ws"));
    QString path = baseUrl.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/realtime/v1/websocket"));
    url.setQuery(QStringLiteral("apikey=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)) +
                 QStringLiteral("&vsn=2.0.0"));
    url.setFragment(QString());
    return url;
}

json::object realtimeJoinPayload(const QList<PostgresChangesFilter>& filters,
                                 const QString& accessToken) {
    json::array changes;
    for (const auto& f : filters) {
        json::object c;
        c["event"] = base::toJsonString(f.event);
        c["schema"] = base::toJsonString(f.schema);
        if (!f.table.isEmpty()) c["table"] = base::toJsonString(f.table);
        if (!f.filter.isEmpty()) c["filter"] = base::toJsonString(f.filter);
        changes.emplace_back(std::move(c));
    }
    json::object config;
    config["broadcast"] = json::object{{"ack", false}, {"self", false}};
    config["presence"] = json::object{{"key", ""}, {"enabled", false}};
    config["private"] = false;
    config["postgres_changes"] = std::move(changes);
    json::object payload;
    payload["config"] = std::move(config);
    payload["access_token"] = base::toJsonString(accessToken);
    return payload;
}

bool joinReplyMatches(const QList<PostgresChangesFilter>& filters, const json::value& response,
                      QList<std::int64_t>& ids) {
    ids.clear();
    if (!response.is_object()) return filters.isEmpty() || response.is_null();
    const auto* list = base::findValue(response.get_object(), "postgres_changes");
    if (!list) return true;  // nothing echoed: subscribed as asked
    if (!list->is_array() || list->get_array().size() != static_cast<std::size_t>(filters.size()))
        return false;
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const auto& entry = list->get_array()[static_cast<std::size_t>(i)];
        if (!entry.is_object()) return false;
        const auto& o = entry.get_object();
        const auto& f = filters[i];
        if (textOr(o, "event") != f.event || textOr(o, "schema") != f.schema ||
            textOr(o, "table") != f.table || textOr(o, "filter") != f.filter) {
            return false;
        }
        const auto* id = base::findValue(o, "id");
        if (!id || !(id->is_int64() || id->is_uint64())) return false;
        ids.append(id->is_int64() ? id->as_int64() : static_cast<std::int64_t>(id->as_uint64()));
    }
    return true;
}

std::optional<PostgresChange> readPostgresChange(const json::value& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto& p = payload.get_object();
    const auto* data = base::findValue(p, "data");
    if (!data || !data->is_object()) return std::nullopt;
    const auto& d = data->get_object();
    PostgresChange c;
    c.schema = textOr(d, "schema");
    c.table = textOr(d, "table");
    c.type = textOr(d, "type").toUpper();
    c.commitTimestamp = textOr(d, "commit_timestamp");
    if (const auto* r = base::findValue(d, "record"); r && r->is_object())
        c.record = r->get_object();
    if (const auto* r = base::findValue(d, "old_record"); r && r->is_object())
        c.oldRecord = r->get_object();
    if (const auto* e = base::findValue(d, "errors")) c.errors = *e;
    if (const auto* ids = base::findValue(p, "ids"); ids && ids->is_array()) {
        for (const auto& id : ids->get_array()) {
            if (id.is_int64()) c.ids.append(id.as_int64());
            if (id.is_uint64()) c.ids.append(static_cast<std::int64_t>(id.as_uint64()));
        }
    }
    if (c.type.isEmpty()) return std::nullopt;
    return c;
}

}  // namespace korvina::core::backend
