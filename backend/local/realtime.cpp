#include "realtime.h"

#include <QHash>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

const QString kSocketPath = QStringLiteral("/realtime/v1/websocket");
constexpr auto kChannel = "korvina_realtime";

QString text(const json::value* v) {
    return v && v->is_string() ? QString::fromUtf8(v->as_string().c_str()) : QString();
}

std::optional<QString> optionalText(const json::value& v) {
    if (v.is_string()) return QString::fromUtf8(v.as_string().c_str());
    if (v.is_int64()) return QString::number(v.as_int64());
    return std::nullopt;
}

json::value jsonText(const std::optional<QString>& v) {
    if (!v) return nullptr;
    return json::string(v->toStdString());
}

json::value parsedOr(const QByteArray& text, json::value fallback) {
    if (text.isEmpty()) return fallback;
    auto parsed = parseJsonBody(text);
    return parsed ? *parsed : fallback;
}

// The values of "in.(a,b,"c,d")": separated by commas outside double quotes.
json::array splitList(const QString& list) {
    json::array out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < list.size()) {
            current += list[++i];
        } else if (c == ',' && !quoted) {
            out.emplace_back(current.toStdString());
            current.clear();
        } else {
            current += c;
        }
    }
    out.emplace_back(current.toStdString());
    return out;
}

QByteArray sqlOperator(const QString& op) {
    if (op == "eq") return "=";
    if (op == "neq") return "<>";
    if (op == "lt") return "<";
    if (op == "lte") return "<=";
    if (op == "gt") return ">";
    if (op == "gte") return ">=";
    return {};
}

}  // namespace

struct RealtimeHub::Change {
    QString schema;
    QString table;
    QString type;
    QByteArray record;     // new row (INSERT, UPDATE)
    QByteArray oldRecord;  // whole old row (UPDATE, DELETE), for filters and row checks
    QByteArray oldKey;     // what subscribers get as old_record
    QByteArray columns;
    QString commitTimestamp;
};

RealtimeHub::RealtimeHub(ServerContext& ctx) : m_ctx(ctx) {
    m_reader = std::make_unique<PgConnection>(m_ctx.config.apiConnInfo);
    listen();
}

RealtimeHub::~RealtimeHub() {
    for (auto& client : m_clients) {
        QObject::disconnect(client->socket, nullptr, this, nullptr);
        client->socket->abort();
        client->socket->deleteLater();
    }
}

// Listens for the capture triggers' NOTIFY on a connection of its own. Changes stored while
// nobody listened have no subscriber to go to and are dropped.
void RealtimeHub::listen() {
    m_notifier.reset();
    try {
        m_listener = std::make_unique<PgConnection>(m_ctx.config.adminConnInfo);
        m_listener->exec(QByteArray("listen ") + kChannel);
        m_listener->exec("delete from realtime.changes");
    } catch (const PgError& e) {
        qWarning("realtime: cannot listen for changes: %s; retrying", e.message.constData());
        m_listener.reset();
        QTimer::singleShot(1000, this, &RealtimeHub::listen);
        return;
    }
    m_notifier =
        std::make_unique<QSocketNotifier>(PQsocket(m_listener->raw()), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &RealtimeHub::onNotified);
}

