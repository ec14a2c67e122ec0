#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QList>
#include <optional>

#include <QString>

namespace korvina::invoices {

// The panel's and the register's words for a KSeF TEST processing state.
[[nodiscard]] QString ksefStateLabel(const QString& state);
[[nodiscard]] QString ksefStateShortLabel(const QString& state);
// The history's words for one step.
[[nodiscard]] QString ksefEventLabel(const QString& event);
// States the panel checks again by itself.
[[nodiscard]] bool isKsefInProgress(const QString& state);
// Whether an issued demonstration invoice may still be corrected before KSeF TEST.
[[nodiscard]] bool isAmendableBeforeKsefTest(const json::object& status);
// The `state` text of a status object, "" when it has none.
[[nodiscard]] QString ksefStatusText(const json::object& status, const char* key);
// An ISO-8601 time as local "yyyy-MM-dd HH:mm:ss"; "" when unreadable.
[[nodiscard]] QString ksefLocalTime(const QString& iso);

struct KsefBlockLine {
    QString text;
    bool selectable = false;
    friend bool operator==(const KsefBlockLine&, const KsefBlockLine&) = default;
};
// The KSeF TEST lines and buttons under one document of the invoice register.
struct InvoiceKsefBlock {
    QList<KsefBlockLine> lines;
    bool offersCheck = false;  // "Sprawdź / KSeF TEST"
    bool offersUpo = false;    // "UPO", opening the receipt at once
    bool buttonsEnabled = false;
};
// `status` is the document's status from the last load that had one; `loadFailed` whether the
// last load of the statuses failed; `registerIdle` whether the register neither loads nor acts.
[[nodiscard]] InvoiceKsefBlock buildInvoiceKsefBlock(const InvoiceDocument& document,
                                                     const std::optional<json::object>& status,
                                                     bool loadFailed, bool registerIdle);

}  // namespace korvina::invoices
