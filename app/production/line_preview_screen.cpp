/*
 * Builds a scrolling page about a sample production line and keeps it in step with one state
 * object, m_state. The constructor creates the widgets once, from top to bottom, and ends with
 * refresh(). After that a chip or the slider changes m_state first and then calls refresh(), which
 * copies the state into the badge, tiles, charts and texts and finishes with relayout().
 * relayout() also runs on size changes and picks the column counts and the direction of the
 * connection diagram. The shift composition and the diagram are discarded and rebuilt when their
 * inputs change; the other widgets live as long as the dialog.
 */
#include "app/production/line_preview_screen.h"

#include "app/production/day_chart.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

// In pixels, without the margins: with the holder's 20 px on either side, the page stops growing
// once the holder is 1400 px wide.
constexpr int kMaxWidth = 1360;

// Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
// markup would be rendered as rich text. An empty style sets no sheet, so the label keeps what it
// inherits from its parents.
QLabel* wrapped(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// The key becomes the object name, which lookups and style selectors can use independently of the
// visible text. Chips are not in an exclusive group: a click toggles just the clicked one, and
// refresh() then sets each chip from the state. Clicking the chosen chip therefore unchecks it for
// a moment and refresh() checks it again.
QPushButton* chip(const QString& text, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setCheckable(true);
    return button;
}

// buildPreviewCard: a framed box with the title, the subtitle and the content.
QWidget* previewCard(const QString& title, const QString& subtitle, QWidget* content,
                     QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("previewCard"));
    // Both selectors are tied to the object name, so the border stays on this frame and does not
    // repeat around the labels inside it.
    frame->setStyleSheet(QStringLiteral(
        "#previewCard { border: 1px solid #DBE0E4; border-radius: 6px; background: #FFFFFF; }"
        "#previewCard QLabel { border: none; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(wrapped(title, frame, QStringLiteral("font-weight: bold;")));
    layout->addWidget(wrapped(subtitle, frame, QStringLiteral("color: #515B64; font-size: 12px;")));
    // The content may arrive without a parent, as the charts do; from here the frame owns it and
    // deletes it with the card.
    content->setParent(frame);
    layout->addWidget(content);
    layout->addStretch(1);  // a card taller than its content, beside a taller one, keeps it on top
    return frame;
}

// The shift's bar: one segment per state, as wide as its share of the shift.
class ShiftBar final : public QWidget {
public:
    // The shares are fixed for the bar's lifetime. A change of scenario does not update the bar;
    // buildComposition() makes a new one.
    ShiftBar(QList<ShiftShare> shares, QWidget* parent)
        : QWidget(parent), m_shares(std::move(shares)) {
        setFixedHeight(40);
        setMinimumWidth(60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        // The radius is half of the fixed height of 40, which makes the ends half circles. The
        // clip is set before the segments are filled, so they can be plain rectangles and just the
        // outer corners are cut.
        rounded.addRoundedRect(rect(), 20, 20);
        painter.setClipPath(rounded);
        double x = 0;
        for (const ShiftShare& share : m_shares) {
            // 480 is the length of the shift in minutes, 06:00 to 14:00. In a bar 600 px wide a
            // share of 120 minutes gets 600 * 120 / 480 = 150 px. Widths and positions stay
            // fractional so that rounding does not add up to a gap at the right end. Shares adding
            // up to less than 480 leave the remainder unpainted.
            const double w = width() * share.minutes / 480.0;
            painter.fillRect(QRectF(x, 0, w, height()), share.colour);
            x += w;
        }
    }

private:
    QList<ShiftShare> m_shares;
};

}  // namespace

LineMonitorPreviewScreen::LineMonitorPreviewScreen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("lineMonitorPreview"));
    setWindowTitle(QStringLiteral("Przykładowa linia"));
    // The panel and the cards do not exist yet, and relayout() uses them without a null check.
    // This works because Qt holds back the resize event of a hidden widget until it is shown, and
    // by then the constructor has finished.
    resize(1100, 800);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    auto* back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(QStringLiteral("lineMonitorPreviewBack"));
    back->setAccessibleName(QStringLiteral("Wstecz"));
    ui::setStyleRole(back, "text");
    // Leaving through the arrow gives the same Rejected result as the Escape key does in a
    // QDialog.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* title = new QLabel(QStringLiteral("Przykładowa linia"), this);
    ui::setStyleRole(title, "heading");
    bar->addWidget(back);
    bar->addWidget(title, 1);
    outer->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    // The holder follows the width of the viewport. Without this the page would keep its own
    // preferred width, and narrowing the window would not reach the panel and the cards whose
    // resize events drive relayout().
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(20, 20, 20, 20);
    auto* page = new QWidget(holder);
    page->setMaximumWidth(kMaxWidth);
    centring->addWidget(page);
    scroll->setWidget(holder);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* badges = new QHBoxLayout;
    auto* demo = new QLabel(QStringLiteral("⚗ DANE DEMONSTRACYJNE"), page);
    ui::setStyleRole(demo, "notice");
    badges->addWidget(demo);
    badges->addWidget(wrapped(QStringLiteral("Wykresy i parametry przykładowe • bez połączenia z "
                                             "urządzeniem"),
                              page, QStringLiteral("color: #515B64;")),
                      1);
    column->addLayout(badges);
    column->addWidget(wrapped(QStringLiteral("Zobacz, co dzieje się na linii."), page,
                              QStringLiteral("font-size: 26px; font-weight: 800;")));
    column->addWidget(wrapped(QStringLiteral("Wybierz sytuację i przesuń czas. Zobaczysz, jak "
                                             "mogą wyglądać odczyty i historia pracy po wdrożeniu "
                                             "integracji."),
                              page));

    auto* scenarios = new QGridLayout;
    // Chips are appended in the order of allLineScenarios(), and refresh() pairs the two lists by
    // index, so both loops must keep that order. Two chips go in a row: index 3 lands in row 1,
    // column 1.
    for (int i = 0; i < allLineScenarios().size(); ++i) {
        const LineScenario s = allLineScenarios()[i];
        QPushButton* c =
            chip(lineScenarioLabel(s), QStringLiteral("demo-") + lineScenarioKey(s), page);
        // The scenario is captured by value because the loop variable is gone by the time of a
        // click. The state has to change before refresh(), which reads everything from it.
        connect(c, &QPushButton::clicked, this, [this, s] {
            m_state.chooseScenario(s);
            refresh();
        });
        m_scenarioChips << c;
        scenarios->addWidget(c, i / 2, i % 2);
    }
    column->addLayout(scenarios);

    // buildPanel() also fills m_badge, m_tileGrid, m_tiles, m_tileValues and m_panelFooter, so it
    // has to run before the first refresh().
    m_panel = buildPanel(page);
    column->addWidget(m_panel);

    m_timeLine = wrapped({}, page, QStringLiteral("font-weight: bold;"));
    column->addWidget(m_timeLine);
    m_slider = new QSlider(Qt::Horizontal, page);
    m_slider->setObjectName(QStringLiteral("demo-time"));
    // Both ends belong to the range, which gives kDemoLastPoint + 1 positions. The page step is
    // lowered from Qt's default of 10 so that a click beside the handle also moves by one point.
    m_slider->setRange(0, kDemoLastPoint);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // refresh() moves the slider to the state's time, and that emits valueChanged again. The
        // values are then equal and the handler stops here, which keeps refresh() from being
        // entered a second time from within itself.
        if (value == m_state.time()) return;
        m_state.setTime(value);
        refresh();
    });
    column->addWidget(m_slider);
    auto* axis = new QHBoxLayout;
    axis->addWidget(new QLabel(QStringLiteral("06:00"), page));
    axis->addStretch(1);
    axis->addWidget(new QLabel(QStringLiteral("Przykładowa zmiana"), page));
    axis->addStretch(1);
    axis->addWidget(new QLabel(QStringLiteral("14:00"), page));
    column->addLayout(axis);

    // The grid stays empty here. Cards are created as children of the box, and relayout() gives
    // them their cells once it has worked out how many fit in a row.
    m_cardsBox = new QWidget(page);
    m_cardGrid = new QGridLayout(m_cardsBox);
    m_cardGrid->setContentsMargins(0, 0, 0, 0);
    m_cardGrid->setSpacing(16);
    const struct {
        QString title;
        QString subtitle;
        DaySeries series;
    } charts[] = {
        {QStringLiteral("Temperatura powietrza w piecu"),
         QStringLiteral("Przykładowy przebieg, bez zalecanej temperatury procesu."),
         DaySeries::Temperature},
        {QStringLiteral("Elementy na zmianie"),
         QStringLiteral("Sztuki zliczone w kolejnych odcinkach 30 minut."), DaySeries::Pieces},
        {QStringLiteral("Energia od początku zmiany"),
         QStringLiteral("Przykład narastającego licznika energii."), DaySeries::Energy},
    };
    // Each chart is kept twice: in m_charts to receive new data in refresh(), and inside its card
    // in m_cards to be placed by relayout(). The order of the array is the order on the page, with
    // the composition card added last.
    for (const auto& c : charts) {
        auto* chart = new ProductionDayChart(m_state.data(), m_state.time(), c.series);
        m_charts << chart;
        m_cards << previewCard(c.title, c.subtitle, chart, m_cardsBox);
    }
    auto* compositionHolder = new QWidget;
    // refresh() finds this holder by its object name, so the string must match the one there. It
    // stays empty until the first refresh().
    compositionHolder->setObjectName(QStringLiteral("shiftComposition"));
    // The layout installs itself on the holder, which owns it, so the pointer need not be kept.
    new QVBoxLayout(compositionHolder);
    compositionHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_cards << previewCard(QStringLiteral("Na co składa się zmiana?"),
                           QStringLiteral("Brak łączności to brak wiedzy o stanie, a nie "
                                          "potwierdzony przestój."),
                           compositionHolder, m_cardsBox);
    column->addWidget(m_cardsBox);

    column->addWidget(wrapped(QStringLiteral("Jak możemy podłączyć linię?"), page,
                              QStringLiteral("font-size: 20px; font-weight: bold;")));
    column->addWidget(wrapped(QStringLiteral("Dobieramy drogę do interfejsu konkretnego "
                                             "sterownika. Poniższy schemat pokazuje kierunek "
                                             "odczytu danych."),
                              page));
    auto* options = new QGridLayout;
    // As with the scenarios, the position in m_optionChips must match the position in
    // allLineConnectionOptions().
    for (int i = 0; i < allLineConnectionOptions().size(); ++i) {
        const LineConnectionOption o = allLineConnectionOptions()[i];
        QPushButton* c = chip(lineConnectionLabel(o),
                              QStringLiteral("connection-") + lineConnectionKey(o), page);
        connect(c, &QPushButton::clicked, this, [this, o] {
            m_state.chooseOption(o);
            // The property records which diagram the box holds, stored as option + 1. Overwriting
            // it makes relayout() build the diagram anew, even when the chip clicked is the one
            // already chosen.
            m_flowBox->setProperty("option", -1);
            refresh();
        });
        m_optionChips << c;
        options->addWidget(c, i / 2, i % 2);
    }
    column->addLayout(options);
    // The box has neither a layout nor content yet; relayout() adds both, because the direction of
    // the diagram depends on the width.
    m_flowBox = new QWidget(page);
    m_flowBox->setObjectName(QStringLiteral("connectionFlow"));
    column->addWidget(m_flowBox);
    m_note = wrapped({}, page);
    m_note->setObjectName(QStringLiteral("connectionNote"));
    column->addWidget(m_note);
    column->addWidget(wrapped(QStringLiteral("Co można odczytywać po potwierdzeniu dostępności: "
                                             "stan pracy, licznik sztuk, temperaturę, prędkość "
                                             "transportu oraz liczniki energii, proszku i godzin "
                                             "pracy."),
                              page, QStringLiteral("color: #515B64;")));

    auto* dark = new QFrame(page);
    dark->setObjectName(QStringLiteral("connectionDarkNote"));
    dark->setStyleSheet(
        QStringLiteral("#connectionDarkNote { background: #171E26; "
                       "border-radius: 6px; } QLabel { color: #FFFFFF; }"));
    auto* darkLayout = new QVBoxLayout(dark);
    darkLayout->setContentsMargins(16, 14, 16, 14);
    darkLayout->addWidget(
        wrapped(QStringLiteral("Podłączenie prawdziwej linii (samo połączenie, mapowanie "
                               "sygnałów, sprzęt i licencje producenta urządzenia) ustalamy z "
                               "lakiernią indywidualnie."),
                dark));
    column->addWidget(dark);
    column->addWidget(wrapped(
        QStringLiteral("Przykład nie steruje linią, nie zapisuje pomiarów i nie zmienia zleceń ani "
                       "magazynu. Możliwość odczytu każdego parametru wymaga potwierdzenia w "
                       "danym urządzeniu. Temperatura powietrza nie oznacza temperatury detalu."),
        page, QStringLiteral("color: #515B64; font-size: 11px;")));
    column->addStretch(1);

    // The filters go in last because a resize of either widget runs relayout(), which also uses
    // m_flowBox and the card grid. Installed right after the panel was built, they could reach
    // members that are still null.
    m_panel->installEventFilter(this);
    m_cardsBox->installEventFilter(this);
    // Fills the texts that were created empty, builds the composition and the diagram, and places
    // tiles and cards in their grids for the first time.
    refresh();
}

