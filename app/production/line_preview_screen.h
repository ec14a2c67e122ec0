/*
 * Declares a dialog that owns its demo state and shows it through widgets kept as plain pointers,
 * which Qt's parent-child tree deletes. Callers can read the state and the charts, while changes
 * come from the dialog's own controls and pass through refresh() and then relayout().
 */
#pragma once

#include "app/production/line_preview_model.h"

#include <QDialog>
#include <QList>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace korvina::production {

class ProductionDayChart;

// "Przykładowa linia": the line-monitoring preview on invented data, a page over the production
// centre closed by its back arrow. Reads and changes nothing outside its own state.
class LineMonitorPreviewScreen final : public QDialog {
    Q_OBJECT
public:
    explicit LineMonitorPreviewScreen(QWidget* parent = nullptr);

    [[nodiscard]] const LinePreviewState& state() const { return m_state; }
    // Returns a copy of the list, but the charts in it still belong to the dialog and must not
    // outlive it.
    [[nodiscard]] QList<ProductionDayChart*> charts() const { return m_charts; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPanel(QWidget* parent);
    QWidget* buildComposition(QWidget* parent);
    QWidget* buildConnection(QWidget* parent);
    void refresh();
    void relayout();

    LinePreviewState m_state;
    QList<QPushButton*> m_scenarioChips;
    QList<QPushButton*> m_optionChips;
    QLabel* m_badge = nullptr;
    // Runs parallel to m_tiles: the same index means the same parameter.
    QList<QLabel*> m_tileValues;
    QList<QWidget*> m_tiles;
    QGridLayout* m_tileGrid = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_panelFooter = nullptr;
    QLabel* m_timeLine = nullptr;
    QSlider* m_slider = nullptr;
    QList<ProductionDayChart*> m_charts;
    QList<QWidget*> m_cards;
    QGridLayout* m_cardGrid = nullptr;
    QWidget* m_cardsBox = nullptr;
    QBoxLayout* m_flow = nullptr;
    QWidget* m_flowBox = nullptr;
    QLabel* m_note = nullptr;
    // Zero stands for not placed yet, so the first relayout() fills the grid.
    int m_tilesPerRow = 0;
    int m_cardsPerRow = 0;
    bool m_flowVertical = false;
};

}  // namespace korvina::production
