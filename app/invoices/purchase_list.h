#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
}

namespace korvina::invoices {

// What "Faktury zakupowe — KSeF TEST" shows; `shown` goes false when its dialog closes.
struct PurchaseListState {
    QDateTime from;
    QDateTime to;
    int page = 0;
    bool busy = false;
    bool hasMore = false;
    std::optional<QString> errorText;
    QList<json::object> invoices;
    bool shown = true;
};

// From seven days ago to now.
[[nodiscard]] std::shared_ptr<PurchaseListState> openPurchaseListState(const Clock& clock);

// Sends one request map to the purchases route and returns the answer whatever its status.
using PurchaseRequester = std::function<QCoro::Task<core::backend::HttpResponse>(json::object)>;

// {"action":"query","from":…,"to":…,"page":n} with UTC ISO-8601 times.
[[nodiscard]] json::object purchaseQueryRequest(const QDateTime& from, const QDateTime& to,
                                                int page);

// "Od"/"Do": a picked day sets the start of that day, or that day at 23:59:59, and starts the
// list again at page 0. None (cancelled) changes nothing.
void pickPurchasePeriodDay(PurchaseListState& state, bool fromDay,
                           const std::optional<QDate>& picked);

// "Pobierz listę" / "Następna strona". Ignored while busy.
QCoro::Task<void> queryPurchases(std::shared_ptr<PurchaseListState> state, PurchaseRequester send,
                                 const Clock& clock);

// The texts of one row: "<number> · <gross> <currency>" and "<seller>\n<ksefNumber>".
[[nodiscard]] QString purchaseRowTitle(const json::object& row);
[[nodiscard]] QString purchaseRowSubtitle(const json::object& row);

// "zakup_TEST_<ksefNumber>.xml", every character other than A-Z, a-z, 0-9 and "-" as "_".
[[nodiscard]] QString purchaseXmlFileName(const QString& ksefNumber);

// What the download asks of its screen: the question "Sprawdź pobrany zakup" (true to save)
// and the save of the bytes under a name, giving the file's path.
struct PurchaseDownloadSteps {
    std::function<QCoro::Task<bool>(QString text)> confirm;
    std::function<QCoro::Task<QString>(QString name, QByteArray bytes)> save;
    std::function<void(QString)> showSnack;
};

// "Podgląd XML" of one row: downloads, reads the preview, asks, and saves only on yes.
QCoro::Task<void> downloadPurchaseXml(std::shared_ptr<PurchaseListState> state,
                                      PurchaseRequester send, json::object row,
                                      PurchaseDownloadSteps steps);

}  // namespace korvina::invoices
