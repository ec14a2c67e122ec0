#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvina::orders {

// One block of the acceptance or release protocol page, top to bottom, for the PDF writer.
struct ProtocolBlock {
    enum class Kind { text, gap, rule, table, signatures };
    Kind kind = Kind::text;
    QString text;             // text
    double pointSize = 0;     // text; 0 is the document's body size
    bool bold = false;        // text
    double height = 0;        // gap
    QList<QStringList> rows;  // table: the header row first
    QString left, right;      // signatures

    friend bool operator==(const ProtocolBlock&, const ProtocolBlock&) = default;
};

enum class ProtocolKind { acceptance, release };

// "Protokół przyjęcia" or "Protokół wydania".
[[nodiscard]] QString protocolTitle(ProtocolKind kind);
// The company name, or "Lakiernia" when none is known.
[[nodiscard]] QString protocolShopName(const QString& companyName);

// The page of a protocol printed on `today`.
[[nodiscard]] QList<ProtocolBlock> buildOrderProtocolPage(const QString& shopName,
                                                          const QString& title,
                                                          const core::Customer& customer,
                                                          const core::Order& order,
                                                          const QDate& today);

}  // namespace korvina::orders
