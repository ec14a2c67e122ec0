/*
 * Runs the purchase list and the XML download of one row over a state shared with the dialog. A
 * query checks the period, fetches one page, checks the answer and only then replaces the rows; a
 * download fetches the XML, reads its preview, asks and saves. Both refuse to start while `busy`
 * is set, so they never overlap on one state. Both turn exceptions into `errorText`, and neither
 * writes the outcome once `shown` is false.
 */
#include "app/invoices/purchase_list.h"

#include "app/invoices/fa3_purchase_preview.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <QStringDecoder>
#include <QTimeZone>

#include <stdexcept>

namespace korvina::invoices {

namespace {

// A missing key and a null both read as empty text, so callers have one case to test.
QString textOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return base::toQString(v->get_string());
    if (v->is_null()) return {};
    // Shown as received: numbers in their JSON form.
    return QString::fromUtf8(base::serializeJson(*v));
}

// Midnight of 1 May at UTC+2 goes out as 30 April 22:00:00.000Z.
QString utcIso(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODateWithMs);
}

json::object strictJsonObject(const QByteArray& bytes) {
    // Stateless makes a character cut off at the end of the body an error instead of input held
    // for a later call. Decoding happens on the conversion to QString, so hasError() has its
    // answer only after the next line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw std::runtime_error("purchases answer is not UTF-8");
    const json::value v = base::parseJson(text.toUtf8());
    if (!v.is_object()) throw std::runtime_error("purchases answer is not an object");
    return v.get_object();
}

}  // namespace

std::shared_ptr<PurchaseListState> openPurchaseListState(const Clock& clock) {
    auto state = std::make_shared<PurchaseListState>();
    state->to = clock.now();
    state->from = state->to.addDays(-7);
    return state;
}

json::object purchaseQueryRequest(const QDateTime& from, const QDateTime& to, int page) {
    return json::object{{"action", "query"},
                        {"from", base::toJsonString(utcIso(from))},
                        {"to", base::toJsonString(utcIso(to))},
                        {"page", page}};
}

void pickPurchasePeriodDay(PurchaseListState& state, bool fromDay,
                           const std::optional<QDate>& picked) {
    if (!picked || !picked->isValid()) return;
    // The picked day is read in the zone the old bound had, so changing a day does not move the
    // period to another zone.
    if (fromDay)
        state.from = QDateTime(*picked, QTime(0, 0), state.from.timeZone());
    else
        state.to = QDateTime(*picked, QTime(23, 59, 59), state.to.timeZone());
    // Page and rows belong to the old period; a kept page number would start the new one in its
    // middle.
    state.page = 0;
    state.invoices.clear();
    state.hasMore = false;
}

// The state is held by shared pointer and so outlives the dialog during the wait. `clock` is a
// plain reference and is used only before the first co_await.
QCoro::Task<void> queryPurchases(std::shared_ptr<PurchaseListState> state, PurchaseRequester send,
                                 const Clock& clock) {
    if (state->busy) co_return;
    // Whole days between the two, truncated.
    if (state->from > state->to || state->from.secsTo(state->to) / 86400 > 31) {
        // 1 January 00:00:00 to 1 February 23:59:59 is 31 days and 86399 seconds, counts as 31 and
        // passes; to the end of 2 February counts as 32 and is refused here. A start after the end
        // gets the same message.
        state->errorText = QStringLiteral("Wybierz okres do 31 dni.");
        co_return;
    }
    state->busy = true;
    state->errorText.reset();
    const QDateTime now = clock.now();
    // An end picked as today is 23:59:59 and still lies ahead, so the request stops at now. The
    // state keeps the picked time.
    const QDateTime end = state->to > now ? now : state->to;
    std::optional<QString> failure;
    // The answer is gathered in locals first, so a failed query leaves the rows and the page as
    // they were and the same page can be asked for again.
    json::array rows;
    bool hasMore = false;
    try {
        QCoro::Task<core::backend::HttpResponse> sending =
            send(purchaseQueryRequest(state->from, end, state->page));
        const core::backend::HttpResponse answer = co_await std::move(sending);
        // Parsed before the status is looked at, because a refusal carries its reason in "detail".
        const json::object reply = strictJsonObject(answer.body);
        if (answer.status != 200) {
            const QString detail = textOf(reply, "detail");
            throw AppError(detail.isEmpty() ? QStringLiteral("Nie pobrano zakupów TEST.") : detail);
        }
        // Rows are taken only from an answer that names the TEST environment; a missing name is
        // refused as well.
        if (textOf(reply, "environment") != QLatin1String("TEST"))
            throw AppError(QStringLiteral("Nieoczekiwane środowisko odpowiedzi."));
        const json::value* invoices = reply.if_contains("invoices");
        if (!invoices || !invoices->is_array())
            throw std::runtime_error("purchases answer has no list");
        rows = invoices->get_array();
        const json::value* more = reply.if_contains("hasMore");
        hasMore = more && more->is_bool() && more->get_bool();
    } catch (...) {
        failure = mapInvoiceErrorMessage(std::current_exception());
    }
    if (!state->shown) co_return;
    if (failure) {
        state->errorText = failure;
    } else {
        state->invoices.clear();
        // Entries that are not objects are skipped without an error.
        for (const json::value& r : rows)
            if (r.is_object()) state->invoices.append(r.get_object());
        state->hasMore = hasMore;
        // Rows are replaced, not added to, so the list holds one page at a time. With more to come
        // page 0 becomes 1 for the next call; after the last page it returns to 0 and the next
        // call starts over.
        state->page = hasMore ? state->page + 1 : 0;
    }
    state->busy = false;
}

