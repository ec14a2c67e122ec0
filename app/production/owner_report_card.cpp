/*
 * Draws the daily report model as a card of tiles, chips and staff activity, arranged for the
 * card's width. The model's changed signal and a resize into another width class both queue one
 * rebuild, which reads the figures, chooses the arrangement, builds a new body and replaces the
 * old one. Show and hide events are passed on to the model, which asks for the staff activity when
 * the card appears. Button taps go out through m_open and change nothing in the card itself.
 */
#include "app/production/owner_report_card.h"

#include "app/production/owner_report_model.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

// 0: narrow (one chip a row), 1: chips side by side, 2: also four tiles a row.
int widthClass(int width) {
    if (width >= 900) return 2;
    return width >= 600 ? 1 : 0;
}

struct TileLook {
    QString glyph;
    QColor colour;
};

// Receivables leaves the switch for the return at the end, which also gives a value outside the
// enumerators a look. With no default case, a compiler can point out a kind added later without a
// case.
TileLook tileLook(DailyTileKind kind) {
    switch (kind) {
        case DailyTileKind::Received:
            return {QStringLiteral("⇩"), QColor(0x16, 0x56, 0xE8)};
        case DailyTileKind::Painted:
            return {QStringLiteral("▣"), QColor(0x00, 0xB8, 0xED)};
        case DailyTileKind::Collected:
            return {QStringLiteral("✔"), QColor(0x0B, 0x70, 0x56)};
        case DailyTileKind::Powder:
            return {QStringLiteral("⚖"), QColor(0x58, 0x30, 0xD6)};
        case DailyTileKind::Waiting:
            return {QStringLiteral("◷"), QColor(0xFF, 0xBD, 0x00)};
        case DailyTileKind::Overdue:
            return {QStringLiteral("⚠"), QColor(0xB3, 0x20, 0x45)};
        case DailyTileKind::Receivables:
            break;
    }
    return {QStringLiteral("zł"), QColor(0xF0, 0x00, 0x83)};
}

QLabel* text(const QString& value, QWidget* parent, const char* role = nullptr) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role) ui::setStyleRole(label, role);
    return label;
}

QLabel* chipLabel(const QString& value, QWidget* parent) {
    QLabel* label = text(value, parent, "notice");
    label->setObjectName(QStringLiteral("reportChip"));
    return label;
}

}  // namespace

OwnerDailyReportCard::OwnerDailyReportCard(OwnerDailyReportModel* model,
                                           std::function<void(ReportDestination)> open,
                                           QWidget* parent)
    : QFrame(parent), m_model(model), m_open(std::move(open)), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ownerDailyReport"));
    ui::setStyleRole(this, "card");
    // Makes the card the model's QObject parent, so the model is deleted with the card and must
    // not be owned elsewhere. It is used without a check, so it must not be null.
    m_model->setParent(this);
    m_layout->setContentsMargins(20, 16, 20, 16);
    connect(m_model, &OwnerDailyReportModel::changed, this, &OwnerDailyReportCard::scheduleRebuild);
    rebuild();
}

void OwnerDailyReportCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A window restored from the task bar is no new appearance of the card.
    if (!event->spontaneous()) m_model->setShown(true);
    // The constructor builds for class 0 while the card is hidden, so a card that appears 1000
    // pixels wide (class 2) needs a second build here.
    if (widthClass(width()) != m_widthClass) scheduleRebuild();
}

void OwnerDailyReportCard::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Minimising the window is a spontaneous hide, so the model goes on counting as shown
    // meanwhile.
    if (!event->spontaneous()) m_model->setShown(false);
}

void OwnerDailyReportCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Compares classes and not widths: going from 700 to 800 pixels keeps the widgets, from 880 to
    // 920 rebuilds them.
    if (widthClass(width()) != m_widthClass) scheduleRebuild();
}

void OwnerDailyReportCard::scheduleRebuild() {
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    // Queued: one redraw for a burst of changes, and never under a tapped button.
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuild();
    });
}

