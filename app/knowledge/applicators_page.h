#pragma once

#include "app/core/records/applicator.h"

#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace korvina {
class UrlLauncher;
}

namespace korvina::core {
class AppState;
}

namespace korvina::ui {
class SnackBar;
}

namespace korvina::knowledge {

class ApplicatorDeleter;

// The body of "Aplikatory": the three buttons and the cards, redrawn at every change of the
// state. `openDocs` opens the documentation (none: its list of models).
class ApplicatorsPage : public QWidget {
    Q_OBJECT
public:
    ApplicatorsPage(core::AppState& state, UrlLauncher& launcher,
                    std::function<void(std::optional<QString>)> openDocs,
                    QWidget* parent = nullptr);

    // Delete flow: asks "Usunąć aplikator?" and deletes only on "Usuń".
    void confirmDeleteApplicator(const core::Applicator& applicator);
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    void redraw();
    QWidget* card(const struct ApplicatorCard& card);

    core::AppState& m_state;
    UrlLauncher& m_launcher;
    std::function<void(std::optional<QString>)> m_openDocs;
    ApplicatorDeleter* m_deleter;
    QPushButton* m_pick;
    QPushButton* m_custom;
    QVBoxLayout* m_content;
    QWidget* m_cards = nullptr;
    ui::SnackBar* m_snack;
};

// The section: the page, and the documentation screen on top of it while open.
class ApplicatorsSection : public QStackedWidget {
    Q_OBJECT
public:
    ApplicatorsSection(core::AppState& state, UrlLauncher& launcher, QWidget* parent = nullptr);

    void openApplicatorDocs(std::optional<QString> modelKey);
    [[nodiscard]] ApplicatorsPage* page() const { return m_page; }

private:
    UrlLauncher& m_launcher;
    ApplicatorsPage* m_page;
    QWidget* m_docs = nullptr;
};

}  // namespace korvina::knowledge