void RealtimeHub::onNotified() {
    PGconn* conn = m_listener->raw();
    if (!PQconsumeInput(conn)) {
        qWarning("realtime: lost the database connection; listening again");
        QTimer::singleShot(0, this, &RealtimeHub::listen);
        m_notifier->setEnabled(false);
        return;
    }
    bool woken = false;
    while (PGnotify* n = PQnotifies(conn)) {
        woken = true;
        PQfreemem(n);
    }
    if (!woken) return;
    // Notifications may be merged or arrive during our own statements, so the queue itself is
    // read until it is empty.
    try {
        for (;;) {
            const auto rows = m_listener->exec(
                "select id, schema_name, table_name, type, record::text, old_record::text, "
                "old_key::text, columns::text, to_char(commit_timestamp at time zone 'UTC', "
                "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') from realtime.changes order by id limit 200");
            if (rows.rows() == 0) break;
            for (int r = 0; r < rows.rows(); ++r) {
                Change change{rows.text(r, 1),  rows.text(r, 2),  rows.text(r, 3),
                              rows.value(r, 4), rows.value(r, 5), rows.value(r, 6),
                              rows.value(r, 7), rows.text(r, 8)};
                deliver(change);
            }
            m_listener->exec("delete from realtime.changes where id <= $1::bigint",
                             {rows.value(rows.rows() - 1, 0)});
        }
        while (PGnotify* n = PQnotifies(conn)) PQfreemem(n);
    } catch (const PgError& e) {
        qWarning("realtime: cannot read changes: %s", e.message.constData());
    }
}

std::optional<HttpResponse> RealtimeHub::refusal(const HttpRequest& request) const {
    auto refuse = [](int status, const char* error) {
        return HttpResponse::json(status, R"({"error":")" + QByteArray(error) + R"("})");
    };
    if (request.path != kSocketPath) return refuse(404, "Not found");
    if (request.header("upgrade").toLower() != "websocket") {
        return refuse(400, "Expected a websocket upgrade");
    }
    // The gateway in front of the service checks the key first.
    if (auto refused = apiKeyRefusal(m_ctx.signer, request, ServerContext::now())) return refused;
    const QString vsn = request.queryValue("vsn");
    if (!vsn.isEmpty() && vsn != "1.0.0" && vsn != "2.0.0") {
        return refuse(403, "Unsupported serializer version");
    }
    return std::nullopt;
}

// The handshake passed refusal(); the socket is served until it closes.
void RealtimeHub::accept(std::unique_ptr<QWebSocket> owned) {
    QWebSocket* socket = owned.release();
    socket->setParent(this);
    const QUrlQuery query(socket->requestUrl());
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->arrays = query.queryItemValue("vsn") == "2.0.0";
    client->apiKey = query.queryItemValue("apikey", QUrl::FullyDecoded).toUtf8();
    if (client->apiKey.isEmpty()) {
        client->apiKey = socket->request().rawHeader("apikey");
    }
    Client* raw = client.get();
    m_clients.push_back(std::move(client));
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, raw](const QString& text) { onText(*raw, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
}

void RealtimeHub::onDisconnected(QWebSocket* socket) {
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [socket](const auto& c) { return c->socket == socket; });
    if (it == m_clients.end()) return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    m_clients.erase(it);
}

void RealtimeHub::onText(Client& client, const QString& frame) {
    const auto parsed = parseJsonBody(frame.toUtf8());
    if (!parsed) return;
    Message m;
    if (parsed->is_array() && parsed->as_array().size() == 5) {
        const auto& a = parsed->as_array();
        m.joinRef = optionalText(a[0]);
        m.ref = optionalText(a[1]);
        m.topic = text(&a[2]);
        m.event = text(&a[3]);
        if (a[4].is_object()) m.payload = a[4].as_object();
    } else if (parsed->is_object()) {
        const auto& o = parsed->as_object();
        if (const auto* v = o.if_contains("join_ref")) m.joinRef = optionalText(*v);
        if (const auto* v = o.if_contains("ref")) m.ref = optionalText(*v);
        m.topic = text(o.if_contains("topic"));
        m.event = text(o.if_contains("event"));
        if (const auto* p = o.if_contains("payload"); p && p->is_object())
            m.payload = p->as_object();
    } else {
        return;
    }
    if (m.topic == "phoenix") {
        if (m.event == "heartbeat") reply(client, m, true, {});
        return;
    }
    if (m.event == "phx_join") {
        try {
            join(client, m);
        } catch (const PgError& e) {
            qWarning("realtime: join failed: %s", e.message.constData());
            reply(client, m, false, {{"reason", "internal database error"}});
        }
        return;
    }
    const auto it = std::find_if(client.channels.begin(), client.channels.end(),
                                 [&m](const Channel& c) { return c.topic == m.topic; });
    if (it == client.channels.end()) {
        reply(client, m, false, {{"reason", "unmatched topic"}});
        return;
    }
    if (m.event == "phx_leave") {
        Message answer = m;
        answer.joinRef = it->joinRef;
        client.channels.erase(it);
        reply(client, answer, true, {});
    } else if (m.event == "access_token") {
        updateToken(client, *it, m);
    }
    // Other events (broadcast, presence) are not used by the program and are ignored.
}

