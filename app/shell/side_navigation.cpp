#include "app/shell/side_navigation.h"

#include "app/shell/navigation.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

// One entry: white tile with an accent marker when selected, light text otherwise.
class NavigationEntry : public QAbstractButton {
public:
    NavigationEntry(const NavigationSection& section, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_section(section), m_selected(selected) {
        setText(section.label);
        setAccessibleName(section.label);
        setMinimumHeight(52);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setProperty("sectionId", QVariant::fromValue(section.id));
        setCheckable(true);
        setChecked(selected);
    }
    QSize sizeHint() const override { return {200, 52}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(rect()).adjusted(10, 3, -6, -3);
        QColor text(0xFF, 0xFF, 0xFF);
        QColor icon(0xB8, 0xC0, 0xC8);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(tile, ui::theme::cornerRadius, ui::theme::cornerRadius);
            p.setBrush(m_section.accent);
            p.drawRoundedRect(QRectF(tile.left() + 8, tile.center().y() - 12, 4, 24), 2, 2);
            text = ui::theme::ink;
            icon = ui::theme::ink;
        } else if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            p.drawRoundedRect(tile, ui::theme::cornerRadius, ui::theme::cornerRadius);
        }
        QFont f = font();
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(icon);
        p.drawText(QRectF(tile.left() + 16, tile.top(), 30, tile.height()), Qt::AlignCenter,
                   sectionGlyph(m_section.icon));
        f.setWeight(m_selected ? QFont::ExtraBold : QFont::Medium);
        // A long name in the bold of the chosen entry gets a smaller size before it is cut.
        const QRectF room = tile.adjusted(54, 0, -4, 0);
        int size = 15;
        for (; size > 12; --size) {
            f.setPixelSize(size);
            if (QFontMetricsF(f).horizontalAdvance(m_section.label) <= room.width()) break;
        }
        f.setPixelSize(size);
        p.setFont(f);
        p.setPen(text);
        p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(f).elidedText(m_section.label, Qt::ElideRight, room.width()));
    }

private:
    NavigationSection m_section;
    bool m_selected;
};

}  // namespace

SideNavigation::SideNavigation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sideNavigation"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedWidth(232);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 16);
    layout->setSpacing(0);

    auto* name = new QLabel(QStringLiteral("Korvina"), this);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: 800;"));
    auto* tagline = new QLabel(QStringLiteral("TWOJA LAKIERNIA"), this);
    QFont tagFont = tagline->font();
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    tagline->setFont(tagFont);
    tagline->setStyleSheet(QStringLiteral("color: #00B8ED; font-size: 10px; font-weight: 800;"));
    auto* brand = new QVBoxLayout;
    brand->setContentsMargins(24, 0, 24, 20);
    brand->setSpacing(2);
    brand->addWidget(name);
    brand->addWidget(tagline);
    layout->addLayout(brand);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setObjectName(QStringLiteral("sideNavigationScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An owner's list is taller than a laptop screen: the bar shows that more entries
    // lie below and lets a mouse without a wheel reach them.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    auto* list = new QWidget;
    m_entries = new QVBoxLayout(list);
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(2);
    m_entries->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    m_signOut = new QPushButton(ui::glyph::logout + QStringLiteral("  Wyloguj"), this);
    m_signOut->setObjectName(QStringLiteral("sideSignOut"));
    m_signOut->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: none; text-align: left;"
        " padding-left: 32px; } QPushButton:hover, QPushButton:focus "
        "{ background: rgba(255,255,255,26); } QPushButton:disabled { color: #6B747C; }"));
    layout->addWidget(m_signOut);
    connect(m_signOut, &QPushButton::clicked, this, &SideNavigation::signOutClicked);
}

void SideNavigation::setEntries(const QList<SectionId>& sectionIds, int selectedPosition) {
    if (sectionIds == m_ids && selectedPosition == m_selected) return;
    m_ids = sectionIds;
    m_selected = selectedPosition;
    while (m_entries->count() > 1) {
        auto* item = m_entries->takeAt(0);
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (int i = 0; i < sectionIds.size(); ++i) {
        const auto* section = findNavigationSection(sectionIds.at(i));
        if (!section) continue;
        auto* entry = new NavigationEntry(*section, i == selectedPosition, this);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { Q_EMIT positionChosen(i); });
        m_entries->insertWidget(m_entries->count() - 1, entry);
    }
}

void SideNavigation::setSignOutEnabled(bool enabled) {
    m_signOut->setEnabled(enabled);
}

void SideNavigation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::theme::ink);
}

}  // namespace korvina::shell
