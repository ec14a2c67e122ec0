#pragma once

#include "app/services/partner_content.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

namespace korvina::services {

// Loads an image for the dashboard; empty bytes when it cannot be had.
using PartnerImageLoader = std::function<QCoro::Task<QByteArray>(QUrl)>;

// One page of the carousel: the image, "MATERIAŁ PARTNERA • <DOSTAWCA>", the headline, the
// text and, when wide, the button. A page with a link opens it when pressed.
class PartnerAdPage : public QFrame {
    Q_OBJECT
public:
    PartnerAdPage(const core::SupplierAd& ad, bool compact, const PartnerImageLoader& loadImage,
                  QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* button() const { return m_button; }
    [[nodiscard]] bool opensLink() const { return m_opens; }

signals:
    void openRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Text {
        QLabel* label;
        QString text;
        int lines;
    };
    QList<Text> m_texts;
    QLabel* m_marker = nullptr;
    QString m_markerText;
    QPushButton* m_button = nullptr;
    bool m_opens = false;
};

// The advertisements of the state as a paged carousel (absent when there are none).
class PartnerAdsCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 620;

    // `launcher` may be null (links are then not opened).
    PartnerAdsCarousel(core::AppState& state, UrlLauncher* launcher, PartnerImageLoader loadImage,
                       QWidget* parent = nullptr);

    [[nodiscard]] PartnerAdsCarouselModel& model() const { return *m_model; }
    [[nodiscard]] QList<PartnerAdPage*> pages() const { return m_pages; }
    [[nodiscard]] bool isCompact() const { return m_compact; }
    // Moves to `index` as a tick does, animated.
    void goToPage(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void placePages();

    core::AppState& m_state;
    UrlLauncher* m_launcher;
    PartnerImageLoader m_loadImage;
    PartnerAdsCarouselModel* m_model;
    QScrollArea* m_scroll;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QHBoxLayout* m_dots;
    QLabel* m_position = nullptr;  // "2 / 5", with two or more advertisements
    QPropertyAnimation* m_animation;
    QList<PartnerAdPage*> m_pages;
    bool m_compact = false;
    bool m_rebuilding = false;
};

// "NASI PARTNERZY": the logos of the partners with an https logo, scrolling sideways; a logo
// with an https web site opens it. Absent when no partner is listed.
class PartnerStrip : public QWidget {
    Q_OBJECT
public:
    PartnerStrip(core::AppState& state, UrlLauncher* launcher, PartnerImageLoader loadImage,
                 QWidget* parent = nullptr);

    [[nodiscard]] QList<QPushButton*> tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    core::AppState& m_state;
    UrlLauncher* m_launcher;
    PartnerImageLoader m_loadImage;
    core::RecordList<core::BusinessPartner> m_shown;
    QHBoxLayout* m_row;
    QScrollArea* m_scroll;
    QList<QPushButton*> m_tiles;
    bool m_compact = false;
    bool m_built = false;
};

}  // namespace korvina::services
