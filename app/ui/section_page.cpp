#include "app/ui/section_page.h"

#include "app/ui/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

namespace korvina::ui {

SectionPageMetrics sectionPageMetrics(int availableWidth) {
    if (availableWidth >= kSectionPageWideMinWidth) return {true, 32, 32, true};
    return {false, 16, 26, false};
}

SectionPage::SectionPage(const QString& title, const QString& subtitle, QWidget* body,
                         QWidget* action, QWidget* parent)
    : QScrollArea(parent), m_action(action) {
    setObjectName(QStringLiteral("sectionPage"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(holder);
    m_content->setMaximumWidth(kSectionPageMaxContentWidth);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Fills the width up to its widest, then stays centred.
    centring->addStretch(1);
    centring->addWidget(m_content, 100);
    centring->addStretch(1);

    m_outer = new QVBoxLayout(m_content);
    m_outer->setSpacing(0);
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->setSpacing(16);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    m_title = new QLabel(title, m_content);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    setStyleRole(m_title, "heading");
    m_title->setWordWrap(true);
    auto* sub = new QLabel(subtitle, m_content);
    sub->setObjectName(QStringLiteral("sectionSubtitle"));
    setStyleRole(sub, "secondary");
    sub->setWordWrap(true);
    sub->setVisible(!subtitle.isEmpty());
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(sub);
    m_header->addLayout(titleBlock, 1);
    if (m_action) {
        m_action->setParent(m_content);
        m_header->addWidget(m_action, 0, Qt::AlignTop);
    }
    m_outer->addLayout(m_header);
    m_outer->addSpacing(24);
    if (body) {
        body->setParent(m_content);
        m_outer->addWidget(body);
    }
    m_outer->addStretch(1);
    setWidget(holder);
    applyMetrics(sectionPageMetrics(contentsRect().width()));
}

void SectionPage::setTitle(const QString& title) {
    m_title->setText(title);
}

void SectionPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The page's own width, scroll bar included: a bar that comes and goes with the content's
    // height must not switch the form (and so the height) back and forth.
    applyMetrics(sectionPageMetrics(contentsRect().width()));
}

void SectionPage::applyMetrics(const SectionPageMetrics& metrics) {
    if (m_applied && metrics.wide == m_metrics.wide) return;
    m_applied = true;
    m_metrics = metrics;
    m_outer->setContentsMargins(metrics.padding, metrics.padding, metrics.padding, 32);
    m_title->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: 800;").arg(metrics.titleSize));
    m_header->setDirection(metrics.actionBeside ? QBoxLayout::LeftToRight
                                                : QBoxLayout::TopToBottom);
    if (m_action)
        m_header->setAlignment(m_action, metrics.actionBeside ? Qt::AlignTop : Qt::AlignLeft);
}

}  // namespace korvina::ui
