#pragma once

#include "app/knowledge/coating_defects_model.h"

#include <QDialog>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace korvina::knowledge {

// The sample picture of a defect at 3:2 with rounded corners; a grey box with
// "Nie udało się wczytać ilustracji" when it cannot be drawn.
class CoatingDefectIllustration : public QWidget {
    Q_OBJECT
public:
    CoatingDefectIllustration(const QString& id, const QString& title, QWidget* parent = nullptr);

    [[nodiscard]] bool showsPicture() const { return !m_image.isNull(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return width * 2 / 3; }
    [[nodiscard]] QSize sizeHint() const override { return {360, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// "Błędy malowania": the search over the defects library and a defect's card.
class CoatingDefectsScreen : public QWidget {
    Q_OBJECT
public:
    CoatingDefectsScreen(bool hasAccess, CoatingDefectsLoader loader = {},
                         QWidget* parent = nullptr);

    [[nodiscard]] CoatingDefectsModel& model() { return *m_model; }
    // The system's back action; false when the screen should be left.
    bool goBack();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void redraw();
    QWidget* buildResults();
    QWidget* buildCard(const CoatingDefectEntry& entry);
    QWidget* resultCard(const CoatingDefectEntry& entry);
    QWidget* inScrollArea(QWidget* content);
    void scrollTo(double offset);
    [[nodiscard]] std::optional<double> listOffset() const;

    CoatingDefectsModel* m_model;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_refocusSearch = false;
    bool m_builtWide = false;
};

// The enlarged sample: zoom with the wheel, pan by dragging.
class CoatingDefectZoomDialog : public QDialog {
    Q_OBJECT
public:
    CoatingDefectZoomDialog(const CoatingDefectEntry& entry, QWidget* parent = nullptr);
};

CoatingDefectZoomDialog* showCoatingDefectZoom(QWidget* screen, const CoatingDefectEntry& entry);

}  // namespace korvina::knowledge
