/*
 * Lays out one shift series as a flat list of drawing steps and paints that list in a widget.
 * Layout is a pure function of data, chosen point, series and size, so it can be checked without a
 * painter; the widget only replays the steps. Order matters, because later steps cover earlier
 * ones and a clip step governs what follows until it is removed. Slots (bars) and points (curve,
 * time labels, marker) share one horizontal axis, on which slot i runs from point i to point i +
 * 1.
 */
#include "app/production/day_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvina::production {

namespace {

const QColor kGrid(0xDB, 0xE0, 0xE4);
const QColor kText(0x51, 0x5B, 0x64);

QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Pieces leaves the switch and takes the final return, so every path returns a colour while the
// switch still names each series without a default.
QColor seriesColour(DaySeries series) {
    switch (series) {
        case DaySeries::Temperature:
            return QColor(0xFF, 0x70, 0x10);
        case DaySeries::Energy:
            return QColor(0x58, 0x30, 0xD6);
        case DaySeries::Pieces:
            break;
    }
    return QColor(0x00, 0xB8, 0xED);
}

QString seriesUnit(DaySeries series) {
    switch (series) {
        case DaySeries::Temperature:
            return QStringLiteral("°C");
        case DaySeries::Energy:
            return QStringLiteral("kWh");
        case DaySeries::Pieces:
            break;
    }
    return QStringLiteral("szt. / 30 min");
}

ChartPrimitive text(QPointF at, QString value, bool right = false) {
    ChartPrimitive p;
    p.kind = ChartPrimitive::Kind::Text;
    p.from = at;
    p.text = std::move(value);
    p.colour = kText;
    p.alignRight = right;
    return p;
}

ChartPrimitive line(QPointF from, QPointF to, double width, QColor colour) {
    ChartPrimitive p;
    p.kind = ChartPrimitive::Kind::Line;
    p.from = from;
    p.to = to;
    p.width = width;
    p.colour = colour;
    return p;
}

ChartPrimitive rect(QRectF r, double radius, QColor colour) {
    ChartPrimitive p;
    p.kind = ChartPrimitive::Kind::Rect;
    p.rect = r;
    p.radius = radius;
    p.colour = colour;
    return p;
}

}  // namespace

double dayChartScaleTop(const DemoLineData& data, DaySeries series) {
    switch (series) {
        case DaySeries::Temperature:
            return 200;
        case DaySeries::Pieces:
            return 60;
        case DaySeries::Energy:
            break;
    }
    const double top = std::ceil(data.demoEnergySinceStart(kDemoLastPoint) / 20.0) * 20.0;
    return std::max(top, 1.0);
}

QList<ChartPrimitive> dayChartPrimitives(const DemoLineData& data, int t, DaySeries series,
                                         double width, double height) {
    // The plot leaves 45 pixels on the left for the scale, 10 on the right, 24 above and 34 below.
    // At 400 × 230 this gives w = 345, right = 390 and b = 196.
    const double w = width - 55;
    const double b = height - 34;
    const double right = 45 + w;
    const double m = dayChartScaleTop(data, series);
    // Screen y grows downwards, so value 0 lies on b and the scale top on 24: with m = 200 and b =
    // 196, 100 °C lands at 196 - 100 * 172 / 200 = 110.
    const auto y = [&](double v) { return b - v * (b - 24) / m; };
    const auto x = [&](double point) { return 45 + w * point / kDemoLastPoint; };
    const int limit = data.dataLimit();
    QList<ChartPrimitive> out;

    out.append(text({0, 0}, seriesUnit(series)));
    // Five grid lines split the scale into quarters, for pieces 0, 15, 30, 45 and 60. Their
    // numbers end at x = 38, left of the plot, and are raised 7 pixels to stand beside the line
    // rather than under it.
    for (int j = 0; j <= 4; ++j) {
        const double value = j * m / 4;
        out.append(line({45, y(value)}, {right, y(value)}, 1, kGrid));
        out.append(text({38, y(value) - 7}, QString::number(std::llround(value)), true));
    }
    // Below 400 pixels only every second label is kept. The first label starts at its point and
    // the last one ends at its point, so neither runs past the plot; those between are moved 13
    // pixels left to sit roughly centred.
    const QList<int> labelled = width >= 400 ? QList<int>{0, 4, 8, 12, 16} : QList<int>{0, 8, 16};
    for (int point : labelled) {
        const QString label = demoSlotTime(point);
        if (point == 0)
            out.append(text({x(point), b + 9}, label));
        else if (point == kDemoLastPoint)
            out.append(text({x(point), b + 9}, label, true));
        else
            out.append(text({x(point) - 13, b + 9}, label));
    }

    // The scale and time labels lie outside the plot, so they are added before this clip; added
    // later they would be cut away.
    const QRectF plot(QPointF(45, 24), QPointF(right, b));
    ChartPrimitive clip;
    clip.kind = ChartPrimitive::Kind::Clip;
    clip.rect = plot;
    out.append(clip);
    // The shade covers the part without readings, from point 13 to the right edge, and comes
    // before the series so that it lies behind it.
    if (data.scenario() == LineScenario::Offline)
        out.append(
            rect(QRectF(QPointF(x(limit), 24), QPointF(right, b)), 0, withOpacity(kGrid, 0.35)));

    const QColor colour = seriesColour(series);
    if (series == DaySeries::Pieces) {
        // A bar fills the middle 70 % of its slot, leaving a gap to its neighbours. Slots that
        // begin at or after the chosen point are pale: with t = 8, bars 0-7 are solid and the rest
        // faded.
        for (int slot = 0; slot < limit; ++slot) {
            const double pieces = data.demoPiecesInSlot(slot).value_or(0);
            out.append(rect(QRectF(QPointF(x(slot + 0.15), y(pieces)), QPointF(x(slot + 0.85), b)),
                            2, slot >= t ? withOpacity(colour, 0.25) : colour));
        }
    } else {
        ChartPrimitive path;
        path.kind = ChartPrimitive::Kind::Polyline;
        path.width = 2.5;
        path.colour = colour;
        // The curve includes the limit itself, since it joins points and not slots: 17 points for
        // a full shift, 14 when offline.
        for (int point = 0; point <= limit; ++point) {
            const double value = series == DaySeries::Temperature
                                     ? data.demoAirTemperature(point).value_or(0)
                                     : data.demoEnergySinceStart(point);
            path.points.append({x(point), y(value)});
        }
        out.append(path);
    }
    // The marker follows the series so that it stays visible on top of it, and it is drawn even
    // where t lies past the last reading.
    out.append(line({x(t), 24}, {x(t), b}, 1, withOpacity(QColor(0x17, 0x1E, 0x26), 0.45)));

    // The clip has to go before the footer, which stands below the plot, and before the offline
    // note above it.
    ChartPrimitive unclip;
    unclip.kind = ChartPrimitive::Kind::Unclip;
    out.append(unclip);
    out.append(text({45, b + 25}, QStringLiteral("Czas zmiany")));
    if (data.scenario() == LineScenario::Offline)
        out.append(text({width - 10, 0}, QStringLiteral("Brak danych po 12:30"), true));
    return out;
}

