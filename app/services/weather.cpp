#include "app/services/weather.h"

#include "app/base/json.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/services/bounded_get.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

#include <cmath>

using namespace std::chrono_literals;

namespace korvina::services {

namespace {

const QString kUnavailable = QStringLiteral("Pogoda chwilowo niedostępna");

QCoro::Task<json::object> getJsonWithUserAgent(Clock& clock, QUrl url) {
    // A fresh client per call; it closes its connection when it goes.
    QNetworkAccessManager network;
    BoundedGet get;
    get.request = QNetworkRequest(url);
    get.request.setRawHeader("user-agent", "Korvina/1.12");
    get.request.setTransferTimeout(10000);
    get.timeout = 18s;  // connecting, then waiting for the answer
    QCoro::Task<BoundedAnswer> fetching = boundedGet(network, clock, get);
    const BoundedAnswer answer = co_await std::move(fetching);
    if (answer.status != 200)
        throw AppError(kUnavailable, QStringLiteral("HTTP ") + QString::number(answer.status));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(answer.body);
    if (decoder.hasError()) throw AppError(kUnavailable, QStringLiteral("Malformed UTF-8"));
    boost::system::error_code ec;
    json::value v = json::parse(text.toStdString(), ec);
    if (ec || !v.is_object()) throw AppError(kUnavailable, QStringLiteral("Not a JSON object"));
    co_return std::move(v.get_object());
}

std::optional<double> numberOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->to_number<double>();
}

QString textOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_string()) return {};
    return QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())).trimmed();
}

QUrl withPath(const QUrl& base, const QString& path, const QUrlQuery& query) {
    QUrl url = base;
    url.setPath(path);
    url.setQuery(query);
    return url;
}

}  // namespace

QStringList townCandidatesFromAddress(const QString& address) {
    static const QRegularExpression postal(QStringLiteral("\\b\\d{2}-\\d{3}\\s+([^,;\\n]+)"));
    static const QRegularExpression street(
        QStringLiteral("^(ul\\.?|ulica|al\\.?|aleja|pl\\.?|plac)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyPostal(QStringLiteral("\\d{2}-\\d{3}"));
    static const QRegularExpression number(QStringLiteral("\\s+\\d.*$"));
    static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
    QStringList out;
    auto add = [&out](const QString& t) {
        if (!t.isEmpty() && !out.contains(t)) out << t;
    };
    const QString trimmed = address.trimmed();
    add(trimmed);
    const QRegularExpressionMatch town = postal.match(trimmed);
    for (QString part : trimmed.split(separators)) {
        part = part.trimmed();
        if (street.match(part).hasMatch() || anyPostal.match(part).hasMatch()) continue;
        part.remove(number);
        add(part.trimmed());
    }
    if (town.hasMatch()) add(town.captured(1).trimmed());
    return out;
}

QCoro::Task<WeatherReading> fetchWeatherForAddress(Clock& clock, WeatherServices services,
                                                   QString address) {
    if (address.trimmed().isEmpty())
        throw AppError(kUnavailable, QStringLiteral("Brak adresu lakierni"));
    std::optional<json::object> place;
    for (const QString& candidate : townCandidatesFromAddress(address)) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("name"),
                       QString::fromLatin1(QUrl::toPercentEncoding(candidate)));
        q.addQueryItem(QStringLiteral("count"), QStringLiteral("1"));
        q.addQueryItem(QStringLiteral("language"), QStringLiteral("pl"));
        q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
        QCoro::Task<json::object> asking = getJsonWithUserAgent(
            clock, withPath(services.geocodingBase, QStringLiteral("/v1/search"), q));
        const json::object answer = co_await std::move(asking);
        const json::value* results = answer.if_contains("results");
        if (results && results->is_array() && !results->get_array().empty()) {
            const json::value& first = results->get_array().front();
            if (!first.is_object()) throw AppError(kUnavailable, QStringLiteral("Bad result"));
            place = first.get_object();
            break;
        }
    }
    if (!place) throw AppError(kUnavailable, QStringLiteral("Nie znaleziono lokalizacji"));
    const std::optional<double> lat = numberOf(*place, "latitude");
    const std::optional<double> lon = numberOf(*place, "longitude");
    if (!lat || !lon) throw AppError(kUnavailable, QStringLiteral("No coordinates"));
    QStringList label;
    for (const QString& part : {textOf(*place, "name"), textOf(*place, "admin1")})
        if (!part.isEmpty() && !label.contains(part)) label << part;

    QUrlQuery q;
    q.addQueryItem(QStringLiteral("latitude"), QString::number(*lat, 'g', 10));
    q.addQueryItem(QStringLiteral("longitude"), QString::number(*lon, 'g', 10));
    q.addQueryItem(QStringLiteral("current"), QStringLiteral("temperature_2m,weather_code"));
    q.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    QCoro::Task<json::object> forecasting = getJsonWithUserAgent(
        clock, withPath(services.forecastBase, QStringLiteral("/v1/forecast"), q));
    const json::object forecast = co_await std::move(forecasting);
    const json::value* current = forecast.if_contains("current");
    if (!current || !current->is_object())
        throw AppError(kUnavailable, QStringLiteral("No current"));
    const std::optional<double> t = numberOf(current->get_object(), "temperature_2m");
    const std::optional<double> code = numberOf(current->get_object(), "weather_code");
    if (!t || !code) throw AppError(kUnavailable, QStringLiteral("No current values"));
    co_return WeatherReading{label.join(QStringLiteral(", ")), *t, static_cast<int>(*code)};
}

