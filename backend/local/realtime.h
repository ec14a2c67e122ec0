#pragma once

#include "server.h"

#include <QObject>
#include <QWebSocket>

#include <memory>

namespace korvina::localbackend {

class RealtimeHub : public QObject {
    Q_OBJECT
public:
    explicit RealtimeHub(ServerContext& ctx) : m_ctx(ctx) {}
    void accept(std::unique_ptr<QWebSocket> socket);

private:
    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
