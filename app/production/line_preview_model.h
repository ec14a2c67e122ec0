#pragma once

#include "app/production/demo_line_data.h"

#include <QColor>
#include <QList>
#include <QString>

namespace korvina::production {

// The connection way the preview explains.
enum class LineConnectionOption { OpcUa, Json, VendorApi };
[[nodiscard]] const QList<LineConnectionOption>& allLineConnectionOptions();
// "OPC UA i bramka", "Import pliku JSON", "API producenta".
[[nodiscard]] QString lineConnectionLabel(LineConnectionOption option);
// The value name used in keys: "opcua", "json", "vendorApi".
[[nodiscard]] QString lineConnectionKey(LineConnectionOption option);

struct ConnectionStep {
    QString title;
    QString subtitle;
};
// The four steps of a connection way, and its note.
[[nodiscard]] QList<ConnectionStep> connectionSteps(LineConnectionOption option);
[[nodiscard]] QString connectionNote(LineConnectionOption option);

// One tile of the parameter panel.
struct ParameterTile {
    QString label;
    QString value;  // "—" when the point has no data
    QString unit;

    friend bool operator==(const ParameterTile&, const ParameterTile&) = default;
};

// One state's share of the whole shift.
struct ShiftShare {
    QString state;
    int minutes = 0;
    QColor colour;

    friend bool operator==(const ShiftShare&, const ShiftShare&) = default;
};

// The preview page's state; every control only changes it. Starts as each opening does.
class LinePreviewState {
public:
    [[nodiscard]] LineScenario scenario() const { return m_scenario; }
    [[nodiscard]] LineConnectionOption option() const { return m_option; }
    [[nodiscard]] int time() const { return m_t; }
    [[nodiscard]] DemoLineData data() const { return DemoLineData(m_scenario); }

    // Sets the scenario and moves the time to where it shows best.
    void chooseScenario(LineScenario scenario);
    void chooseOption(LineConnectionOption option) { m_option = option; }
    // Clamped to 0-16.
    void setTime(int t);

    [[nodiscard]] bool pointHasData() const;
    // The state of the half hour that ends at the chosen point.
    [[nodiscard]] QString currentState() const;
    // "Przykład: Produkcja" or "Przykład: brak danych".
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QColor badgeColour() const;
    [[nodiscard]] QList<ParameterTile> tiles() const;
    // "Przykładowa godzina: 14:00" (and " • brak odczytu po 12:30").
    [[nodiscard]] QString timeLine() const;
    // "Dane wymyślone do demonstracji • 14:00 • przedział 13:30–14:00".
    [[nodiscard]] QString footer() const;
    // Over the whole shift, states in first-seen order.
    [[nodiscard]] QList<ShiftShare> composition() const;
    // "Produkcja: 450 minut, Rozgrzewanie: 30 minut"
    [[nodiscard]] QString compositionAccessibleName() const;
    // "Razem: 480 min • 644 szt. w dostępnych odczytach"
    [[nodiscard]] QString compositionTotal() const;

private:
    LineScenario m_scenario = LineScenario::Production;
    LineConnectionOption m_option = LineConnectionOption::OpcUa;
    int m_t = kDemoLastPoint;
};

// Tiles in a row of the parameter panel for its width: 3 from 850, 2 from 260, else 1.
[[nodiscard]] int parameterTilesPerRow(int panelWidth);
// Preview cards stand two in a row from 900 of width.
[[nodiscard]] int previewCardsPerRow(int width);

}  // namespace korvina::production