QString weatherCodeDescription(int code) {
    if (code == 0) return QStringLiteral("Bezchmurnie");
    if (code <= 3) return QStringLiteral("Częściowe zachmurzenie");
    if (code == 45 || code == 48) return QStringLiteral("Mgła");
    if (code >= 51 && code <= 57) return QStringLiteral("Mżawka");
    if (code >= 61 && code <= 67) return QStringLiteral("Deszcz");
    if (code >= 71 && code <= 77) return QStringLiteral("Śnieg");
    if (code >= 80 && code <= 82) return QStringLiteral("Przelotny deszcz");
    if (code == 85 || code == 86) return QStringLiteral("Przelotny śnieg");
    if (code >= 95) return QStringLiteral("Burza");
    return QStringLiteral("Zmienna pogoda");
}

WeatherIcon weatherIcon(std::optional<int> code) {
    if (!code) return WeatherIcon::Off;
    const int c = *code;
    if (c == 0) return WeatherIcon::Sun;
    if (c <= 3) return WeatherIcon::Cloud;
    if ((c >= 71 && c <= 77) || c == 85 || c == 86) return WeatherIcon::Snow;
    if (c < 95) return WeatherIcon::Drop;
    return WeatherIcon::Storm;
}

QString capitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString longPolishDate(const QDate& day) {
    static const char* const weekdays[] = {"poniedziałek", "wtorek", "środa",    "czwartek",
                                           "piątek",       "sobota", "niedziela"};
    static const char* const months[] = {"stycznia", "lutego",       "marca",     "kwietnia",
                                         "maja",     "czerwca",      "lipca",     "sierpnia",
                                         "września", "października", "listopada", "grudnia"};
    return capitalizeFirst(QString::fromUtf8(weekdays[day.dayOfWeek() - 1]) + QStringLiteral(", ") +
                           QString::number(day.day()) + QLatin1Char(' ') +
                           QString::fromUtf8(months[day.month() - 1]) + QLatin1Char(' ') +
                           QString::number(day.year()));
}

QString temperatureText(double celsius) {
    const auto rounded = static_cast<long long>(std::round(celsius));
    return QString::number(rounded) + QStringLiteral("°C");
}

DateWeatherHeaderModel::DateWeatherHeaderModel(Clock& clock, Fetch fetch, QObject* parent)
    : QObject(parent), m_clock(clock), m_fetch(std::move(fetch)), m_tick(clock.createTimer()) {
    m_now = m_clock.now();
    m_tick->setCallback([this] {
        m_now = m_clock.now();
        emit changed();
    });
    m_tick->start(30s, true);
}

DateWeatherHeaderModel::~DateWeatherHeaderModel() {
    *m_alive = false;
}

void DateWeatherHeaderModel::setAddress(const QString& address) {
    if (address == m_address && m_generation > 0) return;
    m_address = address;
    launchDetached(refresh(), QStringLiteral("Weather error: "));
}

QCoro::Task<void> DateWeatherHeaderModel::refresh() {
    if (m_address.trimmed().isEmpty()) {
        ++m_generation;  // an answer still on its way is for an address no longer shown
        m_reading.reset();
        m_status = QStringLiteral("Uzupełnij adres lakierni w ustawieniach");
        m_loading = false;
        emit changed();
        co_return;
    }
    const quint64 mine = ++m_generation;
    const std::shared_ptr<bool> alive = m_alive;
    m_loading = true;
    m_status.reset();
    emit changed();
    std::optional<WeatherReading> result;
    try {
        QCoro::Task<WeatherReading> fetching = m_fetch(m_address);
        result = co_await std::move(fetching);
    } catch (...) {
    }
    if (!*alive || mine != m_generation) co_return;
    if (result)
        m_reading = std::move(result);
    else
        m_status = QStringLiteral("Pogoda chwilowo niedostępna");
    m_loading = false;
    emit changed();
}

QString DateWeatherHeaderModel::weatherLine() const {
    if (m_reading)
        return m_reading->locationLabel + QStringLiteral(" • ") +
               temperatureText(m_reading->temperatureC) + QStringLiteral(" • ") +
               weatherCodeDescription(m_reading->weatherCode);
    if (m_status) return *m_status;
    return QStringLiteral("Brak danych pogodowych");
}

}  // namespace korvina::services
