#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/invoice_registry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
class StandardDirectories;
}  // namespace korvina

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// Where a register load gets its three parts; the backend one in the program, a stand-in in
// tests.
class InvoiceRegisterSource {
public:
    virtual ~InvoiceRegisterSource() = default;
    virtual QCoro::Task<QList<InvoiceDocument>> sync(InvoiceRegistry& registry) = 0;
    virtual QCoro::Task<json::object> loadSettings(InvoiceRegistry& registry) = 0;
    virtual QCoro::Task<KsefStatusMap> fetchStatuses(InvoiceRegistry& registry,
                                                     QStringList ids) = 0;
};

// syncInvoiceRegistry, loadInvoiceSettings and fetchKsefTestStatuses on the registry's client.
[[nodiscard]] std::shared_ptr<InvoiceRegisterSource> backendInvoiceRegisterSource();

// What the register screen is opened with.
struct InvoiceRegisterContext {
    bool owner = false;
    QString companyId{};  // empty: no company chosen
    QString applicationSupport{};
    std::shared_ptr<core::backend::BackendClient> client{};
    Clock* clock = nullptr;
    const StandardDirectories* directories = nullptr;  // where PDFs are saved; none: no PDFs
    // The register shows one order's documents.
    std::optional<QString> fixedOrderId{};
    // Open a new document once the first load succeeded.
    bool openEditorAtStart = false;
};

// What the register asks of the windows around it. An empty hook leaves its feature off (the
// screen shows its control disabled).
struct InvoiceRegisterHooks {
    // The invoice editor for a document or a new one (none); gives the stored document.
    std::function<QCoro::Task<std::optional<InvoiceDocument>>(
        InvoiceRegistry& registry, std::optional<InvoiceDocument> document, int step, bool amend)>
        openEditor;
    // The advance dialog for the proforma, continuing the advance draft `advanceId`.
    std::function<QCoro::Task<void>(InvoiceRegistry& registry, InvoiceDocument proforma,
                                    QList<InvoiceDocument> documents, QString advanceId)>
        showAdvanceDialog;
    // The payment or refund dialog for the document.
    std::function<QCoro::Task<void>(InvoiceRegistry& registry, InvoiceDocument document,
                                    QList<InvoiceDocument> documents)>
        showPaymentDialog;
    // The company's sync after the editor closed.
    std::function<QCoro::Task<void>()> syncCompany;
};

// The state of the invoice register and what it computes: loading with numbered loads (a
// slower, older answer never overwrites a newer one), the guarded actions, the filter, totals
// and paging. The screen draws it and forwards the user's choices.
class InvoiceRegisterModel : public QObject {
    Q_OBJECT
public:
    InvoiceRegisterModel(InvoiceRegisterContext context, InvoiceRegisterHooks hooks,
                         std::shared_ptr<InvoiceRegisterSource> source, QObject* parent = nullptr);
    ~InvoiceRegisterModel() override;

    static constexpr int kPageSize = 100;

    [[nodiscard]] bool owner() const { return m_context.owner; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString>& loadError() const { return m_loadError; }
    [[nodiscard]] InvoiceRegistry* registry() const { return m_registry.get(); }
    // For work that may outlive the screen.
    [[nodiscard]] std::shared_ptr<InvoiceRegistry> sharedRegistry() const { return m_registry; }
    // The backend client the register works through; none without one.
    [[nodiscard]] std::shared_ptr<core::backend::BackendClient> sharedClient() const {
        return m_context.client;
    }
    [[nodiscard]] bool offline() const { return m_registry && m_registry->offline; }
    [[nodiscard]] std::optional<QString> notice() const;
    [[nodiscard]] const QList<InvoiceDocument>& documents() const { return m_documents; }
    [[nodiscard]] const json::object& settings() const { return m_settings; }
    [[nodiscard]] const KsefStatusMap& ksefStatuses() const { return m_ksefStatuses; }
    [[nodiscard]] bool ksefStatusesFailed() const { return m_ksefStatusesFailed; }
    [[nodiscard]] const InvoiceListFilter& filter() const { return m_filter; }
    [[nodiscard]] const InvoiceRegisterHooks& hooks() const { return m_hooks; }
    [[nodiscard]] bool canSavePdf() const { return m_context.directories != nullptr; }
    [[nodiscard]] QDate today() const;
    [[nodiscard]] QDateTime now() const;

    // What the page shows, recomputed from the documents and the filter.
    [[nodiscard]] const QList<InvoiceDocument>& visibleDocuments() const;
    // The first page(s) of the visible documents the screen draws.
    [[nodiscard]] QList<InvoiceDocument> shownDocuments() const;
    [[nodiscard]] bool hasMoreDocuments() const;
    void showMoreDocuments();
    [[nodiscard]] PaymentWatchTotals paymentWatchTotals() const;
    [[nodiscard]] InvoiceListSummary summary() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QStringList currencyEntries() const;
    [[nodiscard]] QString subtitle() const;
    // At least one loaded document is issued and has revision 0.
    [[nodiscard]] bool hasLocalIssuedDocuments() const;
    [[nodiscard]] bool canStartNewDocument() const;

    // The filter setters; each notifies.
    void setSearchText(const QString& text);
    void setSettlementFilter(const QString& label);
    void setKsefFilter(const QString& key);
    void setCurrency(const QString& currency);
    void setPeriod(std::optional<InvoicePeriod> period);
    void setRegisterBusy(bool busy);

    // The first load when the screen is first shown, then the editor when asked for.
    QCoro::Task<void> start();
    // Loads the register; failures end in loadError only. Never throws.
    QCoro::Task<void> reload();
    // Runs `action` while busy, then reloads; a failure becomes the message. Does nothing while
    // busy or loading. Never throws.
    QCoro::Task<void> runActionAndReload(std::function<QCoro::Task<void>()> action);
    // "Odśwież": a guarded reload.
    QCoro::Task<void> refresh();
    // The editor for the document (none: a new one), then a reload and the company sync.
    QCoro::Task<void> openEditor(std::optional<InvoiceDocument> document, int step = 0,
                                 bool amend = false);
    // The document's PDF into the private folder, as a guarded action.
    QCoro::Task<void> savePdf(InvoiceDocument document);
    // The payment or refund dialog, as a guarded action.
    QCoro::Task<void> recordPayment(InvoiceDocument document);

signals:
    void changed();
    // A 4-second note for the user.
    void message(const QString& text);

private:
    void filterChanged();

    InvoiceRegisterContext m_context;
    InvoiceRegisterHooks m_hooks;
    std::shared_ptr<InvoiceRegisterSource> m_source;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<InvoiceRegistry> m_registry;
    QList<InvoiceDocument> m_documents;
    json::object m_settings;
    KsefStatusMap m_ksefStatuses;
    bool m_ksefStatusesFailed = false;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_loadError;
    std::uint64_t m_lastLoad = 0;
    InvoiceListFilter m_filter;
    int m_shownLimit = kPageSize;
    mutable std::optional<QList<InvoiceDocument>> m_visible;
};

}  // namespace korvina::invoices
