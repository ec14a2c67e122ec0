#pragma once

#include "app/core/backend/http_request.h"
#include "app/invoices/finance_lookup_client.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace korvina::invoices {

// The currencies the rate lookup knows, in the tool's order.
[[nodiscard]] const QStringList& nbpCurrencies();

// The average rate of NBP table A: the code asked for, the quote's day ("yyyy-MM-dd"), the
// table's number and `mid` as the shortest decimal text ("4.25").
struct NbpRate {
    QString currency;
    QString date;
    QString table;
    QString rate;
    friend bool operator==(const NbpRate&, const NbpRate&) = default;
};

// GET of table A quotes from the 14th day before `day` to the day before it. Throws
// AppError("Nieobsługiwana waluta.") for a currency outside nbpCurrencies().
[[nodiscard]] core::backend::HttpRequest nbpRateRequest(const QString& currency, const QDate& day);
// The newest quote of the answer. Throws AppError("Nie udało się pobrać kursu NBP.") for a
// status other than 200, AppError("Brak notowania.") for no quotes, base::JsonError for a
// malformed answer.
[[nodiscard]] NbpRate readNbpRateAnswer(const QString& currency,
                                        const core::backend::HttpResponse& response);

// The rate published last before `day` ("yyyy-MM-dd"); weekends and holidays fall out of the
// 14-day window by themselves. A day that is no date fails like a malformed answer.
[[nodiscard]] QCoro::Task<NbpRate> fetchNbpMidRate(const FinanceLookupClient& client,
                                                   QString currency, QString day);

// What the "Kursy walut NBP" tool shows; `shown` goes false when its dialog closes.
struct NbpRateTool {
    QString currency = QStringLiteral("EUR");
    QDate day;
    QString message;
    bool busy = false;
    std::optional<NbpRate> rate;
    bool shown = true;
};

[[nodiscard]] std::shared_ptr<NbpRateTool> openNbpRateTool(const Clock& clock);

// "1 EUR = 4.364 PLN\nTabela 004/A/NBP/2024 z 2024-01-05": what the tool shows for a rate.
[[nodiscard]] QString nbpRateResultText(const NbpRate& rate);
// What the tool shows now: its message, else the result of its last lookup, else nothing.
[[nodiscard]] QString nbpToolMessage(const NbpRateTool& tool);

// "Pobierz kurs": one lookup with a new client; ignored while one runs. An answer after the
// dialog closed is dropped.
QCoro::Task<void> fetchNbpRateForTool(std::shared_ptr<NbpRateTool> tool,
                                      FinanceLookupClientFactory makeClient);

// The days the tool's date picker offers: from 2020-01-01 to today.
struct NbpDayRange {
    QDate first;
    QDate last;
};
[[nodiscard]] NbpDayRange nbpDayRange(const Clock& clock);
// A picked day replaces the tool's day; none (cancelled) or one outside the range keeps it.
void pickNbpDay(NbpRateTool& tool, const std::optional<QDate>& picked, const Clock& clock);

}  // namespace korvina::invoices