bool LineMonitorPreviewScreen::eventFilter(QObject* watched, QEvent* event) {
    // The rows follow the width the parts were given, which is known only after the layout.
    if (event->type() == QEvent::Resize && (watched == m_panel || watched == m_cardsBox))
        relayout();
    // The event is passed on and not consumed, so the watched widget still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

// Creates the dark panel and stores the parts that change later in members. What is written here
// and not stored, such as the headings, stays as it is for the dialog's lifetime.
QWidget* LineMonitorPreviewScreen::buildPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("demo-hmi"));
    panel->setStyleSheet(
        QStringLiteral("#demo-hmi { background: #171E26; border-radius: 6px; }"
                       "#demo-hmi QLabel { color: #E8ECEF; }"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 16);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(wrapped(QStringLiteral("LINIA 01 / PODGLĄD DEMO"), panel,
                              QStringLiteral("color: #00B8ED; font-size: 11px; font-weight: bold; "
                                             "letter-spacing: 2px;")));
    titles->addWidget(
        wrapped(QStringLiteral("Panel parametrów"), panel,
                QStringLiteral("color: #FFFFFF; font-size: 22px; font-weight: bold;")));
    header->addLayout(titles, 1);
    m_badge = new QLabel(panel);
    m_badge->setObjectName(QStringLiteral("demoBadge"));
    header->addWidget(m_badge, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto* tilesBox = new QWidget(panel);
    m_tileGrid = new QGridLayout(tilesBox);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    m_tileGrid->setSpacing(12);
    // The label and unit of a tile are written once, here. refresh() replaces just the value and
    // finds it by index, so m_state.tiles() has to return the same parameters in the same order
    // for each scenario and time.
    for (const ParameterTile& t : m_state.tiles()) {
        auto* tile = new QFrame(tilesBox);
        tile->setObjectName(QStringLiteral("demoTile"));
        tile->setStyleSheet(
            QStringLiteral("#demoTile { background: #222B35; border-radius: 6px; }"));
        auto* v = new QVBoxLayout(tile);
        v->addWidget(wrapped(t.label, tile, QStringLiteral("font-size: 11px;")));
        auto* value = new QLabel(tile);
        value->setObjectName(QStringLiteral("demoTileValue"));
        QFont figures = value->font();
        // The hint makes Qt fall back to some fixed-width font when the named family is not
        // installed. Digits of equal width keep the number from shifting as the slider moves.
        figures.setStyleHint(QFont::Monospace);
        figures.setFamilies({QStringLiteral("DejaVu Sans Mono"), figures.family()});
        figures.setPointSize(18);
        figures.setBold(true);
        value->setFont(figures);
        value->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
        v->addWidget(value);
        v->addWidget(wrapped(t.unit, tile, QStringLiteral("font-size: 11px;")));
        m_tileValues << value;
        m_tiles << tile;
    }
    layout->addWidget(tilesBox);
    m_panelFooter = wrapped({}, panel, QStringLiteral("font-size: 11px;"));
    m_panelFooter->setObjectName(QStringLiteral("demoFooter"));
    layout->addWidget(m_panelFooter);
    return panel;
}

// Builds the bar and its legend from the current scenario under one box. refresh() puts this box
// alone into the holder, so replacing it replaces the whole composition at once.
QWidget* LineMonitorPreviewScreen::buildComposition(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 0);
    auto* barWidget = new ShiftBar(m_state.composition(), box);
    barWidget->setObjectName(QStringLiteral("shiftBar"));
    // The bar is painted and contains no text, so a screen reader has just this name to go by.
    barWidget->setAccessibleName(m_state.compositionAccessibleName());
    layout->addWidget(barWidget);
    // The legend reads the same list as the bar, so its rows run from top to bottom in the order
    // of the segments from left to right.
    for (const ShiftShare& share : m_state.composition()) {
        auto* row = new QHBoxLayout;
        auto* square = new QLabel(box);
        square->setFixedSize(12, 12);
        square->setStyleSheet(QStringLiteral("background: %1;").arg(share.colour.name()));
        row->addWidget(square);
        row->addWidget(new QLabel(share.state, box), 1);
        auto* minutes = new QLabel(QString::number(share.minutes) + QStringLiteral(" min"), box);
        minutes->setStyleSheet(QStringLiteral("font-weight: bold;"));
        row->addWidget(minutes);
        layout->addLayout(row);
    }
    auto* total = wrapped(m_state.compositionTotal(), box);
    total->setObjectName(QStringLiteral("compositionTotal"));
    layout->addWidget(total);
    return box;
}

