#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace korvina::invoices {

// What the panel shows of a UPO receipt, each text exactly as it stands in the receipt.
struct UpoSummary {
    QString ksefNumber;
    QString invoiceNumber;
    QString acceptedAt;
    QString recipient;
};

// A receipt that is not UTF-8 or not well-formed XML: not a refusal of the service, so the
// panel shows its general message for it.
class UpoSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a receipt for `expectedKsefNumber`. Throws AppError with the refusal's message
// (too large, a DOCTYPE or ENTITY, an element missing or repeated, another KSeF number), or
// UpoSyntaxError. No document type declaration and no entity of its own is ever parsed.
[[nodiscard]] UpoSummary parseUpoSummary(const QByteArray& receipt,
                                         const QString& expectedKsefNumber);

}  // namespace korvina::invoices
