#include "app/invoices/vat_white_list.h"

#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

#include <algorithm>

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

constexpr qsizetype kMaxAnswerBytes = 1000000;
constexpr std::size_t kMaxLoggedChecks = 100;

AppError unavailable(const QString& detail) {
    return AppError(QStringLiteral("Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta."),
                    detail);
}

AppError unconfirmed() {
    return AppError(QStringLiteral("Brak potwierdzonego wyniku w wykazie VAT."));
}

}  // namespace

QString whiteListNip(const QString& typed) {
    QString compact;
    for (const QChar c : typed) {
        if (!c.isSpace() && c != QLatin1Char('-')) compact.append(c);
    }
    if (!isValidPolishNip(compact)) throw AppError(QStringLiteral("Sprawdź NIP."));
    // The check ignores everything but digits, so a "PL" or other decoration passes it; only
    // the digits go out.
    return core::digitsOnly(compact);
}

backend::HttpRequest vatWhiteListRequest(const QString& nip, const QString& date) {
    backend::HttpRequest r;
    r.method = "GET";
    r.path = "api/search/nip/" + pathSegment(nip);
    backend::QueryString query;
    query.append(QStringLiteral("date"), date);
    r.query = query.encoded();
    r.setHeader("accept", "application/json");
    return r;
}

VatWhiteListResult readVatWhiteListAnswer(const QString& nip, const QString& date,
                                          const backend::HttpResponse& response) {
    if (response.status != 200) throw unavailable(QStringLiteral("status %1").arg(response.status));
    if (response.body.size() > kMaxAnswerBytes)
        throw unavailable(QStringLiteral("answer too large"));
    const json::value answer = parseUtf8Json(response.body);
    const json::object& top = base::asObject(answer, "white-list answer");
    const json::value* resultValue = base::findValue(top, "result");
    if (!resultValue || !resultValue->is_object()) throw unconfirmed();
    const json::object& result = resultValue->as_object();
    const json::value* subjectValue = base::findValue(result, "subject");
    if (!subjectValue || !subjectValue->is_object()) throw unconfirmed();
    const json::object& subject = subjectValue->as_object();
    const json::value* subjectNip = base::findValue(subject, "nip");
    const json::value* requestId = base::findValue(result, "requestId");
    if (!subjectNip || !subjectNip->is_string() ||
        base::toQString(subjectNip->as_string()) != nip || !requestId || !requestId->is_string() ||
        requestId->as_string().empty()) {
        throw unconfirmed();
    }
    VatWhiteListResult out;
    out.nip = nip;
    out.date = date;
    out.name = base::optionalString(subject, "name").value_or(QString());
    out.statusVat = base::optionalString(subject, "statusVat").value_or(QString());
    out.requestId = base::toQString(requestId->as_string());
    if (const json::array* accounts = base::optionalArray(subject, "accountNumbers")) {
        for (const json::value& a : *accounts) {
            if (!a.is_string()) throw base::JsonError("accountNumbers holds a non-text");
            out.accountNumbers.append(base::toQString(a.as_string()));
        }
    }
    return out;
}

QCoro::Task<VatWhiteListResult> checkVatWhiteList(const FinanceLookupClient& client, QString nip,
                                                  QString date) {
    const QString digits = whiteListNip(nip);
    auto sending = client.sendToVatWhiteList(vatWhiteListRequest(digits, date));
    const backend::HttpResponse response = co_await std::move(sending);
    co_return readVatWhiteListAnswer(digits, date, response);
}

bool isAccountOnWhiteList(const VatWhiteListResult& result, const QString& account) {
    return std::any_of(result.accountNumbers.begin(), result.accountNumbers.end(),
                       [&](const QString& listed) { return isSameBankAccount(account, listed); });
}

json::object vatCheckEntry(const VatWhiteListResult& result, const QString& account,
                           std::optional<bool> accountFound) {
    json::object e;
    e["nip"] = base::toJsonString(result.nip);
    e["date"] = base::toJsonString(result.date);
    e["requestId"] = base::toJsonString(result.requestId);
    e["status"] = base::toJsonString(result.statusVat);
    e["account"] = base::toJsonString(account);
    if (accountFound) {
        e["accountFound"] = *accountFound;
    } else {
        e["accountFound"] = nullptr;
    }
    return e;
}

json::array appendVatCheck(const json::value* log, json::object entry) {
    json::array list;
    if (log && log->is_array()) list = log->as_array();
    list.emplace_back(std::move(entry));
    if (list.size() > kMaxLoggedChecks) {
        list.erase(list.begin(),
                   list.begin() + static_cast<std::ptrdiff_t>(list.size() - kMaxLoggedChecks));
    }
    return list;
}

QString vatCheckMessage(const VatWhiteListResult& result, std::optional<bool> accountFound) {
    QString text = result.name + QStringLiteral("\nVAT: ") + result.statusVat +
                   QStringLiteral("\nData: ") + result.date +
                   QStringLiteral("\nIdentyfikator MF: ") + result.requestId;
    if (accountFound) {
        text += QStringLiteral("\nRachunek: ") +
                (*accountFound
                     ? QStringLiteral("widnieje w zwróconym wykazie")
                     : QStringLiteral("nie występuje w zwróconym wykazie — wymaga wyjaśnienia"));
    }
    return text;
}

std::shared_ptr<VatWhiteListTool> openVatWhiteListTool() {
    return std::make_shared<VatWhiteListTool>();
}

QCoro::Task<void> runVatWhiteListCheck(std::shared_ptr<VatWhiteListTool> tool,
                                       FinanceLookupClientFactory makeClient, const Clock& clock,
                                       VatCheckLog log) {
    if (tool->busy) co_return;
    tool->busy = true;
    QString message;
    try {
        const std::unique_ptr<FinanceLookupClient> client = makeClient();
        const QString account = tool->account.trimmed();
        if (!account.isEmpty() && !isValidPolishAccountNumber(account))
            throw AppError(QStringLiteral("Sprawdź numer rachunku."));
        auto checking = checkVatWhiteList(*client, tool->nip, formatIsoDate(clock.now().date()));
        const VatWhiteListResult result = co_await std::move(checking);
        std::optional<bool> found;
        if (!account.isEmpty()) found = isAccountOnWhiteList(result, account);
        message = vatCheckMessage(result, found);

        auto loading = log.loadSettings();
        const json::object settings = co_await std::move(loading);
        json::object changes;
        changes["vatChecks"] = appendVatCheck(base::findValue(settings, "vatChecks"),
                                              vatCheckEntry(result, account, found));
        auto updating = log.updateSettings(std::move(changes));
        co_await std::move(updating);
    } catch (...) {
        message = mapInvoiceErrorMessage(std::current_exception());
    }
    if (!tool->shown) co_return;
    tool->message = message;
    tool->busy = false;
}

}  // namespace korvina::invoices
