#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace korvina::production {

// The situation the line preview shows.
enum class LineScenario { Production, ColorChange, Stoppage, Offline };

// Every scenario in chip order.
[[nodiscard]] const QList<LineScenario>& allLineScenarios();
// "Produkcja", "Zmiana koloru", "Przestój", "Brak łączności".
[[nodiscard]] QString lineScenarioLabel(LineScenario scenario);
// The value name used in keys: "production", "colorChange", "stoppage", "offline".
[[nodiscard]] QString lineScenarioKey(LineScenario scenario);

// The shift axis: 17 points half an hour apart from 06:00 (0) to 14:00 (16); slot i is the
// half hour from point i to point i + 1.
inline constexpr int kDemoLastPoint = 16;
inline constexpr int kDemoSlots = 16;

// The clock text of point i: "06:00", "06:30", … "14:00".
[[nodiscard]] QString demoSlotTime(int point);

// The colour a line state is shown in; any text outside the known states is grey.
[[nodiscard]] QColor productionStateColour(const QString& state);

// A fixed, invented model of one line during one morning shift. Reads nothing.
class DemoLineData {
public:
    explicit DemoLineData(LineScenario scenario) : m_scenario(scenario) {}

    [[nodiscard]] LineScenario scenario() const { return m_scenario; }
    // The last point with a reading: 13 (12:30) when offline, else 16.
    [[nodiscard]] int dataLimit() const;

    // "Brak danych", "Rozgrzewanie", "Zmiana koloru", "Przestój" or "Produkcja".
    [[nodiscard]] QString productionEventLabel(int slot) const;
    // None from the data limit on; 0 while the colour changes or the line stands.
    [[nodiscard]] std::optional<int> demoPiecesInSlot(int slot) const;
    // kWh used in the slot.
    [[nodiscard]] double demoEnergyInSlot(int slot) const;
    // kWh from 06:00 to point i (only slots with data count).
    [[nodiscard]] double demoEnergySinceStart(int point) const;
    // Pieces from 06:00 to point i (only slots with data count).
    [[nodiscard]] int demoPiecesSinceStart(int point) const;
    // The oven's air in °C at point i; none after the data limit.
    [[nodiscard]] std::optional<double> demoAirTemperature(int point) const;

private:
    LineScenario m_scenario;
};

}  // namespace korvina::production
