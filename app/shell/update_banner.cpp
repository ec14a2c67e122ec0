#include "app/shell/update_banner.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

UpdateBannerFrame::UpdateBannerFrame(UpdateNotice* notice, QWidget* parent)
    : QWidget(parent), m_notice(notice), m_bar(new QWidget(this)), m_text(new QLabel(m_bar)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_bar->setObjectName(QStringLiteral("updateBar"));
    m_text->setTextFormat(Qt::RichText);  // the version inside is escaped
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(QStringLiteral("#updateBar { background: #E8EEFD; }"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(16, 4, 16, 4);
    auto* update = new QPushButton(ui::glyph::update + QStringLiteral("  Aktualizuj"), m_bar);
    ui::setStyleRole(update, "primary");
    auto* later = new QPushButton(QStringLiteral("Przypomnij później"), m_bar);
    ui::setStyleRole(later, "text");
    row->addWidget(m_text, 1);
    row->addWidget(update);
    row->addWidget(later);
    m_layout->addWidget(m_bar);
    m_bar->hide();
    if (m_notice) {
        connect(update, &QPushButton::clicked, this, [this] { m_notice->openUpdateDialog(this); });
        connect(later, &QPushButton::clicked, this, [this] { m_notice->remindLater(); });
        connect(m_notice, &UpdateNotice::changed, this, &UpdateBannerFrame::refresh);
    }
}

void UpdateBannerFrame::setContent(QWidget* content) {
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content, 1);
        m_content->show();
    }
}

bool UpdateBannerFrame::barShown() const {
    return !m_bar->isHidden();
}

void UpdateBannerFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Checks only while shown.
    if (m_notice) m_notice->checkForUpdate();
    refresh();
}

void UpdateBannerFrame::refresh() {
    const auto version = m_notice ? m_notice->availableVersion() : std::nullopt;
    if (!version) {
        m_bar->hide();
        return;
    }
    m_text->setText(
        QStringLiteral("Dostępna nowa wersja Korvina <b>%1</b>").arg(version->toHtmlEscaped()));
    if (!m_bar->isHidden()) return;
    m_bar->show();
    auto* grow = new QPropertyAnimation(m_bar, "maximumHeight", m_bar);
    grow->setDuration(200);
    grow->setStartValue(0);
    grow->setEndValue(m_bar->sizeHint().height());
    connect(grow, &QPropertyAnimation::finished, m_bar,
            [this] { m_bar->setMaximumHeight(QWIDGETSIZE_MAX); });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace korvina::shell
