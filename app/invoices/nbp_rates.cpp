#include "app/invoices/nbp_rates.h"

#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

#include <QLocale>

#include <algorithm>

namespace korvina::invoices {

namespace backend = core::backend;

const QStringList& nbpCurrencies() {
    static const QStringList codes{QStringLiteral("EUR"), QStringLiteral("USD"),
                                   QStringLiteral("GBP"), QStringLiteral("CHF"),
                                   QStringLiteral("CZK")};
    return codes;
}

namespace {
void requireNbpCurrency(const QString& currency) {
    if (!nbpCurrencies().contains(currency))
        throw AppError(QStringLiteral("Nieobsługiwana waluta."));
}
}  // namespace

backend::HttpRequest nbpRateRequest(const QString& currency, const QDate& day) {
    requireNbpCurrency(currency);
    backend::HttpRequest r;
    r.method = "GET";
    r.path = "api/exchangerates/rates/a/" + pathSegment(currency) + '/' +
             pathSegment(formatIsoDate(day.addDays(-14))) + '/' +
             pathSegment(formatIsoDate(day.addDays(-1))) + '/';
    backend::QueryString query;
    query.append(QStringLiteral("format"), QStringLiteral("json"));
    r.query = query.encoded();
    return r;
}

namespace {

struct Quote {
    QString effectiveDate;
    QString no;
    QString mid;
};

QString midText(const json::object& entry) {
    const json::value* mid = base::findValue(entry, "mid");
    if (mid && mid->is_int64()) return QString::number(mid->as_int64());
    const double value = base::requireNumber(entry, "mid");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace

NbpRate readNbpRateAnswer(const QString& currency, const backend::HttpResponse& response) {
    if (response.status != 200) {
        throw AppError(QStringLiteral("Nie udało się pobrać kursu NBP."),
                       QStringLiteral("NBP status %1").arg(response.status));
    }
    const json::value answer = parseUtf8Json(response.body);
    const json::array& rates = base::requireArray(base::asObject(answer, "NBP answer"), "rates");
    QList<Quote> quotes;
    for (const json::value& v : rates) {
        const json::object& entry = base::asObject(v, "NBP rate");
        quotes.append({base::requireString(entry, "effectiveDate"),
                       base::requireString(entry, "no"), midText(entry)});
    }
    // The service sends them oldest first, but nothing obliges it to.
    std::stable_sort(quotes.begin(), quotes.end(), [](const Quote& a, const Quote& b) {
        return a.effectiveDate < b.effectiveDate;
    });
    if (quotes.isEmpty()) throw AppError(QStringLiteral("Brak notowania."));
    const Quote& newest = quotes.last();
    return {currency, newest.effectiveDate, newest.no, newest.mid};
}

QCoro::Task<NbpRate> fetchNbpMidRate(const FinanceLookupClient& client, QString currency,
                                     QString day) {
    requireNbpCurrency(currency);
    const QDate date = QDate::fromString(day, Qt::ISODate);
    if (!date.isValid()) throw base::JsonError("the rate's day is not a date");
    auto sending = client.sendToNbp(nbpRateRequest(currency, date));
    const backend::HttpResponse response = co_await std::move(sending);
    co_return readNbpRateAnswer(currency, response);
}

std::shared_ptr<NbpRateTool> openNbpRateTool(const Clock& clock) {
    auto tool = std::make_shared<NbpRateTool>();
    tool->day = clock.now().date();
    return tool;
}

QCoro::Task<void> fetchNbpRateForTool(std::shared_ptr<NbpRateTool> tool,
                                      FinanceLookupClientFactory makeClient) {
    if (tool->busy) co_return;
    tool->busy = true;
    std::optional<NbpRate> rate;
    QString message;
    try {
        const std::unique_ptr<FinanceLookupClient> client = makeClient();
        auto fetching = fetchNbpMidRate(*client, tool->currency, formatIsoDate(tool->day));
        rate = co_await std::move(fetching);
    } catch (...) {
        message = mapInvoiceErrorMessage(std::current_exception());
    }
    if (!tool->shown) co_return;
    tool->rate = rate;
    tool->message = message;
    tool->busy = false;
}

QString nbpRateResultText(const NbpRate& rate) {
    return QStringLiteral("1 ") + rate.currency + QStringLiteral(" = ") + rate.rate +
           QStringLiteral(" PLN\nTabela ") + rate.table + QStringLiteral(" z ") + rate.date;
}

QString nbpToolMessage(const NbpRateTool& tool) {
    if (!tool.message.isEmpty()) return tool.message;
    return tool.rate ? nbpRateResultText(*tool.rate) : QString();
}

NbpDayRange nbpDayRange(const Clock& clock) {
    return {QDate(2020, 1, 1), clock.now().date()};
}

void pickNbpDay(NbpRateTool& tool, const std::optional<QDate>& picked, const Clock& clock) {
    if (!picked || !picked->isValid()) return;
    const NbpDayRange range = nbpDayRange(clock);
    if (*picked < range.first || *picked > range.last) return;
    tool.day = *picked;
}

}  // namespace korvina::invoices
