#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace korvina {
class Clock;
class Timer;
}  // namespace korvina

namespace korvina::services {

struct WeatherReading {
    QString locationLabel;
    double temperatureC = 0.0;
    int weatherCode = 0;
    friend bool operator==(const WeatherReading&, const WeatherReading&) = default;
};

// Open-Meteo's base addresses (scheme and host), settings of the build.
struct WeatherServices {
    QUrl geocodingBase;
    QUrl forecastBase;
};

// The whole trimmed address, then the parts that may name a town, then the town after the
// postal code; each text once.
[[nodiscard]] QStringList townCandidatesFromAddress(const QString& address);
// Geocodes the candidates in turn (stopping at the first with a result), then asks for the
// current weather there. Throws AppError ("Brak adresu lakierni", "Nie znaleziono lokalizacji",
// "HTTP <code>", malformed answers).
QCoro::Task<WeatherReading> fetchWeatherForAddress(Clock& clock, WeatherServices services,
                                                   QString address);

enum class WeatherIcon { Off, Sun, Cloud, Snow, Drop, Storm };
[[nodiscard]] QString weatherCodeDescription(int code);
// Showers of rain (80-82) take the drop: they are rain, not snow.
[[nodiscard]] WeatherIcon weatherIcon(std::optional<int> code);
[[nodiscard]] QString capitalizeFirst(const QString& text);
// "Piątek, 5 czerwca 2026".
[[nodiscard]] QString longPolishDate(const QDate& day);
// Rounded half away from zero: -0.5 gives "-1°C".
[[nodiscard]] QString temperatureText(double celsius);

// The dashboard header's state: the clock (every 30 s) and the weather of the address.
// Only the answer of the latest refresh is applied, so a slow answer for an old address never
// overwrites a newer one.
class DateWeatherHeaderModel final : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<WeatherReading>(QString address)>;
    DateWeatherHeaderModel(Clock& clock, Fetch fetch, QObject* parent = nullptr);
    ~DateWeatherHeaderModel() override;

    // A different address refreshes the weather.
    void setAddress(const QString& address);
    QCoro::Task<void> refresh();

    [[nodiscard]] const QString& address() const { return m_address; }
    [[nodiscard]] const QDateTime& now() const { return m_now; }
    [[nodiscard]] const std::optional<WeatherReading>& reading() const { return m_reading; }
    [[nodiscard]] const std::optional<QString>& statusMessage() const { return m_status; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // The wide header's weather line.
    [[nodiscard]] QString weatherLine() const;

signals:
    void changed();

private:
    Clock& m_clock;
    Fetch m_fetch;
    std::unique_ptr<Timer> m_tick;
    QString m_address;
    QDateTime m_now;
    std::optional<WeatherReading> m_reading;
    std::optional<QString> m_status;
    bool m_loading = false;
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvina::services