std::optional<Caller> RealtimeHub::verify(const QByteArray& token, long long& expiresAt,
                                          QString& error) const {
    const auto result = callerFromToken(m_ctx.signer, token, ServerContext::now());
    if (!result.caller) {
        error = result.failure == CallerFailure::ExpiredToken
                    ? QStringLiteral("InvalidJWTToken: Token has expired")
                    : QStringLiteral("InvalidJWTToken: Invalid token");
        return std::nullopt;
    }
    const auto claims = parseJsonBody(result.caller->claimsJson);
    const json::value* exp =
        claims && claims->is_object() ? claims->as_object().if_contains("exp") : nullptr;
    if (!exp || !exp->is_number()) {
        error = QStringLiteral("Fields `role` and `exp` are required in JWT");
        return std::nullopt;
    }
    expiresAt =
        exp->is_int64() ? exp->as_int64() : static_cast<long long>(exp->to_number<double>());
    return result.caller;
}

std::optional<RealtimeHub::Subscription> RealtimeHub::readSubscription(const json::object& params,
                                                                       QString& error) {
    Subscription sub;
    sub.event = text(params.if_contains("event")).toUpper();
    if (sub.event != "*" && sub.event != "INSERT" && sub.event != "UPDATE" &&
        sub.event != "DELETE") {
        error = QStringLiteral("invalid event: %1").arg(sub.event);
        return std::nullopt;
    }
    sub.schema = text(params.if_contains("schema"));
    if (sub.schema.isEmpty()) sub.schema = QStringLiteral("public");
    sub.table = text(params.if_contains("table"));
    if (sub.table == "*") sub.table.clear();
    const QString filter = text(params.if_contains("filter"));
    if (!sub.table.isEmpty()) {
        const auto found = m_reader->exec(
            "select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname = $1 and c.relname = $2 and c.relkind in ('r', 'p')",
            {sub.schema.toUtf8(), sub.table.toUtf8()});
        if (found.rows() == 0) {
            error = QStringLiteral("table not found: %1.%2").arg(sub.schema, sub.table);
            return std::nullopt;
        }
    }
    if (!filter.isEmpty()) {
        // "<column>=<op>.<value>", one condition, as the service accepts it.
        const auto eq = filter.indexOf('=');
        const auto dot = filter.indexOf('.', eq + 1);
        if (sub.table.isEmpty() || eq <= 0 || dot < 0) {
            error = QStringLiteral("invalid filter: %1").arg(filter);
            return std::nullopt;
        }
        Filter f;
        f.column = filter.left(eq);
        f.op = filter.mid(eq + 1, dot - eq - 1);
        const QString value = filter.mid(dot + 1);
        if (f.op == "in") {
            if (!value.startsWith('(') || !value.endsWith(')')) {
                error = QStringLiteral("invalid filter: %1").arg(filter);
                return std::nullopt;
            }
            f.values = splitList(value.mid(1, value.size() - 2));
        } else if (!sqlOperator(f.op).isEmpty()) {
            f.values.emplace_back(value.toStdString());
        } else {
            error = QStringLiteral("invalid filter operator: %1").arg(f.op);
            return std::nullopt;
        }
        const auto column = m_reader->exec(
            "select format_type(a.atttypid, a.atttypmod) from pg_attribute a "
            "where a.attrelid = format('%I.%I', $1::text, $2::text)::regclass "
            "and a.attname = $3 and a.attnum > 0 and not a.attisdropped",
            {sub.schema.toUtf8(), sub.table.toUtf8(), f.column.toUtf8()});
        if (column.rows() == 0) {
            error = QStringLiteral("invalid column for filter %1").arg(f.column);
            return std::nullopt;
        }
        f.columnType = column.text(0, 0);
        try {
            // Every value must read as the column's type, or no row could ever match.
            m_reader->exec("select array(select jsonb_array_elements_text($1::jsonb)::" +
                               f.columnType.toUtf8() + ")",
                           {PgParam(localbackend::serialize(json::value(f.values)))});
        } catch (const PgError&) {
            error = QStringLiteral("invalid filter value: %1").arg(filter);
            return std::nullopt;
        }
        sub.filter = std::move(f);
    }
    const QByteArray identity = localbackend::serialize(json::value(params));
    sub.id = qHash(identity, 0) & 0x7fffffff;
    return sub;
}