// Lays out the steps of the chosen option with an arrow between neighbours: three steps give two
// arrows. It reads m_flowVertical for both the direction and the arrow sign, so relayout() must
// set that member before calling it.
QWidget* LineMonitorPreviewScreen::buildConnection(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout =
        new QBoxLayout(m_flowVertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, box);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<ConnectionStep> steps = connectionSteps(m_state.option());
    for (int i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            auto* arrow =
                new QLabel(m_flowVertical ? QStringLiteral("↓") : QStringLiteral("→"), box);
            arrow->setAlignment(Qt::AlignCenter);
            layout->addWidget(arrow);
        }
        auto* step = new QFrame(box);
        step->setObjectName(QStringLiteral("connectionStep"));
        step->setStyleSheet(
            QStringLiteral("#connectionStep { border: 1px solid #DBE0E4; border-radius: 6px; }"
                           "#connectionStep QLabel { border: none; }"));
        auto* v = new QVBoxLayout(step);
        v->addWidget(wrapped(QStringLiteral("▣ ") + steps[i].title, step,
                             QStringLiteral("font-weight: bold;")));
        v->addWidget(
            wrapped(steps[i].subtitle, step, QStringLiteral("color: #515B64; font-size: 11px;")));
        // Steps share the free space equally through the stretch of 1, while arrows have none and
        // keep to their own size.
        layout->addWidget(step, 1);
    }
    return box;
}

