#pragma once

#include "app/assistant/business_ai.h"
#include "app/base/json.h"
#include "app/core/ai_order_draft.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class AudioRecorder;
class Timer;
}  // namespace korvina

namespace korvina::core {
class AppState;
}

namespace korvina::assistant {

class VoiceNoteRecorder;

enum class AssistantMode { Draft, Manager };

// The report kinds in the order of their chips.
inline const QStringList& reportKinds() {
    static const QStringList kinds{QStringLiteral("today"), QStringLiteral("overdue"),
                                   QStringLiteral("colors"), QStringLiteral("stock")};
    return kinds;
}
[[nodiscard]] QString reportChipLabel(const QString& report);

// One line of a drawn manager report.
struct ReportLine {
    bool heading = false;
    QString text;
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

// A report row as the screen lists it for `report`.
[[nodiscard]] QString describeReportRow(const QString& report, const json::object& row);
// The label of an evidence id: the matching row's order number, else its name, else its
// colour; the id itself when no row matches.
[[nodiscard]] QString evidenceLabel(const json::array& rows, const QString& id);
// The lines of a "manager" reply, top to bottom.
[[nodiscard]] QList<ReportLine> buildReportResult(const QString& report, const json::object& reply);

// What the screen is given from outside.
struct AssistantServices {
    AudioRecorder* recorder = nullptr;  // none: no microphone on this machine
    QString temporaryDirectory;
    // Opens the new-order form with the checked draft and the chosen customer.
    std::function<void(const core::AiOrderDraft&, const QString& customerId)> openOrderForm;
};

// The assistant screen's state and every rule of its controls; the widget draws what this
// says and forwards the user's actions. Every action returns a task that never fails (the
// widget starts it detached; tests await it). One action runs at a time; while a recording
// runs, nothing but its stop and cancel (and the owner's switch off, which cancels it) starts,
// so the stop at 60 seconds always runs.
class AssistantModel : public QObject {
    Q_OBJECT
public:
    AssistantModel(core::AppState& state, AssistantServices services, QObject* parent = nullptr);
    ~AssistantModel() override;

    // Asked before the owner switches the assistant on; no asker reads as "no".
    void setConsentAsker(std::function<QCoro::Task<bool>()> ask) { m_askConsent = std::move(ask); }
    // Shows a failure for 4 seconds where the screen has room for it.
    void setSnackHost(std::function<void(const QString&)> show) { m_snack = std::move(show); }

    // Start of the screen: asks for the status once.
    QCoro::Task<void> start();
    // The screen goes: later answers are ignored, the recording is dropped with its file.
    void close();
    // The application came to or left the foreground; leaving cancels a recording.
    void setForeground(bool active);

    // --- state ---
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool recording() const { return m_recording; }
    [[nodiscard]] int recordSeconds() const { return m_recordSeconds; }
    [[nodiscard]] const std::optional<QString>& errorLine() const { return m_errorLine; }
    [[nodiscard]] const std::optional<json::object>& status() const { return m_status; }
    [[nodiscard]] AssistantMode mode() const { return m_mode; }
    [[nodiscard]] const QString& report() const { return m_report; }
    [[nodiscard]] const std::optional<json::object>& reportResult() const { return m_reportResult; }
    [[nodiscard]] const QString& orderText() const { return m_orderText; }
    [[nodiscard]] const QString& questionText() const { return m_questionText; }
    [[nodiscard]] const std::optional<core::AiOrderDraft>& draft() const { return m_draft; }
    [[nodiscard]] const std::optional<QString>& chosenCustomerId() const { return m_customerId; }

    // --- what the screen shows ---
    [[nodiscard]] bool isAssistantReady() const;
    // The service is set up on the server but the owner has not switched it on.
    [[nodiscard]] bool awaitsOwnerSwitch() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] std::optional<QString> usageLine() const;
    [[nodiscard]] bool showsOwnerSwitch() const;
    [[nodiscard]] bool ownerSwitchOn() const;
    [[nodiscard]] bool ownerSwitchEnabled() const;
    [[nodiscard]] bool canRefresh() const { return !m_busy && !m_recording; }
    [[nodiscard]] bool showsDraftMode() const;
    [[nodiscard]] bool showsManagerMode() const;
    [[nodiscard]] bool modeChipsEnabled() const { return !m_busy && !m_recording; }
    [[nodiscard]] bool showsDraftCard() const;
    [[nodiscard]] bool showsManagerCard() const;
    [[nodiscard]] QStringList visibleReports() const;
    [[nodiscard]] bool canRequestReport() const;
    [[nodiscard]] QList<ReportLine> reportLines() const;
    [[nodiscard]] bool canRecord() const;
    [[nodiscard]] QString recordButtonText() const;
    [[nodiscard]] bool orderTextEnabled() const { return !m_busy && !m_recording; }
    [[nodiscard]] bool canPrepareDraft() const;
    [[nodiscard]] QStringList draftLines() const;
    // The customers to choose from (id, name); empty: the note about adding one first.
    [[nodiscard]] QList<std::pair<QString, QString>> customerChoices() const;
    [[nodiscard]] bool canOpenOrderForm() const;

    // --- the user's actions ---
    void setMode(AssistantMode mode);
    void setReport(const QString& report);
    void setQuestionText(const QString& text);
    void setOrderText(const QString& text);
    void chooseCustomer(const QString& customerId);
    QCoro::Task<void> loadAssistantStatus();
    QCoro::Task<void> requestManagerReport();
    QCoro::Task<void> requestOrderDraft();
    QCoro::Task<void> startVoiceRecording();
    QCoro::Task<void> stopAndTranscribe();
    QCoro::Task<void> cancelVoiceRecording();
    QCoro::Task<void> toggleCompanyAi(bool enabled);
    void openDraftInOrderForm();

signals:
    void changed();

private:
    QCoro::Task<void> runAssistantOperation(std::function<QCoro::Task<void>()> operation);
    QCoro::Task<void> cancelRecordingNow();
    void onStateChanged();
    void onTick();
    void resetForNewAccess();
    void stopTick();
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool canView() const;
    [[nodiscard]] bool canManageInventory() const;
    [[nodiscard]] QString selectedCompany() const;

    core::AppState& m_state;
    AssistantServices m_services;
    BusinessAiRelay m_relay;
    std::function<QCoro::Task<bool>()> m_askConsent;
    std::function<void(const QString&)> m_snack;

    std::optional<json::object> m_status;
    AssistantMode m_mode = AssistantMode::Draft;
    QString m_report = QStringLiteral("today");
    std::optional<json::object> m_reportResult;
    bool m_busy = false;
    bool m_recording = false;
    int m_recordSeconds = 0;
    int m_operationCounter = 0;
    std::optional<QString> m_errorLine;
    QString m_companyAtStart;
    QString m_accessKeyAtStart;
    QString m_orderText;
    QString m_questionText;
    std::optional<core::AiOrderDraft> m_draft;
    std::optional<QString> m_customerId;
    std::shared_ptr<VoiceNoteRecorder> m_voice;
    std::unique_ptr<Timer> m_tick;
    bool m_closed = false;
    bool m_foreground = true;
};

}  // namespace korvina::assistant
