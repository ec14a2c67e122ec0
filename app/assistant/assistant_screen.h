#pragma once

#include "app/assistant/assistant_model.h"
#include "app/core/ai_order_draft.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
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

namespace korvina::assistant {

// What the assistant section is given by the main window.
struct AssistantScreenServices {
    AudioRecorder* recorder = nullptr;  // none: no microphone on this machine
    QString temporaryDirectory;
    UrlLauncher* launcher = nullptr;  // opens the privacy page; none: the link does nothing
    QUrl privacyPage;
    // Opens the new-order form over `screen` with the checked draft and the chosen customer.
    std::function<void(QWidget* screen, const core::AiOrderDraft&, const QString& customerId)>
        openOrderForm;
};

// "Asystent AI": draws what its model says and forwards the user's actions to it.
class AssistantScreen : public QWidget {
    Q_OBJECT
public:
    AssistantScreen(core::AppState& state, AssistantScreenServices services,
                    QWidget* parent = nullptr);
    ~AssistantScreen() override;

    [[nodiscard]] AssistantModel& model() const { return *m_model; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    void buildConnectionCard(QVBoxLayout* column);
    void buildDraftCard(QVBoxLayout* column);
    void buildManagerCard(QVBoxLayout* column);
    void redraw();
    void redrawDraft();
    void redrawReport();

    AssistantModel* m_model;
    AssistantScreenServices m_services;
    ui::SnackBar* m_snack = nullptr;

    QProgressBar* m_loading = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_statusLine = nullptr;
    QToolButton* m_rulesToggle = nullptr;
    QWidget* m_rules = nullptr;
    bool m_rulesTouched = false;
    QWidget* m_switchBox = nullptr;
    QCheckBox* m_switch = nullptr;
    QLabel* m_usage = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_modeDraft = nullptr;
    QPushButton* m_modeManager = nullptr;

    QFrame* m_draftCard = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_cancelRecording = nullptr;
    QPlainTextEdit* m_orderText = nullptr;
    QPushButton* m_prepareDraft = nullptr;
    QWidget* m_draftBox = nullptr;
    QVBoxLayout* m_draftLines = nullptr;
    QLabel* m_customerLabel = nullptr;
    QComboBox* m_customers = nullptr;
    QLabel* m_noCustomers = nullptr;
    QPushButton* m_openOrder = nullptr;

    QFrame* m_managerCard = nullptr;
    QList<QPushButton*> m_reportChips;
    QLineEdit* m_question = nullptr;
    QPushButton* m_requestReport = nullptr;
    QVBoxLayout* m_reportLines = nullptr;
    QWidget* m_reportContent = nullptr;
};

}  // namespace korvina::assistant