void RealtimeHub::join(Client& client, const Message& m) {
    const json::object* config = nullptr;
    if (const auto* c = m.payload.if_contains("config"); c && c->is_object())
        config = &c->as_object();
    QByteArray token = text(m.payload.if_contains("access_token")).toUtf8();
    if (token.isEmpty()) token = client.apiKey;

    QString error;
    Channel channel;
    channel.topic = m.topic;
    channel.joinRef = m.joinRef ? m.joinRef : m.ref;
    const auto caller = verify(token, channel.expiresAt, error);
    json::array echoed;
    if (caller) {
        channel.caller = *caller;
        const json::value* list = config ? config->if_contains("postgres_changes") : nullptr;
        if (list && list->is_array()) {
            for (const auto& entry : list->as_array()) {
                if (!entry.is_object()) {
                    error = QStringLiteral("invalid postgres_changes entry");
                    break;
                }
                auto sub = readSubscription(entry.as_object(), error);
                if (!sub) break;
                json::object echo = entry.as_object();
                echo["id"] = sub->id;
                echoed.push_back(std::move(echo));
                channel.subscriptions.push_back(std::move(*sub));
            }
        }
    }
    // A new join of a joined topic replaces the old channel, as Phoenix does.
    std::erase_if(client.channels, [&m](const Channel& c) { return c.topic == m.topic; });
    Message answer = m;
    answer.joinRef = channel.joinRef;
    if (!error.isEmpty()) {
        reply(client, answer, false, {{"reason", error.toStdString()}});
        return;
    }
    const QString name = m.topic.startsWith("realtime:") ? m.topic.mid(9) : m.topic;
    const auto joinRef = channel.joinRef;
    const bool listensToChanges = !channel.subscriptions.empty();
    client.channels.push_back(std::move(channel));
    reply(client, answer, true, {{"postgres_changes", std::move(echoed)}});
    if (listensToChanges) {
        push(client, joinRef, m.topic, QStringLiteral("system"),
             {{"extension", "postgres_changes"},
              {"status", "ok"},
              {"message", "Subscribed to PostgreSQL"},
              {"channel", name.toStdString()}});
    }
}

void RealtimeHub::updateToken(Client& client, Channel& channel, const Message& m) {
    const QByteArray token = text(m.payload.if_contains("access_token")).toUtf8();
    QString error;
    long long expiresAt = 0;
    const auto caller = verify(token, expiresAt, error);
    if (!caller) {
        shutDown(client, channel.topic, error);
        return;
    }
    channel.caller = *caller;
    channel.expiresAt = expiresAt;
}

