#pragma once

#include "app/base/serial_task.h"
#include "app/core/backend_link.h"
#include "app/core/sync_backend.h"

#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

namespace korvina::core::test {

// One call the syncs made.
struct SyncCall {
    enum class Kind { Fetch, Rpc, Sign } kind;
    QString name;       // table, procedure or bucket
    QByteArray query;   // the encoded query string of a read
    json::object args;  // a procedure's arguments
    QString path;       // a signed object's path

    [[nodiscard]] QString param(const QString& key) const {
        return QUrlQuery(QString::fromUtf8(query)).queryItemValue(key, QUrl::FullyDecoded);
    }
};

// A backend that answers from the test's script and records every call in order.
class ScriptedBackend final : public SyncBackend {
public:
    // Answers a call, or throws to fail it. Unscripted calls answer an empty list.
    std::function<json::value(const SyncCall&)> answer;
    // Calls it picks wait until release().
    std::function<bool(const SyncCall&)> hold;
    std::vector<SyncCall> calls;

    void release() {
        auto open = std::move(m_held);
        for (auto& g : open) g->finish();
    }
    [[nodiscard]] std::size_t heldCount() const { return m_held.size(); }
    [[nodiscard]] std::vector<SyncCall> callsOf(const QString& name) const {
        std::vector<SyncCall> out;
        for (const SyncCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    QCoro::Task<json::value> fetch(backend::Query query) override {
        SyncCall call{SyncCall::Kind::Fetch, query.table(), query.toRequest().query, {}, {}};
        return respond(this, std::move(call));
    }
    QCoro::Task<json::value> rpc(QString name, json::object args) override {
        SyncCall call{SyncCall::Kind::Rpc, std::move(name), {}, std::move(args), {}};
        return respond(this, std::move(call));
    }
    QCoro::Task<QString> signedUrl(QString bucket, QString path, std::chrono::seconds) override {
        SyncCall call{SyncCall::Kind::Sign, std::move(bucket), {}, {}, std::move(path)};
        return signedText(this, std::move(call));
    }

private:
    static QCoro::Task<json::value> respond(ScriptedBackend* self, SyncCall call) {
        self->calls.push_back(call);
        if (self->hold && self->hold(call)) {
            auto gate = std::make_shared<base::detail::ChainLink>();
            self->m_held.push_back(gate);
            co_await base::detail::ChainLink::Awaiter{gate.get()};
        }
        if (!self->answer) co_return json::value(json::array{});
        co_return self->answer(call);
    }
    static QCoro::Task<QString> signedText(ScriptedBackend* self, SyncCall call) {
        QCoro::Task<json::value> answering = respond(self, std::move(call));
        const json::value v = co_await std::move(answering);
        co_return v.is_string() ? base::toQString(v.get_string()) : QString();
    }

    std::vector<std::shared_ptr<base::detail::ChainLink>> m_held;
};

// A signed-in user, or nobody.
class FakeLink final : public BackendLink {
public:
    [[nodiscard]] bool hasSession() const override { return !userId.isEmpty(); }
    QCoro::Task<void> signOut() override {
        userId.clear();
        co_return;
    }
    [[nodiscard]] QString currentUserId() const override { return userId; }
    QString userId = QStringLiteral("u-1");
};

}  // namespace korvina::core::test
