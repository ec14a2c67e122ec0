#include "app/shell/dashboard_screen.h"

#include "app/core/app_state.h"
#include "app/shell/navigation.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

struct TileLook {
    QString glyph;
    QColor accent;
};

TileLook tileLook(StatTileKind kind) {
    switch (kind) {
        case StatTileKind::ActiveOrders:
            return {QStringLiteral("☰"), ui::theme::accent};
        case StatTileKind::ReadyForPickup:
            return {QStringLiteral("✔"), ui::theme::success};
        case StatTileKind::AreaToPaint:
            return {QStringLiteral("▦"), QColor(0x00, 0xB8, 0xED)};
        case StatTileKind::PiecesToPaint:
            return {QStringLiteral("#"), QColor(0x58, 0x30, 0xD6)};
        case StatTileKind::AreaPainted:
            return {QStringLiteral("▣"), QColor(0xFF, 0xBD, 0x00)};
        case StatTileKind::PiecesPainted:
            return {QStringLiteral("∑"), QColor(0xF0, 0x00, 0x83)};
        case StatTileKind::LowPowders:
            break;
    }
    return {QStringLiteral("⚠"), QColor(0xFF, 0x70, 0x10)};
}

QWidget* statTile(const StatTile& tile, QWidget* parent) {
    const TileLook look = tileLook(tile.kind);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("statTile"));
    ui::setStyleRole(frame, "card");
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 12, 0);
    auto* stripe = new QWidget(frame);
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("background: %1;").arg(look.accent.name()));
    row->addWidget(stripe);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(8, 12, 0, 12);
    auto* icon = new QLabel(look.glyph, frame);
    icon->setStyleSheet(QStringLiteral("font-size: 22px; color: %1;").arg(look.accent.name()));
    auto* value = new QLabel(tile.value, frame);
    value->setObjectName(QStringLiteral("statValue"));
    value->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 800;"));
    auto* label = new QLabel(tile.label, frame);
    label->setObjectName(QStringLiteral("statLabel"));
    ui::setStyleRole(label, "secondary");
    label->setWordWrap(true);
    texts->addWidget(icon);
    texts->addWidget(value);
    texts->addWidget(label);
    row->addLayout(texts, 1);
    return frame;
}

}  // namespace

StatTileGrid::StatTileGrid(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this)) {
    setObjectName(QStringLiteral("statTiles"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kStatTileSpacing);
}

void StatTileGrid::setTiles(const QList<StatTile>& tiles) {
    if (tiles == m_shown && !m_tiles.isEmpty()) return;
    m_shown = tiles;
    for (QWidget* t : m_tiles) {
        m_grid->removeWidget(t);
        t->deleteLater();
    }
    m_tiles.clear();
    for (const StatTile& tile : tiles) m_tiles.append(statTile(tile, this));
    const int perRow = m_perRow > 0 ? m_perRow : statTilesPerRow(width());
    m_perRow = 0;
    relayout(perRow);
}

void StatTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout(statTilesPerRow(event->size().width()));
}

void StatTileGrid::relayout(int perRow) {
    if (perRow == m_perRow) return;
    m_perRow = perRow;
    for (QWidget* t : m_tiles) m_grid->removeWidget(t);
    for (int c = 0; c < m_grid->columnCount(); ++c) m_grid->setColumnStretch(c, 0);
    for (int i = 0; i < m_tiles.size(); ++i) m_grid->addWidget(m_tiles[i], i / perRow, i % perRow);
    for (int c = 0; c < perRow; ++c) m_grid->setColumnStretch(c, 1);
}

