#pragma once

#include "app/services/support_models.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::services {

// "Pomoc i kontakt": the implementation and contact cards, then the platform's announcements
// and the user's requests with their answers. The lists load when the screen is first shown.
class SupportScreen : public QWidget {
    Q_OBJECT
public:
    // Takes `model` as its child.
    SupportScreen(core::AppState& state, SupportScreenModel* model, PhotoPicker pickPhoto,
                  QWidget* parent = nullptr);

    [[nodiscard]] SupportScreenModel& model() const { return *m_model; }
    [[nodiscard]] QPushButton* implementationButton() const { return m_implementation; }
    [[nodiscard]] QPushButton* writeButton() const { return m_write; }
    [[nodiscard]] QPushButton* refreshButton() const { return m_refresh; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

    // Opens the form (empty, or the implementation request) and reloads after it closes.
    void openForm(bool implementation);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void redrawLists();
    void applyWidth();

    core::AppState& m_state;
    SupportScreenModel* m_model;
    PhotoPicker m_pickPhoto;
    QWidget* m_rocket = nullptr;
    QLabel* m_setupText = nullptr;
    QPushButton* m_implementation = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_replyLine = nullptr;
    QVBoxLayout* m_lists = nullptr;
    ui::SnackBar* m_snack = nullptr;
    bool m_loaded = false;
};

}  // namespace korvina::services
