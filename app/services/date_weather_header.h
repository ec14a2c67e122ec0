#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace korvina::core {
class AppState;
}

namespace korvina::services {

class DateWeatherHeaderModel;

// Draws the header from its model: wide (760 px and more) with the long date, narrow with the
// short one. The model follows the company address of the state.
class DateWeatherHeader final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `model`.
    DateWeatherHeader(core::AppState& state, DateWeatherHeaderModel* model,
                      QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    DateWeatherHeaderModel* m_model;
    QLabel* m_date;
    QLabel* m_weather;
    QPushButton* m_refresh;
};

}  // namespace korvina::services