SetupChecklistCard::SetupChecklistCard(std::function<bool(SectionId)> openSection, QWidget* parent)
    : QFrame(parent), m_openSection(std::move(openSection)) {
    setObjectName(QStringLiteral("setupChecklist"));
    ui::setStyleRole(this, "card");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("checklistHeading"));
    ui::setStyleRole(m_heading, "heading");
    m_heading->setStyleSheet(QStringLiteral("font-size: 18px;"));
    m_fold = new QPushButton(this);
    m_fold->setObjectName(QStringLiteral("checklistFold"));
    ui::setStyleRole(m_fold, "text");
    top->addWidget(m_icon);
    top->addWidget(m_heading, 1);
    top->addWidget(m_fold);
    layout->addLayout(top);
    auto* progressRow = new QHBoxLayout;
    m_progressLine = new QLabel(this);
    m_progressLine->setObjectName(QStringLiteral("checklistProgress"));
    ui::setStyleRole(m_progressLine, "secondary");
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(72, 8);
    m_progress->setStyleSheet(QStringLiteral(
        "QProgressBar { background: #DBE0E4; border-radius: 4px; max-height: 8px; min-height: "
        "8px; } QProgressBar::chunk { background: #1656E8; border-radius: 4px; }"));
    progressRow->addWidget(m_progressLine);
    progressRow->addWidget(m_progress);
    progressRow->addStretch(1);
    layout->addLayout(progressRow);
    m_stepsBox = new QWidget(this);
    m_stepsLayout = new QVBoxLayout(m_stepsBox);
    m_stepsLayout->setContentsMargins(0, 8, 0, 0);
    m_stepsLayout->setSpacing(10);
    layout->addWidget(m_stepsBox);
    connect(m_fold, &QPushButton::clicked, this, [this] {
        m_foldChosen = true;
        setUnfolded(!isUnfolded());
    });
}

bool SetupChecklistCard::isUnfolded() const {
    return !m_stepsBox->isHidden();
}

void SetupChecklistCard::setUnfolded(bool unfolded) {
    m_stepsBox->setVisible(unfolded);
    m_fold->setText(unfolded ? QStringLiteral("▴") : QStringLiteral("▾"));
}