// Ends a channel the way the service does: a system error, then phx_close.
void RealtimeHub::shutDown(Client& client, const QString& topic, const QString& reason) {
    const auto it = std::find_if(client.channels.begin(), client.channels.end(),
                                 [&topic](const Channel& c) { return c.topic == topic; });
    if (it == client.channels.end()) return;
    const auto joinRef = it->joinRef;
    client.channels.erase(it);
    push(client, joinRef, topic, QStringLiteral("system"),
         {{"extension", "system"}, {"status", "error"}, {"message", reason.toStdString()}});
    push(client, joinRef, topic, QStringLiteral("phx_close"), {});
}

void RealtimeHub::reply(Client& client, const Message& to, bool ok, json::object response) {
    json::object payload{{"status", ok ? "ok" : "error"}, {"response", std::move(response)}};
    if (client.arrays) {
        json::array frame{jsonText(to.joinRef), jsonText(to.ref),
                          json::string(to.topic.toStdString()), "phx_reply", std::move(payload)};
        client.socket->sendTextMessage(QString::fromUtf8(localbackend::serialize(frame)));
    } else {
        json::object frame{{"topic", to.topic.toStdString()},
                           {"event", "phx_reply"},
                           {"payload", std::move(payload)},
                           {"ref", jsonText(to.ref)}};
        client.socket->sendTextMessage(QString::fromUtf8(localbackend::serialize(frame)));
    }
}

void RealtimeHub::push(Client& client, const std::optional<QString>& joinRef, const QString& topic,
                       const QString& event, json::object payload) {
    if (client.arrays) {
        json::array frame{jsonText(joinRef), nullptr, json::string(topic.toStdString()),
                          json::string(event.toStdString()), std::move(payload)};
        client.socket->sendTextMessage(QString::fromUtf8(localbackend::serialize(frame)));
    } else {
        json::object frame{{"topic", topic.toStdString()},
                           {"event", event.toStdString()},
                           {"payload", std::move(payload)},
                           {"ref", nullptr}};
        client.socket->sendTextMessage(QString::fromUtf8(localbackend::serialize(frame)));
    }
}

void RealtimeHub::deliver(const Change& change) {
    json::object data{{"schema", change.schema.toStdString()},
                      {"table", change.table.toStdString()},
                      {"commit_timestamp", change.commitTimestamp.toStdString()},
                      {"type", change.type.toStdString()},
                      {"columns", parsedOr(change.columns, json::array())},
                      {"errors", nullptr}};
    if (change.type != "DELETE") data["record"] = parsedOr(change.record, json::object());
    if (change.type != "INSERT") data["old_record"] = parsedOr(change.oldKey, json::object());

    const long long now = ServerContext::now();
    for (auto& client : m_clients) {
        std::vector<QString> expired;
        for (const auto& channel : client->channels) {
            std::vector<const Subscription*> candidates;
            for (const auto& sub : channel.subscriptions) {
                if (sub.schema == change.schema &&
                    (sub.table.isEmpty() || sub.table == change.table) &&
                    (sub.event == "*" || sub.event == change.type)) {
                    candidates.push_back(&sub);
                }
            }
            if (candidates.empty()) continue;
            if (channel.expiresAt <= now) {
                expired.push_back(channel.topic);
                continue;
            }
            const auto ids = visibleMatches(channel, candidates, change);
            if (ids.empty()) continue;
            json::array idList;
            for (auto id : ids) idList.push_back(id);
            push(*client, std::nullopt, channel.topic, QStringLiteral("postgres_changes"),
                 {{"ids", std::move(idList)}, {"data", data}});
        }
        for (const auto& topic : expired) {
            shutDown(*client, topic, QStringLiteral("InvalidJWTToken: Token has expired"));
        }
    }
}