// Copies the whole state into the widgets and can be called again at no risk of a loop:
// setChecked() does not emit clicked, and the slider's handler ignores a value the state already
// has.
void LineMonitorPreviewScreen::refresh() {
    // setChecked() runs for each chip, not just the chosen one, which clears the previous choice
    // and undoes the toggle made by the click itself.
    for (int i = 0; i < m_scenarioChips.size(); ++i)
        m_scenarioChips[i]->setChecked(allLineScenarios()[i] == m_state.scenario());
    for (int i = 0; i < m_optionChips.size(); ++i)
        m_optionChips[i]->setChecked(allLineConnectionOptions()[i] == m_state.option());

    const QColor colour = m_state.badgeColour();
    m_badge->setText(m_state.badgeText());
    // The border has the state's colour in either case. The text has it only when the chosen point
    // has data; otherwise it is white.
    m_badge->setStyleSheet(
        QStringLiteral("padding: 4px 10px; border-radius: 12px; border: 1px solid %1; color: %2;")
            .arg(colour.name(),
                 m_state.pointHasData() ? colour.name() : QStringLiteral("#FFFFFF")));
    const QList<ParameterTile> tiles = m_state.tiles();
    // The double bound guards against lists of different length: surplus tiles from the model are
    // ignored, and surplus labels keep their text.
    for (int i = 0; i < tiles.size() && i < m_tileValues.size(); ++i)
        m_tileValues[i]->setText(tiles[i].value);
    m_panelFooter->setText(m_state.footer());
    m_timeLine->setText(m_state.timeLine());
    if (m_slider->value() != m_state.time()) m_slider->setValue(m_state.time());
    m_slider->setToolTip(demoSlotTime(m_state.time()));
    for (ProductionDayChart* chart : m_charts) chart->setData(m_state.data(), m_state.time());

    // The composition follows the scenario only.
    QWidget* holder = findChild<QWidget*>(QStringLiteral("shiftComposition"));
    // The property holds the scenario's number plus one. A property never set reads as 0, so
    // without the added one a scenario numbered 0 would look already built and the card would stay
    // empty. Moving the slider leaves the number unchanged and skips the rebuild.
    if (holder &&
        holder->property("scenario").toInt() != static_cast<int>(m_state.scenario()) + 1) {
        holder->setProperty("scenario", static_cast<int>(m_state.scenario()) + 1);
        // takeAt() hands the layout item to the caller but does not delete the widget in it, so
        // the two are released separately. deleteLater() waits for the event loop, and hide()
        // keeps the old content from showing beside the new one until then.
        while (QLayoutItem* item = holder->layout()->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        holder->layout()->addWidget(buildComposition(holder));
    }
    m_note->setText(connectionNote(m_state.option()));
    // Comes last because it compares the diagram with the option now in the state and rebuilds it
    // if they differ.
    relayout();
}

void LineMonitorPreviewScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    relayout();
}