QString purchaseRowTitle(const json::object& row) {
    return textOf(row, "invoiceNumber") + QStringLiteral(" · ") + textOf(row, "grossAmount") +
           u' ' + textOf(row, "currency");
}

QString purchaseRowSubtitle(const json::object& row) {
    return textOf(row, "seller") + u'\n' + textOf(row, "ksefNumber");
}

// "12/A.b-3" becomes "12_A_b-3". Separators and letters such as "ł" are replaced too, so the
// number cannot add a folder to the name.
QString purchaseXmlFileName(const QString& ksefNumber) {
    QString safe = ksefNumber;
    for (QChar& c : safe) {
        const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                          (c >= u'0' && c <= u'9') || c == u'-';
        if (!kept) c = u'_';
    }
    return QStringLiteral("zakup_TEST_") + safe + QStringLiteral(".xml");
}

// `row` and `steps` are taken by value and live in the coroutine, so they stay valid across the
// waits even if the list is rebuilt.
QCoro::Task<void> downloadPurchaseXml(std::shared_ptr<PurchaseListState> state,
                                      PurchaseRequester send, json::object row,
                                      PurchaseDownloadSteps steps) {
    if (state->busy) co_return;
    state->busy = true;
    std::optional<QString> failure;
    try {
        const QString ksefNumber = textOf(row, "ksefNumber");
        QCoro::Task<core::backend::HttpResponse> sending = send(
            json::object{{"action", "download"}, {"ksefNumber", base::toJsonString(ksefNumber)}});
        const core::backend::HttpResponse answer = co_await std::move(sending);
        if (answer.status != 200) {
            throw AppError(
                QStringLiteral("Nie pobrano XML TEST. Sprawdź uprawnienia odczytu firmy."));
        }
        // Read from the same bytes that are saved later, so the question describes the very file
        // the user gets.
        const Fa3PurchasePreview preview = readFa3PurchasePreviewBytes(answer.body);
        // A dialog closed during the download asks nothing and saves nothing. A "no" to the
        // question also ends quietly, without an error.
        if (state->shown) {
            const QString text = preview.sellerName + u'\n' + preview.number + u'\n' +
                                 preview.gross + u' ' + preview.currency +
                                 QStringLiteral(
                                     "\n\nZapisz XML na urządzeniu. Dokument nie "
                                     "zmienia magazynu.");
            QCoro::Task<bool> asking = steps.confirm(text);
            if (co_await std::move(asking)) {
                QCoro::Task<QString> saving =
                    steps.save(purchaseXmlFileName(ksefNumber), answer.body);
                const QString path = co_await std::move(saving);
                if (steps.showSnack) steps.showSnack(QStringLiteral("Zapisano: ") + path);
            }
        }
    } catch (...) {
        failure = mapInvoiceErrorMessage(std::current_exception());
    }
    if (!state->shown) co_return;
    if (failure) state->errorText = failure;
    state->busy = false;
}

}  // namespace korvina::invoices