// The SELECT policies of the table for the role as one condition: permissive ones joined by
// "or", restrictive ones by "and"; "true" when row-level security is off for the role.
QByteArray RealtimeHub::readPolicy(const QString& schema, const QString& table,
                                   const QString& role) {
    const auto rls = m_reader->exec(
        "select c.relrowsecurity and not r.rolbypassrls from pg_class c "
        "join pg_namespace n on n.oid = c.relnamespace join pg_roles r on r.rolname = $3 "
        "where n.nspname = $1 and c.relname = $2",
        {schema.toUtf8(), table.toUtf8(), role.toUtf8()});
    if (rls.rows() == 0) return "false";
    if (rls.value(0, 0) != "t") return "true";
    const auto policies = m_reader->exec(
        "select p.polpermissive, coalesce(pg_get_expr(p.polqual, p.polrelid), 'true') "
        "from pg_policy p where p.polrelid = format('%I.%I', $1::text, $2::text)::regclass "
        "and p.polcmd in ('r', '*') and (p.polroles = '{0}' or "
        "(select oid from pg_roles where rolname = $3) = any(p.polroles))",
        {schema.toUtf8(), table.toUtf8(), role.toUtf8()});
    QByteArrayList permissive;
    QByteArrayList restrictive;
    for (int r = 0; r < policies.rows(); ++r) {
        const QByteArray condition = "(" + policies.value(r, 1) + ")";
        (policies.value(r, 0) == "t" ? permissive : restrictive).push_back(condition);
    }
    if (permissive.isEmpty()) return "false";
    QByteArray out = "(" + permissive.join(" or ") + ")";
    for (const auto& c : restrictive) out += " and " + c;
    return out;
}

// Which of the subscriptions' filters the row passes, checked as the subscriber: the row is
// rebuilt from the change and must pass the table's read privilege and policies, so a user
// only hears of rows the REST interface would show them.
std::vector<std::int64_t> RealtimeHub::visibleMatches(const Channel& channel,
                                                      const std::vector<const Subscription*>& subs,
                                                      const Change& change) {
    const QByteArray row = change.type == "DELETE" ? change.oldRecord : change.record;
    const QByteArray role = channel.caller.role.toUtf8();
    std::vector<std::int64_t> out;
    try {
        const QByteArray policy = readPolicy(change.schema, change.table, channel.caller.role);
        const QByteArray relation = quoteIdent(change.schema) + "." + quoteIdent(change.table);
        QByteArray select = "select ";
        PgParams params{row, relation};
        for (std::size_t i = 0; i < subs.size(); ++i) {
            if (i) select += ", ";
            const auto& f = subs[i]->filter;
            if (!f) {
                select += "true";
                continue;
            }
            params.push_back(localbackend::serialize(json::value(f->values)));
            const QByteArray column = quoteIdent(change.table) + "." + quoteIdent(f->column);
            const QByteArray values = "array(select jsonb_array_elements_text($" +
                                      QByteArray::number(params.size()) +
                                      "::jsonb)::" + f->columnType.toUtf8() + ")";
            if (f->op == "in") {
                select += "coalesce(" + column + " = any(" + values + "), false)";
            } else {
                select += "coalesce(" + column + " " + sqlOperator(f->op) + " (" + values +
                          ")[1], false)";
            }
        }
        select += " from jsonb_populate_record(null::" + relation + ", $1::jsonb) as " +
                  quoteIdent(change.table) + " where has_table_privilege($2::text, 'select') and " +
                  policy;
        PgTransaction tx(*m_reader, true);
        // The role is one of the three the token check allows.
        m_reader->exec("set local role " + role);
        m_reader->exec("select set_config('request.jwt.claims', $1, true)",
                       {channel.caller.claimsJson});
        const auto result = m_reader->exec(select, params);
        if (result.rows() == 1) {
            for (std::size_t i = 0; i < subs.size(); ++i) {
                if (result.value(0, int(i)) == "t") out.push_back(subs[i]->id);
            }
        }
    } catch (const PgError& e) {
        qWarning("realtime: cannot check a change for a subscriber: %s", e.message.constData());
        out.clear();
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace korvina::localbackend
