#include "app/services/partner_widgets.h"

#include "app/core/app_state.h"
#include "app/platform/safe_launch.h"
#include "app/ui/https_link.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvina::services {

namespace {

QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The label's text cut to `lines` lines at its width, with an ellipsis.
void elideToLines(QLabel* label, const QString& text, int lines, int width) {
    if (width <= 0) return;
    const QFontMetrics m(label->font());
    QString shown = text;
    if (m.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height() >
        lines * m.lineSpacing()) {
        while (!shown.isEmpty() &&
               m.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, shown + u'…').height() >
                   lines * m.lineSpacing())
            shown.chop(1);
        shown = shown.trimmed() + u'…';
    }
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : Qt::convertFromPlainText(text));
}

QPixmap roundedCrop(const QPixmap& source, QSize size) {
    const QPixmap scaled =
        source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 10, 10);
    p.setClipPath(clip);
    p.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                 scaled);
    return out;
}

// Starts loading `url` into `label`; a failed load leaves the label as it is.
void loadInto(QLabel* label, const PartnerImageLoader& loadImage, const QString& url,
              std::function<QPixmap(const QPixmap&)> shape) {
    if (!loadImage) return;
    const std::optional<QUrl> link = ui::httpsLink(url);
    if (!link) return;
    ui::whenDone(loadImage(*link), label, [label, shape = std::move(shape)](QByteArray bytes) {
        QPixmap pixmap;
        if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) return;
        label->setPixmap(shape(pixmap));
    });
}

}  // namespace

PartnerAdPage::PartnerAdPage(const core::SupplierAd& ad, bool compact,
                             const PartnerImageLoader& loadImage, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("partnerAdPage"));
    ui::setStyleRole(this, "card");
    m_opens = ui::httpsLink(ad.targetUrl).has_value();
    if (m_opens) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(16);
    if (!ad.imageUrl.isEmpty()) {
        const QSize size = compact ? QSize(112, 180) : QSize(260, 202);
        auto* image = new QLabel(this);
        image->setFixedSize(size);
        image->setAccessibleName(ad.supplierName);
        loadInto(image, loadImage, ad.imageUrl,
                 [size](const QPixmap& p) { return roundedCrop(p, size); });
        row->addWidget(image, 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel* marker = plain(QString(), this);
    ui::setStyleRole(marker, "secondary");
    const QString markerText = QStringLiteral("MATERIAŁ PARTNERA • ") + ad.supplierName.toUpper();
    marker->setText(markerText);
    marker->setObjectName(QStringLiteral("partnerAdMarker"));
    column->addWidget(marker);
    QLabel* headline = plain(ad.headline, this);
    headline->setWordWrap(true);
    QFont bold = headline->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    headline->setFont(bold);
    column->addWidget(headline);
    m_texts.append({headline, ad.headline, 2});
    if (!ad.body.isEmpty()) {
        QLabel* body = plain(ad.body, this);
        body->setWordWrap(true);
        column->addWidget(body);
        m_texts.append({body, ad.body, 3});
    }
    column->addStretch(1);
    if (!compact && m_opens) {
        m_button = new QPushButton(ad.buttonLabel, this);
        ui::setStyleRole(m_button, "primary");
        connect(m_button, &QPushButton::clicked, this, &PartnerAdPage::openRequested);
        column->addWidget(m_button, 0, Qt::AlignLeft);
    }
    row->addLayout(column, 1);
    // One line for the marker, cut with an ellipsis once the page knows its width.
    marker->setMinimumWidth(0);
    marker->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    marker->setToolTip(Qt::convertFromPlainText(markerText));
    m_marker = marker;
    m_markerText = markerText;
}

void PartnerAdPage::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Texts are cut at whole lines with an ellipsis, the marker to one line.
    for (const Text& t : m_texts) elideToLines(t.label, t.text, t.lines, t.label->width());
    m_marker->setText(
        QFontMetrics(m_marker->font()).elidedText(m_markerText, Qt::ElideRight, m_marker->width()));
}

void PartnerAdPage::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (m_opens && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit openRequested();
}