// m_widthClass must be set before the tiles, the chips and buildActivity, which all read it. The
// old body stays in place until the new one is complete.
void OwnerDailyReportCard::rebuild() {
    const OwnerDailyFigures f = m_model->figures();
    // Before its first showing the width is only a default: start narrow, never too wide.
    m_widthClass = isVisible() ? widthClass(width()) : 0;
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QLabel* title = text(QStringLiteral("Raport dzienny właściciela"), body, "heading");
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    titles->addWidget(title);
    QLabel* date = text(ownerDailyDateLine(f.today), body, "secondary");
    date->setObjectName(QStringLiteral("reportDate"));
    titles->addWidget(date);
    top->addLayout(titles, 1);
    auto* toOrders = new QPushButton(QStringLiteral("▤ Przejdź do zleceń"), body);
    toOrders->setObjectName(QStringLiteral("reportOpenOrders"));
    connect(toOrders, &QPushButton::clicked, this, [this] {
        if (m_open) m_open(ReportDestination::Orders);
    });
    top->addWidget(toOrders, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    const QList<DailyReportTile> shown = ownerDailyTiles(f);
    // Seven tiles give rows of 4 and 3 in the wide arrangement and 2, 2, 2 and 1 otherwise.
    const int perRow = m_widthClass == 2 ? 4 : 2;
    for (int i = 0; i < shown.size(); ++i) {
        const TileLook look = tileLook(shown[i].kind);
        auto* tile = new QFrame(body);
        tile->setObjectName(QStringLiteral("reportTile"));
        // The #reportTile selector confines the border to the frame; a bare declaration would also
        // apply to the labels inside it.
        tile->setStyleSheet(
            QStringLiteral("#reportTile { border-left: 4px solid %1; }").arg(look.colour.name()));
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(10, 6, 6, 6);
        QLabel* icon = text(look.glyph, tile);
        icon->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(look.colour.name()));
        QLabel* value = text(shown[i].value, tile);
        value->setObjectName(QStringLiteral("reportTileValue"));
        value->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
        v->addWidget(icon);
        v->addWidget(value);
        v->addWidget(text(shown[i].label, tile, "secondary"));
        tiles->addWidget(tile, i / perRow, i % perRow);
    }
    column->addLayout(tiles);

    auto* chips = new QGridLayout;
    const struct {
        QString label;
        ReportDestination to;
        const char* name;
    } actions[] = {{dueTomorrowChip(f), ReportDestination::Orders, "reportDueTomorrow"},
                   {lowStockChip(f), ReportDestination::Paints, "reportLowStock"},
                   {unpaidChip(f), ReportDestination::Orders, "reportUnpaid"}};
    int c = 0;
    for (const auto& a : actions) {
        auto* button = new QPushButton(a.label, body);
        button->setObjectName(QString::fromLatin1(a.name));
        // A copy for the lambda: a refers into the local array, which is gone by the time of a
        // click.
        const ReportDestination to = a.to;
        connect(button, &QPushButton::clicked, this, [this, to] {
            if (m_open) m_open(to);
        });
        if (m_widthClass == 0)
            chips->addWidget(button, c++, 0);
        else
            chips->addWidget(button, 0, c++);
    }
    column->addLayout(chips);
    column->addWidget(buildActivity(body));

    // deleteLater waits for the event loop, so hide keeps the old body from showing together with
    // the new one until then. There is no old body on the first build.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(m_body, 0, Qt::AlignTop);
}

// Shows one of four states taken from the model: a bar alone while loading, else the heading and
// counts followed by a failure note, an empty note or the actors.
QWidget* OwnerDailyReportCard::buildActivity(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("staffActivity"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_model->activity() == OwnerDailyReportModel::Activity::Loading) {
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("staffActivityLoading"));
        // A range from 0 to 0 makes QProgressBar show a busy indicator instead of progress.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(48, 4);
        column->addWidget(bar);
        return box;
    }
    const StaffActivitySummary& s = m_model->staffActivity();
    QLabel* heading = text(QStringLiteral("Aktywność zespołu dzisiaj"), box);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(heading);
    auto* counts = new QGridLayout;
    const bool narrow = m_widthClass == 0;
    counts->addWidget(chipLabel(paymentsChipText(s), box), 0, 0);
    counts->addWidget(chipLabel(changesChipText(s), box), narrow ? 1 : 0, narrow ? 0 : 1);
    column->addLayout(counts);
    // Tested before the empty list: a failed query also leaves no actors and would otherwise read
    // as a day without changes.
    if (m_model->activity() == OwnerDailyReportModel::Activity::Failed) {
        column->addWidget(text(QStringLiteral("Aktywność pojawi się po ponownej synchronizacji."),
                               box, "secondary"));
    } else if (s.actors.isEmpty()) {
        column->addWidget(text(QStringLiteral("Nie zarejestrowano jeszcze dzisiejszych zmian."),
                               box, "secondary"));
    } else {
        auto* actors = new QGridLayout;
        // The summary holds at most six actors, so they fill up to two rows of three, or six
        // single rows when narrow.
        const int perRow = narrow ? 1 : 3;
        for (int i = 0; i < s.actors.size(); ++i)
            actors->addWidget(chipLabel(actorChipText(s.actors[i]), box), i / perRow, i % perRow);
        column->addLayout(actors);
    }
    return box;
}

}  // namespace korvina::production
