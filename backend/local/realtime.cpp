#include "realtime.h"

namespace korvina::localbackend {

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
    (void)m_ctx;
    socket->close();
}

}  // namespace korvina::localbackend