PartnerAdsCarousel::PartnerAdsCarousel(core::AppState& state, UrlLauncher* launcher,
                                       PartnerImageLoader loadImage, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_launcher(launcher),
      m_loadImage(std::move(loadImage)),
      m_model(new PartnerAdsCarouselModel(
          state.supplierAdvertisements(),
          [&state](const QString& id, const QString& type) {
              launchDetached(recordSupplierAdEvent(state, id, type),
                             QStringLiteral("Ad event failed: "));
          },
          this)),
      m_scroll(new QScrollArea(this)),
      m_row(new QWidget),
      m_rowLayout(new QHBoxLayout(m_row)),
      m_dots(new QHBoxLayout),
      m_animation(new QPropertyAnimation(this)) {
    setObjectName(QStringLiteral("partnerAdsCarousel"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_row);
    // Pages are as wide as the visible area, which settles after this widget's own resize.
    m_scroll->viewport()->installEventFilter(this);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    column->addLayout(m_dots);

    m_animation->setTargetObject(m_scroll->horizontalScrollBar());
    m_animation->setPropertyName("value");
    m_animation->setDuration(PartnerAdsCarouselModel::kPageAnimationMs);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    m_animation->setEasingCurve(easeOut);

    connect(m_model, &PartnerAdsCarouselModel::pageRequested, this, &PartnerAdsCarousel::goToPage);
    connect(m_model, &PartnerAdsCarouselModel::advertsChanged, this, &PartnerAdsCarousel::rebuild);
    connect(&m_state, &core::AppState::changed, this,
            [this] { m_model->setAdverts(m_state.supplierAdvertisements()); });
    rebuild();
}

void PartnerAdsCarousel::goToPage(int index) {
    if (index < 0 || index >= m_pages.size()) return;
    // Only a carousel on the screen pages on.
    if (!isVisible()) return;
    m_animation->stop();
    m_animation->setStartValue(m_scroll->horizontalScrollBar()->value());
    m_animation->setEndValue(index * m_scroll->viewport()->width());
    m_animation->start();
    m_model->pageShown(index);
    if (m_position)
        m_position->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(m_pages.size()));
}

void PartnerAdsCarousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kCompactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        rebuild();
        return;
    }
    placePages();
}

bool PartnerAdsCarousel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) placePages();
    return QWidget::eventFilter(watched, event);
}

