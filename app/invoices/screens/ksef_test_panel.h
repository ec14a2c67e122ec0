#pragma once

#include "app/invoices/output/ksef_panel_model.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace korvina::invoices {

// The full page "KSeF · środowisko TEST". It only draws the model and forwards to it; the
// model does every request. Ends with finished(step): an editor step (0 or 1), or kNoStep.
class KsefTestPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoStep = -1;

    explicit KsefTestPanel(KsefTestPanelInputs inputs, QWidget* parent = nullptr);
    ~KsefTestPanel() override;

    [[nodiscard]] KsefTestPanelModel& model() { return *m_model; }
    // Starts the panel's first refresh (the opener calls it once the page is shown).
    void start();
    // Closes the model and reports the step.
    void finish(int step);

signals:
    void finished(int step);

private:
    void sync();
    void syncDocument();
    void syncHistory();
    void launch(QCoro::Task<void>&& task);

    std::unique_ptr<KsefTestPanelModel> m_model;
    bool m_finished = false;
    QWidget* m_unavailable = nullptr;
    QWidget* m_available = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_createDemo = nullptr;
    QToolButton* m_settingsToggle = nullptr;
    QWidget* m_settingsBody = nullptr;
    QLabel* m_settingsLine = nullptr;
    QLineEdit* m_nip = nullptr;
    QLineEdit* m_token = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_rotate = nullptr;
    QWidget* m_document = nullptr;
    QVBoxLayout* m_documentColumn = nullptr;
    QToolButton* m_historyToggle = nullptr;
    QWidget* m_historyBody = nullptr;
    QVBoxLayout* m_historyColumn = nullptr;
    bool m_settingsTouched = false;
};

// The register's question before it opens an issued demonstration invoice for correction
// at the step the panel returned; true only for "Potwierdzam dane DEMO".
[[nodiscard]] QCoro::Task<bool> confirmDemoAmendment(QWidget* parent);

}  // namespace korvina::invoices
