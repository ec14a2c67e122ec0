/*
 * Draws one month's production figures and released orders as a page that is built anew whenever
 * the state or the chosen month changes. AppState::changed and both month buttons go through
 * scheduleRebuild, which queues one rebuild on the event loop. rebuild computes the figures, keeps
 * the released orders in m_released, builds a new page and only then retires the old one.
 * exportMonth passes that kept list to the CSV writer, so it relies on a build having run, which
 * the constructor sees to.
 */
#include "app/production/monthly_statistics_screen.h"

#include "app/core/app_state.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/production/monthly_statistics.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

QLabel* text(const QString& value, QWidget* parent, const char* role = nullptr) {
    auto* label = new QLabel(value, parent);
    // With automatic detection QLabel would treat a value that looks like HTML as markup; texts
    // taken from records have to appear as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role) ui::setStyleRole(label, role);
    return label;
}

}  // namespace

MonthSelection::MonthSelection(const QDate& today) : m_month(firstOfMonth(today)) {}

void MonthSelection::previous() {
    m_month = m_month.addMonths(-1);
}

// Takes today anew at each call, so a screen left open across the end of a month can move on: with
// March selected the step is refused on 31 March and taken on 1 April.
void MonthSelection::next(const QDate& today) {
    if (canGoNext(today)) m_month = m_month.addMonths(1);
}

bool MonthSelection::canGoNext(const QDate& today) const {
    // Both sides are first days of months, so a plain date comparison compares months; equal
    // months give false and the current one stays the last.
    return m_month < firstOfMonth(today);
}

MonthlyStatisticsScreen::MonthlyStatisticsScreen(core::AppState& state,
                                                 const StandardDirectories* directories,
                                                 QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_directories(directories),
      m_selection(state.clock().now().date()),
      m_layout(new QVBoxLayout(this)),
      m_snack(new ui::SnackBar(this)) {
    setObjectName(QStringLiteral("monthlyStatisticsScreen"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &core::AppState::changed, this, &MonthlyStatisticsScreen::scheduleRebuild);
    // Built directly and last: rebuild needs m_layout and m_snack, and the page is there before
    // the widget is first shown.
    rebuild();
}

QDate MonthlyStatisticsScreen::today() const {
    return m_state.clock().now().date();
}

void MonthlyStatisticsScreen::scheduleRebuild() {
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    // The zero timer fires after the running handler has returned, so a month button is not
    // replaced inside its own clicked signal. With this as context the call is dropped if the
    // screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the build, so a change signalled while it runs queues another one.
        m_rebuildQueued = false;
        rebuild();
    });
}

QString MonthlyStatisticsScreen::exportMonth() {
    try {
        // Thrown inside the try so that missing directories end in the same error message and
        // empty return value as a failed write.
        if (!m_directories) throw AppError(QStringLiteral("Nie udało się zapisać raportu."));
        const QString path = exportMonthlyReportCsv(*m_directories, m_state.data().customers,
                                                    m_selection.selectedMonth(), m_released);
        m_snack->showMessage(QStringLiteral("Raport zapisany: ") + path);
        return path;
    } catch (const AppError& e) {
        m_snack->showMessage(e.userMessage(), true);
    }
    return {};
}

