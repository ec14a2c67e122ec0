#pragma once

#include "app/production/demo_line_data.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace korvina::production {

// The series a day chart draws.
enum class DaySeries { Temperature, Pieces, Energy };

// One drawing step of the day chart, in order. Colours carry their opacity.
struct ChartPrimitive {
    enum class Kind {
        Line,      // from `from` to `to`, `width` wide
        Polyline,  // through `points`, `width` wide
        Rect,      // `rect` filled, corners rounded by `radius`
        Text,      // `text` with its top left (or, `alignRight`, top right) corner at `from`
        Clip,      // drawing is clipped to `rect` from here
        Unclip,    // the clip is removed
    };
    Kind kind = Kind::Line;
    QPointF from;
    QPointF to;
    QList<QPointF> points;
    QRectF rect;
    double radius = 0.0;
    double width = 1.0;
    QColor colour;
    QString text;
    bool alignRight = false;

    friend bool operator==(const ChartPrimitive&, const ChartPrimitive&) = default;
};

inline constexpr int kDayChartHeight = 230;
// "Czas zmiany" stands 9 pixels above the chart's foot, so its letters reach a little below it;
// the widget keeps that room under the 230 the chart is laid out in.
inline constexpr int kDayChartFootRoom = 6;
// Chart texts are drawn in the theme's font at this pixel size, in #515B64.
inline constexpr int kDayChartFontSize = 11;

// The top of the chart's value scale.
[[nodiscard]] double dayChartScaleTop(const DemoLineData& data, DaySeries series);

// Everything the chart draws for point `t` (0-16) at width × height, in drawing order.
[[nodiscard]] QList<ChartPrimitive> dayChartPrimitives(const DemoLineData& data, int t,
                                                       DaySeries series, double width,
                                                       double height);

// "Przykładowy wykres temperatury powietrza w stopniach Celsjusza, od 06:00 do 14:00. Dane
// demonstracyjne." and its pieces and energy twins.
[[nodiscard]] QString dayChartAccessibleName(DaySeries series);

// The chart as a widget: as wide as its space, laid out 230 high (with the foot room below);
// it paints dayChartPrimitives.
class ProductionDayChart final : public QWidget {
    Q_OBJECT
public:
    ProductionDayChart(DemoLineData data, int t, DaySeries series, QWidget* parent = nullptr);

    void setData(DemoLineData data, int t);
    [[nodiscard]] QList<ChartPrimitive> primitives() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DemoLineData m_data;
    int m_t;
    DaySeries m_series;
};

}  // namespace korvina::production
