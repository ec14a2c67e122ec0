#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"
#include "app/invoices/finance_lookup_client.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina::invoices {

// What the ministry's VAT white list says of one NIP on one day.
struct VatWhiteListResult {
    QString nip;   // the ten digits asked for
    QString date;  // "yyyy-MM-dd"
    QString name;
    QString statusVat;
    QString requestId;
    QStringList accountNumbers;
};

// The ten digits of a typed NIP (blanks, "-" and a "PL" prefix dropped). Throws
// AppError("Sprawdź NIP.") unless they pass the checksum.
[[nodiscard]] QString whiteListNip(const QString& typed);

// GET api/search/nip/<ten digits>?date=<date> with accept: application/json.
[[nodiscard]] core::backend::HttpRequest vatWhiteListRequest(const QString& nip,
                                                             const QString& date);
// Throws AppError("Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta.") for a status
// other than 200 or a body over 1000000 bytes, AppError("Brak potwierdzonego wyniku w wykazie
// VAT.") without a subject of that NIP or without a request id, base::JsonError for a body
// that is not a JSON object.
[[nodiscard]] VatWhiteListResult readVatWhiteListAnswer(
    const QString& nip, const QString& date, const core::backend::HttpResponse& response);

[[nodiscard]] QCoro::Task<VatWhiteListResult> checkVatWhiteList(const FinanceLookupClient& client,
                                                                QString nip, QString date);

// One of the returned accounts is `account` (blanks and one leading "PL" of any case aside).
[[nodiscard]] bool isAccountOnWhiteList(const VatWhiteListResult& result, const QString& account);

// One element of the `vatChecks` log: nip, date, requestId, status, account, accountFound
// (null without an account), in that order.
[[nodiscard]] json::object vatCheckEntry(const VatWhiteListResult& result, const QString& account,
                                         std::optional<bool> accountFound);
// The log with `entry` appended, keeping the newest 100 in check order. A log that is not a
// list counts as empty.
[[nodiscard]] json::array appendVatCheck(const json::value* log, json::object entry);
// The text the tool shows after a check.
[[nodiscard]] QString vatCheckMessage(const VatWhiteListResult& result,
                                      std::optional<bool> accountFound);

// Where the log lives: the invoice settings, read afresh and updated by changed keys.
struct VatCheckLog {
    std::function<QCoro::Task<json::object>()> loadSettings;
    std::function<QCoro::Task<void>(json::object changes)> updateSettings;
};

// What the "Sprawdź wykaz VAT" tool shows; `shown` goes false when its dialog closes.
struct VatWhiteListTool {
    QString nip;
    QString account;
    std::optional<QString> message;
    bool busy = false;
    bool shown = true;
};

[[nodiscard]] std::shared_ptr<VatWhiteListTool> openVatWhiteListTool();

// "Sprawdź": checks the NIP for today, logs the check and shows the result; every failure
// shows its invoice message instead, and a failed log shows no result. Ignored while busy.
QCoro::Task<void> runVatWhiteListCheck(std::shared_ptr<VatWhiteListTool> tool,
                                       FinanceLookupClientFactory makeClient, const Clock& clock,
                                       VatCheckLog log);

}  // namespace korvina::invoices
