#pragma once

#include <QScrollArea>

class QBoxLayout;
class QLabel;

namespace korvina::ui {

// Sizes of the section frame for an available width.
struct SectionPageMetrics {
    bool wide = false;
    int padding = 16;
    int titleSize = 26;
    // The action stands right of the title block (else under it).
    bool actionBeside = false;
};

// The wide form applies from this available width.
inline constexpr int kSectionPageWideMinWidth = 760;
inline constexpr int kSectionPageMaxContentWidth = 1440;

[[nodiscard]] SectionPageMetrics sectionPageMetrics(int availableWidth);

// The frame of every section screen: title, subtitle in grey, optional action, then the body;
// at most 1440 px wide, centred at the top, scrolling vertically.
class SectionPage : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of `body` and `action` (which may be null).
    SectionPage(const QString& title, const QString& subtitle, QWidget* body,
                QWidget* action = nullptr, QWidget* parent = nullptr);

    [[nodiscard]] const SectionPageMetrics& metrics() const { return m_metrics; }
    // For screens whose heading follows the state or the width.
    void setTitle(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMetrics(const SectionPageMetrics& metrics);

    QWidget* m_content;
    QBoxLayout* m_outer;
    QBoxLayout* m_header;
    QLabel* m_title;
    QWidget* m_action;
    SectionPageMetrics m_metrics;
    bool m_applied = false;
};

}  // namespace korvina::ui