void MonthlyStatisticsScreen::rebuild() {
    const core::AppData& data = m_state.data();
    const MonthlyFigures f = monthlyFigures(data, m_selection.selectedMonth());
    m_released = f.released;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* months = new QHBoxLayout;
    auto* previous = new QPushButton(QStringLiteral("‹"), body);
    previous->setObjectName(QStringLiteral("monthPrevious"));
    previous->setAccessibleName(QStringLiteral("Poprzedni miesiąc"));
    connect(previous, &QPushButton::clicked, this, [this] {
        m_selection.previous();
        scheduleRebuild();
    });
    QLabel* title = text(monthTitle(m_selection.selectedMonth()), body, "heading");
    title->setObjectName(QStringLiteral("monthTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto* next = new QPushButton(QStringLiteral("›"), body);
    next->setObjectName(QStringLiteral("monthNext"));
    next->setAccessibleName(QStringLiteral("Następny miesiąc"));
    next->setEnabled(m_selection.canGoNext(today()));
    connect(next, &QPushButton::clicked, this, [this] {
        m_selection.next(today());
        scheduleRebuild();
    });
    months->addWidget(previous);
    months->addWidget(title, 1);
    months->addWidget(next);
    column->addLayout(months);

    auto* tiles = new QGridLayout;
    tiles->setSpacing(12);
    const QList<MonthlyTile> shown = monthlyTiles(f);
    for (int i = 0; i < shown.size(); ++i) {
        auto* tile = new QFrame(body);
        tile->setObjectName(QStringLiteral("monthlyTile"));
        ui::setStyleRole(tile, "card");
        auto* v = new QVBoxLayout(tile);
        QLabel* value = text(shown[i].value, tile);
        value->setObjectName(QStringLiteral("monthlyTileValue"));
        value->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
        v->addWidget(value);
        v->addWidget(text(shown[i].label, tile, "secondary"));
        // Three tiles a row, filled from the left: the fifth tile (i = 4) goes to row 1, column 1.
        tiles->addWidget(tile, i / 3, i % 3);
    }
    column->addLayout(tiles);

    QLabel* heading = text(QStringLiteral("Zlecenia rozliczone w tym miesiącu"), body, "heading");
    heading->setStyleSheet(QStringLiteral("font-size: 18px;"));
    column->addWidget(heading);
    const QList<ReleasedOrderRow> rows = releasedOrderRows(data.customers, f.released);
    if (rows.isEmpty()) {
        auto* emptyRow = new QHBoxLayout;
        QLabel* icon = text(QStringLiteral("▥"), body, "secondary");
        icon->setWordWrap(false);
        icon->setStyleSheet(QStringLiteral("font-size: 22px;"));
        QLabel* empty =
            text(QStringLiteral("Brak wydanych zleceń w wybranym miesiącu."), body, "secondary");
        empty->setObjectName(QStringLiteral("noReleasedOrders"));
        emptyRow->addWidget(icon);
        emptyRow->addWidget(empty, 1);
        column->addLayout(emptyRow);
    }
    for (const ReleasedOrderRow& r : rows) {
        auto* line = new QFrame(body);
        line->setObjectName(QStringLiteral("releasedOrder"));
        ui::setStyleRole(line, "card");
        auto* h = new QHBoxLayout(line);
        auto* texts = new QVBoxLayout;
        QLabel* number = text(r.number, line);
        number->setStyleSheet(QStringLiteral("font-weight: bold;"));
        texts->addWidget(number);
        texts->addWidget(text(r.detail, line, "secondary"));
        h->addLayout(texts, 1);
        QLabel* revenue = text(r.revenue, line);
        // The amount stays on one line; the texts on the left, which take the stretch, wrap
        // instead.
        revenue->setWordWrap(false);
        revenue->setStyleSheet(QStringLiteral("font-weight: bold;"));
        h->addWidget(revenue);
        column->addWidget(line);
    }
    column->addStretch(1);

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    auto* exportButton = new QPushButton(QStringLiteral("▦ Eksportuj miesiąc do CSV"), actions);
    exportButton->setObjectName(QStringLiteral("exportMonth"));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportMonth(); });
    auto* refresh = new QPushButton(QStringLiteral("⟳ Odśwież dane"), actions);
    refresh->setObjectName(QStringLiteral("refreshStatistics"));
    refresh->setEnabled(!m_state.isSyncing());
    connect(refresh, &QPushButton::clicked, this,
            [this] { launchDetached(m_state.syncCompany(), QStringLiteral("Sync error: ")); });
    row->addWidget(exportButton);
    row->addWidget(refresh);

    auto* page = new ui::SectionPage(QStringLiteral("Statystyki miesięczne"),
                                     QStringLiteral("Produkcja, przychód i zużycie materiałów w "
                                                    "jednym miejscu."),
                                     body, actions, this);
    // m_page is null on the first build. Later the old page is hidden at once, because deleteLater
    // frees it only when control is back in the event loop and it would stay visible until then.
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    m_layout->addWidget(m_page);
    // A new sibling is stacked on top of older ones, so without this each rebuild would put the
    // page over the snack bar and a message still on display.
    m_snack->raise();
}

}  // namespace korvina::production
