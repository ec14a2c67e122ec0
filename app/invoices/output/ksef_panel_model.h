#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/ksef_client.h"
#include "app/invoices/ksef_upo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
class ShareService;
class Timer;
}  // namespace korvina

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// A problem that blocks sending and the editor step that fixes it (0 parties, 1 the rest).
struct KsefTestIssue {
    QString message;
    int step = 0;
    friend bool operator==(const KsefTestIssue&, const KsefTestIssue&) = default;
};

// The problems of a document before KSeF TEST, in the order they are found; none without one.
[[nodiscard]] QList<KsefTestIssue> checkBeforeKsefTest(const std::optional<InvoiceDocument>& d);

struct KsefDemoDocument {
    QString key;
    QString label;
};
// The three demonstration documents, in the order they are offered.
[[nodiscard]] const QList<KsefDemoDocument>& ksefDemoDocuments();

inline constexpr int kMaxKsefStatusPolls = 6;
inline constexpr std::chrono::seconds kKsefStatusPollInterval{10};

// What the register opens the panel with.
struct KsefTestPanelInputs {
    core::backend::BackendClient* backend = nullptr;
    QString companyId;
    std::optional<InvoiceDocument> document;
    QUrl serviceAddress;  // the backend function's address
    bool openUpoAtOnce = false;
    Clock* clock = nullptr;
    QString tempDir;                // where a UPO file is written for sharing
    ShareService* share = nullptr;  // none: the file is written only
};

// The state and the actions of the KSeF TEST panel. Every action runs one at a time; a reply
// that arrives after close() changes nothing.
class KsefTestPanelModel : public QObject {
    Q_OBJECT
public:
    explicit KsefTestPanelModel(KsefTestPanelInputs inputs, QObject* parent = nullptr);
    ~KsefTestPanelModel() override;

    [[nodiscard]] bool serviceAvailable() const { return m_available; }
    [[nodiscard]] const std::optional<InvoiceDocument>& document() const { return m_in.document; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool configured() const { return m_configured; }
    [[nodiscard]] bool isDemo() const { return m_isDemo; }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] bool confirmed() const { return m_confirmed; }
    [[nodiscard]] int pollCount() const { return m_pollCount; }
    [[nodiscard]] bool pollPending() const;
    [[nodiscard]] const QList<json::object>& events() const { return m_events; }
    [[nodiscard]] bool hasOlderEvents() const { return m_nextCursor.has_value(); }
    [[nodiscard]] bool historyFailed() const { return m_historyFailed; }
    [[nodiscard]] const QString& errorMessage() const { return m_error; }
    [[nodiscard]] const json::object& status() const { return m_status; }
    [[nodiscard]] QString state() const;
    [[nodiscard]] const std::optional<QByteArray>& upoBytes() const { return m_upoBytes; }
    [[nodiscard]] const std::optional<UpoSummary>& upoSummary() const { return m_upoSummary; }
    [[nodiscard]] const QString& nipField() const { return m_nip; }
    [[nodiscard]] const QString& tokenField() const { return m_token; }
    [[nodiscard]] const QString& selectedDemoKey() const { return m_demoKey; }
    [[nodiscard]] const QString& lastUpoFile() const { return m_lastUpoFile; }

    // What the screen shows.
    [[nodiscard]] bool showsDocumentSection() const;
    [[nodiscard]] QString documentTitle() const;
    [[nodiscard]] QList<KsefTestIssue> issues() const;
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] bool issuesCanBeTapped() const;
    [[nodiscard]] bool offersCorrection() const;
    // The identifier the UPO is downloaded and saved by.
    [[nodiscard]] QString upoDocumentId() const;

    void setConfirmed(bool confirmed);
    void setNipField(const QString& text) { m_nip = text; }
    void setTokenField(const QString& text) { m_token = text; }

    // Refreshes when the service is available, then opens the UPO when asked to.
    QCoro::Task<void> open();
    // Cancels the check, releases the fields and closes the HTTP client.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }
    // The application went to the background (false) or came back (true).
    void applicationStateChanged(bool resumed);

    QCoro::Task<void> refreshPressed();
    QCoro::Task<void> send();
    QCoro::Task<void> openUpo();
    QCoro::Task<void> loadOlderEvents();
    QCoro::Task<void> chooseDemo(QString key);
    QCoro::Task<void> saveConnection();
    QCoro::Task<void> createDemoIdentity();
    // Asks `confirm` first; anything but yes ends there.
    QCoro::Task<void> rotateToken(std::function<QCoro::Task<bool>()> confirm);
    QCoro::Task<void> saveOrShareUpo();

signals:
    void changed();

private:
    using Action = QCoro::Task<void> (KsefTestPanelModel::*)();
    QCoro::Task<void> runAction(Action action);
    void schedulePoll();
    KsefTestClient& client();
    [[nodiscard]] QByteArray documentPath() const;

    QCoro::Task<void> refreshBody();
    QCoro::Task<void> historyBody(bool older);
    QCoro::Task<void> firstHistoryPage();
    QCoro::Task<void> olderHistoryPage();
    QCoro::Task<void> sendBody();
    QCoro::Task<void> upoBody();
    QCoro::Task<void> saveConnectionBody();
    QCoro::Task<void> createDemoBody();
    QCoro::Task<void> rotateBody();
    QCoro::Task<void> saveUpoBody();

    KsefTestPanelInputs m_in;
    bool m_available = false;
    std::unique_ptr<KsefTestClient> m_client;
    std::unique_ptr<Timer> m_pollTimer;
    bool m_closed = false;
    QString m_demoKey = QStringLiteral("demo-invoice");
    bool m_busy = false;
    bool m_configured = false;
    bool m_isDemo = false;
    qint64 m_revision = 0;
    bool m_confirmed = false;
    int m_pollCount = 0;
    bool m_foreground = true;
    QList<json::object> m_events;
    std::optional<QString> m_nextCursor;
    bool m_historyFailed = false;
    QString m_error;
    json::object m_status;
    std::optional<QByteArray> m_upoBytes;
    std::optional<UpoSummary> m_upoSummary;
    QString m_nip;
    QString m_token;
    QString m_lastUpoFile;
};

}  // namespace korvina::invoices
