/*
 * Answers questions about an invented shift from fixed tables and a scenario. The event label of a
 * slot is the centre: pieces and energy first ask for it and then either use the table or a value
 * set for that state. Running totals add up the slots before a point and stop at the data limit,
 * which cuts the shift short when offline. Nothing is stored but the scenario, so equal questions
 * get equal answers.
 */
#include "app/production/demo_line_data.h"

#include <algorithm>
#include <array>

namespace korvina::production {

namespace {

constexpr std::array<int, kDemoSlots> kPieces{0,  30, 42, 46, 46, 46, 44, 44,
                                              44, 38, 44, 46, 46, 46, 42, 40};
// Tenths of a kWh, so that sums stay exact.
constexpr std::array<int, kDemoSlots> kEnergyTenths{32, 78, 86, 82, 78, 76, 75, 73,
                                                    74, 76, 75, 73, 72, 71, 73, 74};
// One entry more than the slot tables, because temperatures belong to points, both ends of the
// shift included.
constexpr std::array<int, kDemoLastPoint + 1> kAir{22,  86,  149, 179, 181, 182, 181, 183, 182,
                                                   181, 182, 184, 183, 182, 181, 182, 182};

const QString kNoData = QStringLiteral("Brak danych");
const QString kWarmUp = QStringLiteral("Rozgrzewanie");
const QString kColourChange = QStringLiteral("Zmiana koloru");
const QString kStoppage = QStringLiteral("Przestój");
const QString kProduction = QStringLiteral("Produkcja");

// The state goes before the table: slot 10 uses 75 tenths in Production but 32 in Stoppage. The
// clamp keeps the index inside the table for any slot number.
int energyTenthsInSlot(const DemoLineData& data, int slot) {
    const QString state = data.productionEventLabel(slot);
    if (state == kStoppage) return 32;
    if (state == kColourChange) return 52;
    return kEnergyTenths[static_cast<std::size_t>(std::clamp(slot, 0, kDemoSlots - 1))];
}

}  // namespace

const QList<LineScenario>& allLineScenarios() {
    static const QList<LineScenario> all{LineScenario::Production, LineScenario::ColorChange,
                                         LineScenario::Stoppage, LineScenario::Offline};
    return all;
}

QString lineScenarioLabel(LineScenario scenario) {
    switch (scenario) {
        case LineScenario::Production:
            return kProduction;
        case LineScenario::ColorChange:
            return kColourChange;
        case LineScenario::Stoppage:
            return kStoppage;
        case LineScenario::Offline:
            break;
    }
    return QStringLiteral("Brak łączności");
}

QString lineScenarioKey(LineScenario scenario) {
    switch (scenario) {
        case LineScenario::Production:
            return QStringLiteral("production");
        case LineScenario::ColorChange:
            return QStringLiteral("colorChange");
        case LineScenario::Stoppage:
            return QStringLiteral("stoppage");
        case LineScenario::Offline:
            break;
    }
    return QStringLiteral("offline");
}

// Two points make an hour, counted from 6: point 13 gives 6 + 13 / 2 = 12 and, being odd, "12:30".
QString demoSlotTime(int point) {
    return QStringLiteral("%1:%2")
        .arg(6 + point / 2, 2, 10, QLatin1Char('0'))
        .arg(point % 2 == 1 ? QStringLiteral("30") : QStringLiteral("00"));
}

QColor productionStateColour(const QString& state) {
    if (state == kProduction) return QColor(0x00, 0xB8, 0xED);
    if (state == kWarmUp) return QColor(0x58, 0x30, 0xD6);
    if (state == kColourChange) return QColor(0xFF, 0xBD, 0x00);
    if (state == kStoppage) return QColor(0xF0, 0x00, 0x83);
    return QColor(0xDB, 0xE0, 0xE4);
}

// The number serves both as the last point with a reading and as the first slot without data: slot
// 12 still ends at point 13, slot 13 does not begin.
int DemoLineData::dataLimit() const {
    return m_scenario == LineScenario::Offline ? 13 : kDemoLastPoint;
}

// The data limit is tested first, so missing data wins over every other state. The colour change
// fills slots 7-8 (09:30-10:30), the stoppage slots 9-11 (10:30-12:00).
QString DemoLineData::productionEventLabel(int slot) const {
    if (slot >= dataLimit()) return kNoData;
    if (slot == 0) return kWarmUp;
    if (m_scenario == LineScenario::ColorChange && (slot == 7 || slot == 8)) return kColourChange;
    if (m_scenario == LineScenario::Stoppage && slot >= 9 && slot <= 11) return kStoppage;
    return kProduction;
}

// No value means no reading, 0 means a reading without output. The range check also guards the
// table index below.
std::optional<int> DemoLineData::demoPiecesInSlot(int slot) const {
    if (slot >= dataLimit() || slot < 0) return std::nullopt;
    const QString state = productionEventLabel(slot);
    if (state == kColourChange || state == kStoppage) return 0;
    return kPieces[static_cast<std::size_t>(slot)];
}

double DemoLineData::demoEnergyInSlot(int slot) const {
    return energyTenthsInSlot(*this, slot) / 10.0;
}

// Adds whole tenths and divides once, so no rounding error builds up: point 2 gives 32 + 78 = 110
// tenths, 11.0 kWh. Point 0 gives 0.
double DemoLineData::demoEnergySinceStart(int point) const {
    int tenths = 0;
    for (int slot = 0; slot < std::min(point, dataLimit()); ++slot)
        tenths += energyTenthsInSlot(*this, slot);
    return tenths / 10.0;
}

// A full Production shift gives 644; Stoppage loses slots 9-11 (38 + 44 + 46) and ends at 516.
int DemoLineData::demoPiecesSinceStart(int point) const {
    int pieces = 0;
    for (int slot = 0; slot < std::min(point, dataLimit()); ++slot)
        pieces += demoPiecesInSlot(slot).value_or(0);
    return pieces;
}

std::optional<double> DemoLineData::demoAirTemperature(int point) const {
    // The limit itself is allowed here, unlike in the slot methods, because the reading at that
    // point exists.
    if (point > dataLimit() || point < 0) return std::nullopt;
    return kAir[static_cast<std::size_t>(point)];
}

}  // namespace korvina::production
