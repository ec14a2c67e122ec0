/*
 * Holds the choices made on the preview page and derives every shown text, colour and number from
 * them on demand. Only scenario, connection option and time are stored; the demo data is rebuilt
 * from the scenario at each question, so nothing can fall out of step. Choosing a scenario also
 * moves the time, so a time meant to last has to be set afterwards. Texts for the chosen point
 * first check whether it has data, while the shift composition ignores the time. The connection
 * texts depend on the option alone.
 */
#include "app/production/line_preview_model.h"

#include <algorithm>

namespace korvina::production {

namespace {

// Stands in a tile for a value that does not exist, so that a missing reading is not taken for
// zero.
const QString kDash = QStringLiteral("—");

// One decimal after a decimal comma.
QString commaDecimal(double value) {
    // QString::number() writes a point and no group separators whatever the locale, so replacing
    // the point is enough: 1255.5 becomes "1255,5".
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

const QList<LineConnectionOption>& allLineConnectionOptions() {
    static const QList<LineConnectionOption> all{
        LineConnectionOption::OpcUa, LineConnectionOption::Json, LineConnectionOption::VendorApi};
    return all;
}

QString lineConnectionLabel(LineConnectionOption option) {
    switch (option) {
        case LineConnectionOption::OpcUa:
            return QStringLiteral("OPC UA i bramka");
        case LineConnectionOption::Json:
            return QStringLiteral("Import pliku JSON");
        case LineConnectionOption::VendorApi:
            break;
    }
    return QStringLiteral("API producenta");
}

QString lineConnectionKey(LineConnectionOption option) {
    switch (option) {
        case LineConnectionOption::OpcUa:
            return QStringLiteral("opcua");
        case LineConnectionOption::Json:
            return QStringLiteral("json");
        case LineConnectionOption::VendorApi:
            break;
    }
    return QStringLiteral("vendorApi");
}

// Each way returns four steps ending in "Korvina". The vendor way leaves the switch and uses the
// final return, as in the label, key and note functions.
QList<ConnectionStep> connectionSteps(LineConnectionOption option) {
    switch (option) {
        case LineConnectionOption::OpcUa:
            return {
                {QStringLiteral("Sterownik linii"), QStringLiteral("OPC UA • jeżeli udostępnia")},
                {QStringLiteral("Bramka w zakładzie"), QStringLiteral("Odczyt i lokalna kolejka")},
                {QStringLiteral("Bezpieczne API"), QStringLiteral("HTTPS • klucz tej linii")},
                {QStringLiteral("Korvina"), QStringLiteral("Parametry i historia")}};
        case LineConnectionOption::Json:
            return {{QStringLiteral("Plik z odczytami"), QStringLiteral("JSON • rzeczywisty czas")},
                    {QStringLiteral("Import operatora"), QStringLiteral("Wybór właściwej linii")},
                    {QStringLiteral("Weryfikacja danych"),
                     QStringLiteral("Format, źródło i duplikaty")},
                    {QStringLiteral("Korvina"), QStringLiteral("Oznaczenie: import")}};
        case LineConnectionOption::VendorApi:
            break;
    }
    return {{QStringLiteral("System producenta"), QStringLiteral("Udokumentowane API")},
            {QStringLiteral("Adapter do uzgodnienia"), QStringLiteral("Zgoda, zakres, licencja")},
            {QStringLiteral("Bezpieczne API"), QStringLiteral("Odczyt, bez sterowania")},
            {QStringLiteral("Korvina"), QStringLiteral("Po odbiorze integracji")}};
}

QString connectionNote(LineConnectionOption option) {
    switch (option) {
        case LineConnectionOption::OpcUa:
            return QStringLiteral(
                "Przygotowany jest adapter OPC UA tylko do odczytu. Potrzebne "
                "będą model sterownika, węzły, certyfikaty i test na linii.");
        case LineConnectionOption::Json:
            return QStringLiteral(
                "Przygotowany import JSON pozwala wczytać pojedynczy odczyt. "
                "Import nie potwierdza połączenia na żywo. Pliki CSV wymagają "
                "osobnego konwertera.");
        case LineConnectionOption::VendorApi:
            break;
    }
    return QStringLiteral(
        "To możliwość do oceny, a nie gotowy konektor do dowolnego producenta. "
        "Zakres zależy od dokumentacji, uprawnień i dostępności API.");
}

// The state shown is that of the slot before the point. Point 8 therefore shows slot 7, the first
// of the colour change, and point 11 shows slot 10, the middle of the stoppage. Offline goes to
// the end of the shift, past the last reading, so the missing data is seen at once.
void LinePreviewState::chooseScenario(LineScenario scenario) {
    m_scenario = scenario;
    if (scenario == LineScenario::ColorChange)
        m_t = 8;
    else if (scenario == LineScenario::Stoppage)
        m_t = 11;
    else
        m_t = kDemoLastPoint;
}

void LinePreviewState::setTime(int t) {
    m_t = std::clamp(t, 0, kDemoLastPoint);
}

// The limit counts as having data: offline, point 13 (12:30) is true and point 14 is false.
bool LinePreviewState::pointHasData() const {
    return m_t <= data().dataLimit();
}

// Point 0 has no slot before it, so it borrows slot 0 and shows "Rozgrzewanie".
QString LinePreviewState::currentState() const {
    return data().productionEventLabel(std::max(m_t - 1, 0));
}

QString LinePreviewState::badgeText() const {
    return QStringLiteral("Przykład: ") +
           (pointHasData() ? currentState() : QStringLiteral("brak danych"));
}

QColor LinePreviewState::badgeColour() const {
    return pointHasData() ? productionStateColour(currentState()) : QColor(0xDB, 0xE0, 0xE4);
}

// The value lambda swaps in the dash for every tile when the point has no data, so the 0 that
// replaces a missing temperature is never shown.
QList<ParameterTile> LinePreviewState::tiles() const {
    const DemoLineData d = data();
    const bool has = pointHasData();
    const auto value = [has](const QString& text) { return has ? text : kDash; };
    // Counts the "Produkcja" slots that end by the chosen point; each adds half an hour to the
    // work counter. Production at 14:00 has 15 of them, as the warm-up slot does not count: 1248 +
    // 7.5 = 1255.5.
    int producing = 0;
    for (int slot = 0; slot < std::min(m_t, d.dataLimit()); ++slot)
        if (d.productionEventLabel(slot) == QStringLiteral("Produkcja")) ++producing;
    // The powder tile is derived from this same count, so both move together: 644 * 0.045 = 28.98,
    // shown as "29,0".
    const int pieces = d.demoPiecesSinceStart(m_t);
    return {
        {QStringLiteral("Powietrze w piecu"),
         value(commaDecimal(d.demoAirTemperature(m_t).value_or(0))), QStringLiteral("°C")},
        {QStringLiteral("Transport"),
         value(currentState() == QStringLiteral("Produkcja") ? QStringLiteral("1,8")
                                                             : QStringLiteral("0,0")),
         QStringLiteral("m/min")},
        {QStringLiteral("Licznik elementów"), value(QString::number(pieces)),
         QStringLiteral("szt. od 06:00")},
        {QStringLiteral("Energia zmiany"), value(commaDecimal(d.demoEnergySinceStart(m_t))),
         QStringLiteral("kWh od 06:00")},
        {QStringLiteral("Licznik proszku"), value(commaDecimal(pieces * 0.045)),
         QStringLiteral("kg • przykład")},
        {QStringLiteral("Licznik pracy"), value(commaDecimal(1248 + 0.5 * producing)),
         QStringLiteral("h • przykład")},
    };
}

QString LinePreviewState::timeLine() const {
    return QStringLiteral("Przykładowa godzina: ") + demoSlotTime(m_t) +
           (pointHasData() ? QString() : QStringLiteral(" • brak odczytu po 12:30"));
}

QString LinePreviewState::footer() const {
    QString text = QStringLiteral("Dane wymyślone do demonstracji • ") + demoSlotTime(m_t);
    // The interval is the slot currentState() describes. The bounds matter at point 0, where it
    // reads 06:00–06:30 instead of starting before the shift.
    if (pointHasData())
        return text + QStringLiteral(" • przedział ") + demoSlotTime(std::max(m_t - 1, 0)) +
               QStringLiteral("–") + demoSlotTime(std::min(std::max(m_t, 1), kDemoLastPoint));
    return text + QStringLiteral(" • ostatni przykładowy odczyt 12:30");
}

// Merges slots by state text, 30 minutes each. Slots without data count as a state of their own,
// so the shares add up to 480 in every scenario: offline gives Rozgrzewanie 30, Produkcja 360 and
// Brak danych 90.
QList<ShiftShare> LinePreviewState::composition() const {
    const DemoLineData d = data();
    QList<ShiftShare> shares;
    for (int slot = 0; slot < kDemoSlots; ++slot) {
        const QString state = d.productionEventLabel(slot);
        auto it = std::find_if(shares.begin(), shares.end(),
                               [&](const ShiftShare& s) { return s.state == state; });
        if (it == shares.end())
            shares.append({state, 30, productionStateColour(state)});
        else
            it->minutes += 30;
    }
    return shares;
}

// Reads out the same shares in the same order as composition(), so the spoken text matches the
// list.
QString LinePreviewState::compositionAccessibleName() const {
    QStringList parts;
    for (const ShiftShare& s : composition())
        parts << s.state + QStringLiteral(": ") + QString::number(s.minutes) +
                     QStringLiteral(" minut");
    return parts.join(QStringLiteral(", "));
}

// The 480 is written out and equals 16 slots of 30 minutes, so it has to follow if the shift axis
// changes. The pieces stop at the data limit: 516 when offline.
QString LinePreviewState::compositionTotal() const {
    return QStringLiteral("Razem: 480 min • ") +
           QString::number(data().demoPiecesSinceStart(kDemoLastPoint)) +
           QStringLiteral(" szt. w dostępnych odczytach");
}

// The widest limit is tested first; 849 falls through to two tiles and 259 to one.
int parameterTilesPerRow(int panelWidth) {
    if (panelWidth >= 850) return 3;
    if (panelWidth >= 260) return 2;
    return 1;
}

// The limit is inclusive: 900 gives two cards, 899 one.
int previewCardsPerRow(int width) {
    return width >= 900 ? 2 : 1;
}

}  // namespace korvina::production
