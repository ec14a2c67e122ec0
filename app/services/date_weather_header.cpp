#include "app/services/date_weather_header.h"

#include "app/core/app_state.h"
#include "app/platform/safe_launch.h"
#include "app/services/weather.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace korvina::services {

namespace {
constexpr int kWideWidth = 760;

QString iconText(WeatherIcon icon) {
    switch (icon) {
        case WeatherIcon::Sun:
            return QStringLiteral("☀");
        case WeatherIcon::Cloud:
            return QStringLiteral("☁");
        case WeatherIcon::Snow:
            return QStringLiteral("❄");
        case WeatherIcon::Drop:
            return QStringLiteral("💧");
        case WeatherIcon::Storm:
            return QStringLiteral("⛈");
        case WeatherIcon::Off:
            break;
    }
    return QStringLiteral("☁̸");
}
}  // namespace

DateWeatherHeader::DateWeatherHeader(core::AppState& state, DateWeatherHeaderModel* model,
                                     QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_date(new QLabel(this)),
      m_weather(new QLabel(this)),
      m_refresh(new QPushButton(QStringLiteral("⟳"), this)) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("dateWeatherHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    m_date->setTextFormat(Qt::PlainText);
    m_weather->setTextFormat(Qt::PlainText);
    m_weather->setWordWrap(true);
    QFont bold = m_date->font();
    bold.setBold(true);
    m_date->setFont(bold);
    m_refresh->setToolTip(QStringLiteral("Odśwież pogodę"));
    m_refresh->setFlat(true);
    row->addWidget(new QLabel(QStringLiteral("📅"), this));
    row->addWidget(m_date);
    row->addWidget(m_weather, 1);
    row->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { launchDetached(m_model->refresh(), QStringLiteral("Weather error: ")); });
    connect(m_model, &DateWeatherHeaderModel::changed, this, &DateWeatherHeader::redraw);
    core::AppState* s = &state;
    connect(&state, &core::AppState::changed, this,
            [this, s] { m_model->setAddress(s->company().address); });
    m_model->setAddress(state.company().address);
    redraw();
}

void DateWeatherHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void DateWeatherHeader::redraw() {
    const bool wide = window()->width() >= kWideWidth;
    const QDateTime now = m_model->now().toLocalTime();
    const QString time = now.toString(QStringLiteral("HH:mm"));
    const bool blank = m_model->address().trimmed().isEmpty();
    const auto& reading = m_model->reading();
    if (wide) {
        m_date->setText(longPolishDate(now.date()) + QStringLiteral(" • ") + time);
        const QString icon = iconText(
            weatherIcon(reading ? std::optional<int>(reading->weatherCode) : std::nullopt));
        m_weather->setText(m_model->loading() ? QStringLiteral("…")
                                              : icon + QLatin1Char(' ') + m_model->weatherLine());
        m_refresh->setVisible(!m_model->loading());
        return;
    }
    m_date->setText(now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" • ") + time);
    if (reading)
        m_weather->setText(temperatureText(reading->temperatureC) + QStringLiteral(" • ") +
                           weatherCodeDescription(reading->weatherCode));
    else if (!blank)
        m_weather->setText(m_model->statusMessage().value_or(QStringLiteral("Pobieranie pogody…")));
    else
        m_weather->clear();
    m_refresh->setVisible(!m_model->loading() && !blank);
}

}  // namespace korvina::services