QString dayChartAccessibleName(DaySeries series) {
    QString what = QStringLiteral("sztuk co 30 minut");
    if (series == DaySeries::Temperature)
        what = QStringLiteral("temperatury powietrza w stopniach Celsjusza");
    else if (series == DaySeries::Energy)
        what = QStringLiteral("energii w kWh");
    return QStringLiteral("Przykładowy wykres ") + what +
           QStringLiteral(", od 06:00 do 14:00. Dane demonstracyjne.");
}

// The minimum width keeps the plot's width positive, as the layout takes 55 pixels off: 120 leaves
// 65.
ProductionDayChart::ProductionDayChart(DemoLineData data, int t, DaySeries series, QWidget* parent)
    : QWidget(parent), m_data(data), m_t(t), m_series(series) {
    setFixedHeight(kDayChartHeight + kDayChartFootRoom);
    setMinimumWidth(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(dayChartAccessibleName(series));
}

// The series is fixed at construction, so the accessible name needs no change here. The point is
// stored as given, without a range check.
void ProductionDayChart::setData(DemoLineData data, int t) {
    m_data = data;
    m_t = t;
    update();
}

// The list is built anew from the members on each call, so there is no cached layout to refresh
// after setData().
QList<ChartPrimitive> ProductionDayChart::primitives() const {
    return dayChartPrimitives(m_data, m_t, m_series, width(), kDayChartHeight);
}

void ProductionDayChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(kDayChartFontSize);
    painter.setFont(font);
    // The metrics must come from the very font set on the painter, or right-aligned texts would
    // miss their edge.
    const QFontMetricsF metrics(font);
    for (const ChartPrimitive& p : primitives()) {
        // The painter keeps its pen, brush and clip from one step to the next, so each drawing
        // case sets the pen and brush it depends on.
        switch (p.kind) {
            case ChartPrimitive::Kind::Line:
            case ChartPrimitive::Kind::Polyline: {
                QPen pen(p.colour, p.width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                if (p.kind == ChartPrimitive::Kind::Line)
                    painter.drawLine(p.from, p.to);
                else
                    painter.drawPolyline(p.points.constData(), static_cast<int>(p.points.size()));
                break;
            }
            case ChartPrimitive::Kind::Rect:
                painter.setPen(Qt::NoPen);
                painter.setBrush(p.colour);
                painter.drawRoundedRect(p.rect, p.radius, p.radius);
                break;
            case ChartPrimitive::Kind::Text: {
                painter.setPen(p.colour);
                const double w = metrics.horizontalAdvance(p.text);
                const QPointF topLeft = p.alignRight ? p.from - QPointF(w, 0) : p.from;
                // drawText() takes the baseline, while the step gives the top corner, hence the
                // shift by the ascent.
                painter.drawText(topLeft + QPointF(0, metrics.ascent()), p.text);
                break;
            }
            case ChartPrimitive::Kind::Clip:
                painter.setClipRect(p.rect);
                break;
            case ChartPrimitive::Kind::Unclip:
                painter.setClipping(false);
                break;
        }
    }
}

}  // namespace korvina::production