void PartnerAdsCarousel::rebuild() {
    // Showing or resizing below may come back here through resizeEvent.
    if (m_rebuilding) return;
    m_rebuilding = true;
    for (PartnerAdPage* page : m_pages) page->deleteLater();
    m_pages.clear();
    while (QLayoutItem* item = m_dots->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const core::RecordList<core::SupplierAd>& ads = m_model->adverts();
    if (isHidden() != ads.isEmpty()) setVisible(!ads.isEmpty());
    // The pages keep their height; the controls to page through stand under them.
    setFixedHeight((m_compact ? 220 : 250) + (ads.size() >= 2 ? 44 : 0));
    for (int i = 0; i < ads.size(); ++i) {
        auto* page = new PartnerAdPage(ads[i], m_compact, m_loadImage, m_row);
        m_rowLayout->addWidget(page);
        m_pages.append(page);
        const core::SupplierAd ad = ads[i];
        connect(page, &PartnerAdPage::openRequested, this, [this, ad] {
            if (m_launcher)
                launchDetached(openSupplierAd(m_state, *m_launcher, ad),
                               QStringLiteral("Ad event failed: "));
        });
    }
    m_position = nullptr;
    if (ads.size() >= 2) {
        // Back, where we are, forward: as short for three advertisements as for thirty.
        const int count = static_cast<int>(ads.size());
        auto* back = new QPushButton(QStringLiteral("‹"), this);
        back->setAccessibleName(QStringLiteral("Poprzednia reklama"));
        auto* forward = new QPushButton(QStringLiteral("›"), this);
        forward->setAccessibleName(QStringLiteral("Następna reklama"));
        m_position = plain(QString(), this);
        m_position->setText(QStringLiteral("%1 / %2").arg(m_model->currentIndex() + 1).arg(count));
        connect(back, &QPushButton::clicked, this,
                [this, count] { goToPage((m_model->currentIndex() + count - 1) % count); });
        connect(forward, &QPushButton::clicked, this, [this] { goToPage(m_model->nextIndex()); });
        m_dots->addStretch(1);
        m_dots->addWidget(back);
        m_dots->addWidget(m_position);
        m_dots->addWidget(forward);
        m_dots->addStretch(1);
    }
    placePages();
    m_rebuilding = false;
}

void PartnerAdsCarousel::placePages() {
    const int pageWidth = m_scroll->viewport()->width();
    const int pageHeight = m_compact ? 220 : 250;
    for (PartnerAdPage* page : m_pages) page->setFixedSize(pageWidth, pageHeight);
    m_row->setFixedSize(pageWidth * std::max<qsizetype>(1, m_pages.size()), pageHeight);
    m_scroll->horizontalScrollBar()->setValue(m_model->currentIndex() * pageWidth);
}

PartnerStrip::PartnerStrip(core::AppState& state, UrlLauncher* launcher,
                           PartnerImageLoader loadImage, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_launcher(launcher),
      m_loadImage(std::move(loadImage)),
      m_row(nullptr),
      m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("partnerStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = plain(QStringLiteral("NASI PARTNERZY"), this);
    QFont spaced = heading->font();
    spaced.setPointSizeF(spaced.pointSizeF() * 0.85);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    heading->setFont(spaced);
    ui::setStyleRole(heading, "secondary");
    column->addWidget(heading);
    QLabel* line = plain(QStringLiteral("Firmy współpracujące z Korvina"), this);
    QFont bold = line->font();
    bold.setBold(true);
    line->setFont(bold);
    column->addWidget(line);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The row of logos is meant to scroll sideways.
    m_scroll->setProperty("scrollsSideways", true);
    column->addWidget(m_scroll);
    connect(&m_state, &core::AppState::changed, this, &PartnerStrip::rebuild);
    rebuild();
}

void PartnerStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < PartnerAdsCarousel::kCompactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        m_built = false;
        rebuild();
    }
}

void PartnerStrip::rebuild() {
    const core::RecordList<core::BusinessPartner> listed =
        listedPartners(m_state.businessPartners());
    if (m_built && listed == m_shown) return;
    m_built = true;
    m_shown = listed;
    if (isHidden() != listed.isEmpty()) setVisible(!listed.isEmpty());
    m_tiles.clear();
    auto* content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    const int side = m_compact ? 96 : 112;
    for (const core::BusinessPartner& partner : listed) {
        auto* tile = new QPushButton(content);
        tile->setObjectName(QStringLiteral("partnerTile"));
        tile->setFixedSize(side, side);
        tile->setAccessibleName(partner.name);
        tile->setToolTip(Qt::convertFromPlainText(partner.name));
        tile->setStyleSheet(QStringLiteral("QPushButton#partnerTile { background: white; border: "
                                           "1px solid %1; border-radius: 8px; }")
                                .arg(ui::theme::border.name()));
        auto* logo = new QLabel(ui::glyph::missingImage, tile);
        logo->setTextFormat(Qt::PlainText);
        logo->setAlignment(Qt::AlignCenter);
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        logo->setGeometry(8, 8, side - 16, side - 16);
        const QSize inner(side - 16, side - 16);
        loadInto(logo, m_loadImage, partner.logoUrl, [inner](const QPixmap& p) {
            return p.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        });
        const std::optional<QUrl> site = ui::httpsLink(partner.websiteUrl);
        tile->setProperty("opensSite", site.has_value());
        if (site) {
            tile->setCursor(Qt::PointingHandCursor);
            const QString website = partner.websiteUrl;
            connect(tile, &QPushButton::clicked, this, [this, website] {
                if (m_launcher) ui::openHttpsLink(*m_launcher, website);
            });
        } else {
            tile->setFocusPolicy(Qt::NoFocus);
        }
        m_row->addWidget(tile);
        m_tiles.append(tile);
    }
    m_row->addStretch(1);
    m_scroll->setFixedHeight(side + 4);
    m_scroll->setWidget(content);
}

}  // namespace korvina::services