void SetupChecklistCard::setSteps(const QList<SetupStep>& steps) {
    if (steps == m_steps && !m_steps.isEmpty()) return;
    const bool first = m_steps.isEmpty();
    m_steps = steps;
    const SetupChecklistSummary summary = summarizeSetupSteps(steps);
    m_icon->setText(summary.allDone ? QStringLiteral("✔") : QStringLiteral("⇧"));
    m_icon->setStyleSheet(
        QStringLiteral("font-size: 22px; color: %1;")
            .arg(summary.allDone ? ui::theme::success.name() : ui::theme::accent.name()));
    m_heading->setText(summary.heading);
    m_progressLine->setText(summary.progressLine);
    m_progress->setValue(static_cast<int>(summary.progress * 1000));

    while (QLayoutItem* item = m_stepsLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const SetupStep& step : steps) {
        auto* row = new QWidget(m_stepsBox);
        row->setObjectName(QStringLiteral("setupStep"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* mark = new QLabel(step.done ? QStringLiteral("✔") : QStringLiteral("○"), row);
        mark->setStyleSheet(
            QStringLiteral("font-size: 20px; color: %1;")
                .arg(step.done ? ui::theme::success.name() : QStringLiteral("#9AA3AB")));
        h->addWidget(mark);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(step.title, row);
        title->setObjectName(QStringLiteral("setupStepTitle"));
        title->setStyleSheet(
            step.done ? QStringLiteral("font-weight: 700; text-decoration: line-through;")
                      : QStringLiteral("font-weight: 700;"));
        auto* description = new QLabel(step.description, row);
        ui::setStyleRole(description, "secondary");
        description->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(description);
        h->addLayout(texts, 1);
        if (step.done) {
            auto* done = new QLabel(QStringLiteral("Gotowe"), row);
            done->setObjectName(QStringLiteral("setupStepDone"));
            ui::setStyleRole(done, "notice");
            h->addWidget(done);
        } else {
            auto* fill = new QPushButton(QStringLiteral("Uzupełnij"), row);
            fill->setObjectName(QStringLiteral("setupStepOpen"));
            fill->setProperty("sectionId", QVariant::fromValue(step.sectionId));
            const SectionId id = step.sectionId;
            connect(fill, &QPushButton::clicked, this, [this, id] {
                if (m_openSection) m_openSection(id);
            });
            h->addWidget(fill);
        }
        m_stepsLayout->addWidget(row);
    }
    // The fold follows the steps until the user folds or unfolds it.
    if (first || !m_foldChosen) setUnfolded(summary.startsUnfolded);
}

DashboardScreen::DashboardScreen(const SectionContext& context, core::AppState& state,
                                 DashboardHooks hooks, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_hooks(std::move(hooks)),
      m_openSection(context.openSection) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The date and weather strip and the partners' material keep their places here once the
    // program has them.
    if (m_hooks.header)
        if (QWidget* header = m_hooks.header(body)) column->addWidget(header);
    if (m_hooks.partners)
        if (QWidget* partners = m_hooks.partners(body)) column->addWidget(partners);
    if (m_hooks.ownerReport) {
        m_ownerReport = m_hooks.ownerReport(m_openSection, body);
        if (m_ownerReport) column->addWidget(m_ownerReport);
    }
    m_checklist = new SetupChecklistCard(m_openSection, body);
    column->addWidget(m_checklist);

    m_tiles = new StatTileGrid(body);
    column->addWidget(m_tiles);
    auto* note = new QLabel(QStringLiteral("Pomalowane: cała historia, także odebrane. Do "
                                           "pomalowania: zlecenia przyjęte. Liczniki według "
                                           "etapu całego zlecenia."),
                            body);
    note->setObjectName(QStringLiteral("countersNote"));
    ui::setStyleRole(note, "secondary");
    note->setWordWrap(true);
    column->addWidget(note);

    auto* recentHeading = new QLabel(QStringLiteral("Ostatnie zlecenia"), body);
    ui::setStyleRole(recentHeading, "heading");
    recentHeading->setStyleSheet(QStringLiteral("font-size: 18px;"));
    column->addWidget(recentHeading);
    auto* recentBox = new QWidget(body);
    recentBox->setObjectName(QStringLiteral("recentOrders"));
    m_recent = new QVBoxLayout(recentBox);
    m_recent->setContentsMargins(0, 0, 0, 0);
    m_recent->setSpacing(10);
    column->addWidget(recentBox);

    m_page =
        new ui::SectionPage(dashboardGreeting(0, std::nullopt),
                            QStringLiteral("Najważniejsze informacje z lakierni w jednym miejscu."),
                            body, nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    connect(&m_state, &core::AppState::changed, this, &DashboardScreen::refresh);
    refresh();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshGreeting();
}

void DashboardScreen::refreshGreeting() {
    m_page->setTitle(dashboardGreeting(window()->width(), m_state.company().companyName));
}

void DashboardScreen::refresh() {
    const core::AppData& data = m_state.data();
    refreshGreeting();
    const bool owner = dashboardShowsOwnerCards(data.member);
    m_checklist->setVisible(owner);
    if (m_ownerReport) m_ownerReport->setVisible(owner);
    if (owner) m_checklist->setSteps(setupSteps(data));
    m_tiles->setTiles(dashboardCounters(data.orders, data.powders));

    const core::RecordList<core::Order> recent = recentDashboardOrders(data.orders);
    const core::OrderCardInputs inputs = core::orderCardInputs(data);
    if (m_ordersShown && recent == m_shownOrders && inputs == m_cardInputs) return;
    m_ordersShown = true;
    m_shownOrders = recent;
    m_cardInputs = inputs;
    while (QLayoutItem* item = m_recent->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* box = m_recent->parentWidget();
    if (recent.isEmpty()) {
        auto* empty = new QLabel(
            QStringLiteral("☰  Nie ma jeszcze zleceń. Dodaj klienta, a potem pierwsze zlecenie."),
            box);
        empty->setObjectName(QStringLiteral("noOrders"));
        ui::setStyleRole(empty, "secondary");
        empty->setWordWrap(true);
        m_recent->addWidget(empty);
        return;
    }
    if (!m_hooks.orderCard) return;
    const auto open = m_openSection;
    for (const core::Order& order : recent) {
        QWidget* card = m_hooks.orderCard(
            order,
            [open] {
                if (open) open(SectionId::Orders);
            },
            box);
        if (card) m_recent->addWidget(card);
    }
}

}  // namespace korvina::shell
