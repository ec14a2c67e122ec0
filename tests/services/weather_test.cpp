#include "app/services/weather.h"

#include "app/base/serial_task.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using korvina::core::backend::test::CannedResponse;
using korvina::core::backend::test::TestHttpServer;

namespace korvina::services {
namespace {

QByteArray reference(const char* name) {
    QFile f(QStringLiteral(KORVINA_OPEN_METEO_REFERENCE "/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(Weather, TownCandidates) {
    const struct {
        const char* address;
        QStringList expected;
    } cases[] = {
        {"ul. Kwiatowa 12, 62-800 Kalisz", {"ul. Kwiatowa 12, 62-800 Kalisz", "Kalisz"}},
        {"Kwiatowa 12\n62-800 Kalisz", {"Kwiatowa 12\n62-800 Kalisz", "Kwiatowa", "Kalisz"}},
        {"Kalisz", {"Kalisz"}},
        {"al. Jana Pawła II 5; 00-001 Warszawa",
         {"al. Jana Pawła II 5; 00-001 Warszawa", "Warszawa"}},
        {"Ul. Polna 3, Kalisz", {"Ul. Polna 3, Kalisz", "Kalisz"}},
        {"Kalisz 12", {"Kalisz 12", "Kalisz"}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(townCandidatesFromAddress(QString::fromUtf8(c.address)), c.expected) << c.address;
}

TEST(Weather, TextsAndIcons) {
    EXPECT_EQ(weatherCodeDescription(81), "Przelotny deszcz");
    EXPECT_EQ(weatherIcon(81), WeatherIcon::Drop);
    EXPECT_EQ(weatherIcon(80), WeatherIcon::Drop);
    EXPECT_EQ(weatherIcon(85), WeatherIcon::Snow);
    EXPECT_EQ(weatherIcon(73), WeatherIcon::Snow);
    EXPECT_EQ(weatherIcon(std::nullopt), WeatherIcon::Off);
    EXPECT_EQ(weatherIcon(0), WeatherIcon::Sun);
    EXPECT_EQ(weatherIcon(99), WeatherIcon::Storm);
    EXPECT_EQ(weatherCodeDescription(99), "Burza");
    EXPECT_EQ(weatherCodeDescription(90), "Zmienna pogoda");
    EXPECT_EQ(weatherCodeDescription(2), "Częściowe zachmurzenie");
    EXPECT_EQ(weatherCodeDescription(-1), "Częściowe zachmurzenie");
    EXPECT_EQ(longPolishDate(QDate(2026, 3, 1)), "Niedziela, 1 marca 2026");
    EXPECT_EQ(longPolishDate(QDate(2026, 6, 5)), "Piątek, 5 czerwca 2026");
    EXPECT_EQ(temperatureText(-0.5), "-1°C");
    EXPECT_EQ(temperatureText(2.5), "3°C");
    EXPECT_EQ(temperatureText(17.4), "17°C");
}

class WeatherServerTest : public ::testing::Test {
protected:
    WeatherServices services() const { return {server.baseUrl(), server.baseUrl()}; }
    TestHttpServer server;
    ManualClock clock;
};

TEST_F(WeatherServerTest, GeocodesCandidatesInTurnThenAsksForTheForecast) {
    server.enqueue(CannedResponse::json(200, reference("geocoding-search-no-results.json")));
    server.enqueue(CannedResponse::json(200, reference("geocoding-search-krakow-pl.json")));
    server.enqueue(CannedResponse::json(200, reference("forecast-current-daily.json")));
    const WeatherReading r = test::waitFor(
        fetchWeatherForAddress(clock, services(), QStringLiteral("ul. Długa 1, 30-001 Kraków")));
    EXPECT_EQ(r.locationLabel, "Kraków, Województwo małopolskie");
    EXPECT_DOUBLE_EQ(r.temperatureC, 17.4);
    EXPECT_EQ(r.weatherCode, 3);
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0].path, "/v1/search");
    const QUrlQuery second(QString::fromLatin1(server.requests()[1].query));
    EXPECT_EQ(second.queryItemValue("name", QUrl::FullyDecoded), "Kraków");
    EXPECT_EQ(server.requests()[1].query.mid(server.requests()[1].query.indexOf("&count")),
              "&count=1&language=pl&format=json");
    EXPECT_EQ(server.requests()[2].path, "/v1/forecast");
    EXPECT_EQ(
        server.requests()[2].query,
        "latitude=50.06143&longitude=19.93658&current=temperature_2m,weather_code&timezone=auto");
    EXPECT_EQ(server.requests()[2].header("user-agent"), "Korvina/1.12");
}

TEST_F(WeatherServerTest, FailuresRaise) {
    auto reason = [&](const QString& address) -> QString {
        try {
            (void)test::waitFor(fetchWeatherForAddress(clock, services(), address));
        } catch (const AppError& e) {
            return e.detail();
        }
        return QStringLiteral("no failure");
    };
    EXPECT_EQ(reason("  "), "Brak adresu lakierni");
    EXPECT_TRUE(server.requests().isEmpty());
    server.enqueue(CannedResponse::json(200, reference("geocoding-search-no-results.json")));
    EXPECT_EQ(reason("Nigdzie"), "Nie znaleziono lokalizacji");
    server.enqueue(CannedResponse::json(400, reference("error-400.json")));
    EXPECT_EQ(reason("Kalisz 12"), "HTTP 400");
    EXPECT_EQ(server.requests().size(), 2);  // the failed call ends it: "Kalisz" is not tried
    server.enqueue(CannedResponse::json(200, "[1]"));
    EXPECT_EQ(reason("Kalisz"), "Not a JSON object");
}

// Answers the test releases one by one, in any order.
struct HeldFetches {
    struct Pending {
        QString address;
        std::shared_ptr<base::detail::ChainLink> gate;
        std::optional<WeatherReading> answer;
    };
    std::vector<std::shared_ptr<Pending>> pending;
    DateWeatherHeaderModel::Fetch fetch() {
        return [this](QString address) -> QCoro::Task<WeatherReading> {
            auto p = std::make_shared<Pending>();
            p->address = address;
            p->gate = std::make_shared<base::detail::ChainLink>();
            pending.push_back(p);
            co_await base::detail::ChainLink::Awaiter{p->gate.get()};
            if (!p->answer) throw AppError("x");
            co_return *p->answer;
        };
    }
    void answer(size_t i, std::optional<WeatherReading> r) {
        pending[i]->answer = std::move(r);
        pending[i]->gate->finish();
    }
};

TEST(DateWeatherHeader, OnlyTheLatestAnswerCountsAndFailuresKeepTheReading) {
    ManualClock clock;
    HeldFetches held;
    DateWeatherHeaderModel model(clock, held.fetch());
    model.setAddress("Stary 1");
    model.setAddress("Nowy 2");
    ASSERT_EQ(held.pending.size(), 2u);
    held.answer(1, WeatherReading{"Nowy", 5.0, 0});
    held.answer(0, WeatherReading{"Stary", 1.0, 0});
    ASSERT_TRUE(model.reading());
    EXPECT_EQ(model.reading()->locationLabel, "Nowy");
    EXPECT_FALSE(model.loading());

    bool done = false;
    auto refreshing = [](DateWeatherHeaderModel* m, bool* d) -> QCoro::Task<void> {
        co_await m->refresh();
        *d = true;
    }(&model, &done);
    EXPECT_TRUE(model.loading());
    held.answer(2, std::nullopt);
    EXPECT_TRUE(done);
    EXPECT_EQ(model.weatherLine(), "Nowy • 5°C • Bezchmurnie");
    EXPECT_EQ(model.statusMessage(), "Pogoda chwilowo niedostępna");

    model.setAddress("   ");
    EXPECT_EQ(held.pending.size(), 3u);
    EXPECT_EQ(model.statusMessage(), "Uzupełnij adres lakierni w ustawieniach");
    EXPECT_EQ(model.weatherLine(), "Uzupełnij adres lakierni w ustawieniach");

    const QDateTime before = model.now();
    clock.advance(30s);
    EXPECT_EQ(before.secsTo(model.now()), 30);
}

}  // namespace
}  // namespace korvina::services
