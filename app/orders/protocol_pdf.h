#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/orders/protocol_page.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace korvina {
class StandardDirectories;
}

namespace korvina::orders {

// The protocol as a one-page A4 PDF titled `title`, its blocks laid out top to bottom.
[[nodiscard]] QByteArray buildOrderProtocolPdf(const QList<ProtocolBlock>& blocks,
                                               const QString& title);

// "Protok___przyj_cia_ZL_2026_0007.pdf": title and number each made safe for a file name.
[[nodiscard]] QString orderProtocolFileName(ProtocolKind kind, const QString& orderNumber);

// Builds the protocol of the order for its client and writes it into the program's private
// folder; the file's path. A failed write raises AppError.
QString saveOrderProtocolPdf(const StandardDirectories& directories, const QString& shopName,
                             const core::Customer& customer, const core::Order& order,
                             ProtocolKind kind, const QDate& today);

inline constexpr auto kDocumentSavedPrefix = "Dokument zapisany: ";

}  // namespace korvina::orders