// Fits the rows to the current widths. Each of the three parts remembers its last result and is
// left alone while that stays the same. This matters because moving widgets can itself cause
// resize events, which come back here through eventFilter().
void LineMonitorPreviewScreen::relayout() {
    // While the panel has no width, the window's width less the holder's two 20 px margins stands
    // in for it. A window of 1100 gives 1060, and taking off the panel's own 18 px margins on both
    // sides leaves 1024 for the tiles.
    const int panelWidth = m_panel->width() > 0 ? m_panel->width() : width() - 40;
    const int perRow = parameterTilesPerRow(panelWidth - 36);
    if (perRow != m_tilesPerRow) {
        m_tilesPerRow = perRow;
        // removeWidget() takes a tile out of the grid without deleting it. All tiles leave before
        // the first returns, so no cell holds two. With 4 in a row, tile 5 goes to row 1, column
        // 1. The count is a divisor and must be at least 1.
        for (QWidget* t : m_tiles) m_tileGrid->removeWidget(t);
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tileGrid->addWidget(m_tiles[i], i / perRow, i % perRow);
    }
    const int available = m_cardsBox->width() > 0 ? m_cardsBox->width() : width() - 40;
    const int cards = previewCardsPerRow(available);
    if (cards != m_cardsPerRow) {
        m_cardsPerRow = cards;
        for (QWidget* c : m_cards) m_cardGrid->removeWidget(c);
        for (int i = 0; i < m_cards.size(); ++i)
            m_cardGrid->addWidget(m_cards[i], i / cards, i % cards);
    }
    // The diagram turns vertical when the cards' box is narrower than 850 px, so it follows the
    // width inside the margins, not that of the window.
    const bool vertical = available < 850;
    const int option = static_cast<int>(m_state.option());
    if (vertical != m_flowVertical || m_flowBox->property("option").toInt() != option + 1) {
        // Set before buildConnection() below, which takes its direction from it.
        m_flowVertical = vertical;
        m_flowBox->setProperty("option", option + 1);
        // The box gets its layout on the first pass and keeps it, as a widget cannot take a second
        // one while the first is installed. Later passes just exchange its content.
        if (!m_flowBox->layout()) new QVBoxLayout(m_flowBox);
        m_flowBox->layout()->setContentsMargins(0, 0, 0, 0);
        while (QLayoutItem* item = m_flowBox->layout()->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_flowBox->layout()->addWidget(buildConnection(m_flowBox));
    }
}

}  // namespace korvina::production
