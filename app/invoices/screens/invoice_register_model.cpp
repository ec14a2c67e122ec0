/*
 * Keeps the state of the invoice register and runs the work that changes it. A load goes through
 * the source in the order sync, settings, KSeF statuses, and its results are put into the members
 * together once the last wait is over. Filter changes and successful loads drop the cached visible
 * list, from which the paging, totals and count line are then computed again. PDF saving and
 * payments go through one guarded runner that reloads afterwards, while the editor path does its
 * own checks and reload. Each coroutine that touches the model after a wait holds a copy of the
 * shared alive flag and tests it first, because the model may be destroyed while it is suspended.
 */
#include "app/invoices/screens/invoice_register_model.h"

#include "app/invoices/output/invoice_pdf_files.h"

#include "app/core/app_files.h"
#include "app/core/backend/backend_client.h"
#include "app/core/file_names.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/ksef_status.h"
#include "app/invoices/output/invoice_pdf.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::invoices {

namespace {

class BackendRegisterSource final : public InvoiceRegisterSource {
public:
    QCoro::Task<QList<InvoiceDocument>> sync(InvoiceRegistry& registry) override {
        return syncInvoiceRegistry(registry);
    }
    QCoro::Task<json::object> loadSettings(InvoiceRegistry& registry) override {
        return loadInvoiceSettings(registry);
    }
    // The throw leaves this call directly instead of arriving through the returned task, so the
    // call itself has to stand inside the caller's try block. In reload it does, and a missing
    // client then only marks the statuses as failed while the documents still load.
    QCoro::Task<KsefStatusMap> fetchStatuses(InvoiceRegistry& registry, QStringList ids) override {
        if (!registry.client)
            throw AppError(QStringLiteral("Zaloguj się ponownie."),
                           QStringLiteral("ksef statuses: no backend client"));
        return fetchKsefTestStatuses(*registry.client, registry.companyId, std::move(ids));
    }
};

// Statuses are asked for issued documents other than proformas; drafts and proformas are left out
// of the request.
QStringList ksefStatusIds(const QList<InvoiceDocument>& documents) {
    QStringList ids;
    for (const InvoiceDocument& d : documents) {
        if (d.state == QLatin1String("issued") && d.kind != QLatin1String("proforma"))
            ids.append(d.id);
    }
    return ids;
}

}  // namespace

std::shared_ptr<InvoiceRegisterSource> backendInvoiceRegisterSource() {
    return std::make_shared<BackendRegisterSource>();
}

InvoiceRegisterModel::InvoiceRegisterModel(InvoiceRegisterContext context,
                                           InvoiceRegisterHooks hooks,
                                           std::shared_ptr<InvoiceRegisterSource> source,
                                           QObject* parent)
    : QObject(parent),
      m_context(std::move(context)),
      m_hooks(std::move(hooks)),
      m_source(std::move(source)) {
    // None of the filter setters touches the order id, so a register opened for one order stays
    // limited to it.
    m_filter.orderId = m_context.fixedOrderId;
}

// Suspended coroutines share this flag through their own pointer, so it can still be read after
// the model is gone.
InvoiceRegisterModel::~InvoiceRegisterModel() {
    *m_alive = false;
}

QDate InvoiceRegisterModel::today() const {
    return m_context.clock ? m_context.clock->now().toLocalTime().date() : QDate();
}

QDateTime InvoiceRegisterModel::now() const {
    return m_context.clock ? m_context.clock->now() : QDateTime();
}

std::optional<QString> InvoiceRegisterModel::notice() const {
    if (!m_registry) return std::nullopt;
    return m_registry->notice;
}

// The filtered list is built on first use and kept until m_visible is reset. Code that changes the
// documents, the filter or the statuses must reset it, or the page keeps showing the old
// selection. The returned reference is valid only until that reset.
const QList<InvoiceDocument>& InvoiceRegisterModel::visibleDocuments() const {
    if (!m_visible)
        m_visible =
            filterInvoiceList(m_documents, m_filter, m_ksefStatuses, m_ksefStatusesFailed, today());
    return *m_visible;
}

QList<InvoiceDocument> InvoiceRegisterModel::shownDocuments() const {
    return visibleDocuments().mid(0, m_shownLimit);
}

bool InvoiceRegisterModel::hasMoreDocuments() const {
    return visibleDocuments().size() > m_shownLimit;
}

// With 250 visible documents the limit goes 100, 200, 300; at 300 nothing is left to show and
// further calls do nothing. A reload keeps the limit, a filter change sets it back to one page.
void InvoiceRegisterModel::showMoreDocuments() {
    if (!hasMoreDocuments()) return;
    m_shownLimit += kPageSize;
    emit changed();
}

PaymentWatchTotals InvoiceRegisterModel::paymentWatchTotals() const {
    return computePaymentWatchTotals(visibleDocuments(), today());
}

InvoiceListSummary InvoiceRegisterModel::summary() const {
    // The currency test keeps the visible list to one currency.
    return summarizeInvoiceList(visibleDocuments());
}

QString InvoiceRegisterModel::countLine() const {
    return invoiceCountLine(visibleDocuments(), m_filter.currency);
}

// Takes all loaded documents, not the visible ones, which are already narrowed to the chosen
// currency.
QStringList InvoiceRegisterModel::currencyEntries() const {
    return listCurrencyEntries(m_documents, m_filter.currency);
}

QString InvoiceRegisterModel::subtitle() const {
    if (m_registry)
        return QStringLiteral("Faktury i proformy Twojej lakierni • ") + m_filter.currency +
               QStringLiteral(". Wspólna numeracja na wszystkich urządzeniach.");
    return QStringLiteral("Lokalny rejestr demonstracyjny • ") + m_filter.currency +
           QStringLiteral(".");
}

bool InvoiceRegisterModel::hasLocalIssuedDocuments() const {
    return std::any_of(m_documents.cbegin(), m_documents.cend(), [](const InvoiceDocument& d) {
        return d.state == QLatin1String("issued") && d.revision == 0;
    });
}

// The load error is tested as well because the registry object is kept even when its first sync
// failed.
bool InvoiceRegisterModel::canStartNewDocument() const {
    return m_registry && !m_loading && !m_busy && !m_loadError && m_hooks.openEditor;
}

void InvoiceRegisterModel::filterChanged() {
    m_visible.reset();
    m_shownLimit = kPageSize;
    emit changed();
}

void InvoiceRegisterModel::setSearchText(const QString& text) {
    m_filter.searchText = text;
    filterChanged();
}

void InvoiceRegisterModel::setSettlementFilter(const QString& label) {
    m_filter.settlementFilter = label;
    filterChanged();
}

void InvoiceRegisterModel::setKsefFilter(const QString& key) {
    m_filter.ksefFilter = key;
    filterChanged();
}

void InvoiceRegisterModel::setCurrency(const QString& currency) {
    m_filter.currency = currency;
    filterChanged();
}

void InvoiceRegisterModel::setPeriod(std::optional<InvoicePeriod> period) {
    m_filter.period = period;
    filterChanged();
}

void InvoiceRegisterModel::setRegisterBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

QCoro::Task<void> InvoiceRegisterModel::start() {
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<void> loading = reload();
    co_await std::move(loading);
    // For a user who is not the owner the load ends without an error, and openEditor then stops at
    // the missing registry.
    if (!*alive || !m_context.openEditorAtStart || m_loadError) co_return;
    QCoro::Task<void> editing = openEditor(std::nullopt);
    co_await std::move(editing);
}

QCoro::Task<void> InvoiceRegisterModel::reload() {
    const std::shared_ptr<bool> alive = m_alive;
    // Local copies of the source and, below, the registry keep both alive across the waits even if
    // the model is destroyed meanwhile.
    const std::shared_ptr<InvoiceRegisterSource> source = m_source;
    // Loads may overlap (the retry button reloads directly): only the newest one's answer is
    // shown, and only it clears the loading flag.
    const std::uint64_t load = ++m_lastLoad;
    m_loading = true;
    emit changed();
    // Without owner rights the load ends here: no registry is created and the source is not asked.
    if (!m_context.owner) {
        m_loading = false;
        emit changed();
        co_return;
    }
    std::optional<QString> failure;
    QList<InvoiceDocument> documents;
    json::object settings;
    std::optional<KsefStatusMap> statuses;
    std::shared_ptr<InvoiceRegistry> registry = m_registry;
    try {
        if (m_context.companyId.isEmpty())
            throw AppError(QStringLiteral("Najpierw wybierz lakiernię."),
                           QStringLiteral("invoice register: no company"));
        if (!registry) {
            // Never a registry file relative to the working folder.
            if (m_context.applicationSupport.isEmpty())
                throw AppError(QStringLiteral("Nie udało się otworzyć folderu danych programu."),
                               QStringLiteral("invoice register: no application folder"));
            registry = std::make_shared<InvoiceRegistry>(
                invoiceRegistryPath(m_context.applicationSupport, m_context.companyId),
                m_context.companyId, m_context.client, *m_context.clock);
            m_registry = registry;
        }
        QCoro::Task<QList<InvoiceDocument>> syncing = source->sync(*registry);
        documents = co_await std::move(syncing);
        QCoro::Task<json::object> reading = source->loadSettings(*registry);
        settings = co_await std::move(reading);
        // A failed status query does not fail the load: the documents are still shown, the earlier
        // statuses stay in place and only the failure flag is set.
        try {
            QCoro::Task<KsefStatusMap> querying =
                source->fetchStatuses(*registry, ksefStatusIds(documents));
            statuses = co_await std::move(querying);
        } catch (...) {
            statuses.reset();
        }
    } catch (...) {
        failure = mapInvoiceErrorMessage(std::current_exception());
    }
    // The alive flag must be tested first, since m_lastLoad belongs to the model. If load 1
    // answers after load 2 has started, 1 differs from 2 and its result is dropped, with the
    // loading flag left for load 2 to clear.
    if (!*alive || load != m_lastLoad) co_return;
    // After a failure the documents, settings and statuses of the last good load remain, so the
    // cached visible list stays valid too.
    if (failure) {
        m_loadError = failure;
    } else {
        if (statuses) {
            m_ksefStatuses = std::move(*statuses);
            m_ksefStatusesFailed = false;
        } else {
            m_ksefStatusesFailed = true;
        }
        m_settings = std::move(settings);
        // The document that the sync returned last comes first in the list.
        std::reverse(documents.begin(), documents.end());
        m_documents = std::move(documents);
        m_loadError.reset();
        m_visible.reset();
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<void> InvoiceRegisterModel::runActionAndReload(
    std::function<QCoro::Task<void>()> action) {
    // Both flags are needed: a direct reload sets only the loading flag, and that flag starts out
    // true, so no action runs before the first load has ended. `action` is a by-value parameter
    // because a lambda coroutine reads its captures from the closure, which therefore has to live
    // in this frame until the action is done.
    if (m_busy || m_loading) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    setRegisterBusy(true);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        // The error is stored and reported later because co_await is not allowed inside a catch
        // block.
        failure = mapInvoiceErrorMessage(std::current_exception());
    }
    if (!*alive) co_return;
    // Also after a failure: an action that failed half-way may already have changed the
    // register.
    QCoro::Task<void> reloading = reload();
    co_await std::move(reloading);
    if (!*alive) co_return;
    // Busy is still set while the message goes out, so a guarded action started from a handler of
    // it is ignored.
    if (failure) emit message(*failure);
    setRegisterBusy(false);
}

QCoro::Task<void> InvoiceRegisterModel::refresh() {
    // The empty action leaves just the busy guard and the reload.
    return runActionAndReload([]() -> QCoro::Task<void> { co_return; });
}

QCoro::Task<void> InvoiceRegisterModel::openEditor(std::optional<InvoiceDocument> document,
                                                   int step, bool amend) {
    if (!m_registry || m_busy || m_loading) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<InvoiceRegistry> registry = m_registry;
    // An advance is continued in its own dialog, which needs the proforma it belongs to. That is
    // looked up among all loaded documents, so the current filter cannot hide it; if it is not
    // found, nothing opens. This path ends after the reload, without the currency switch or the
    // company sync.
    if (document && document->kind == QLatin1String("advance")) {
        const QString contractId = contractIdOf(*document);
        const auto proforma =
            std::find_if(m_documents.cbegin(), m_documents.cend(),
                         [&contractId](const InvoiceDocument& d) { return d.id == contractId; });
        if (proforma == m_documents.cend() || !m_hooks.showAdvanceDialog) co_return;
        QCoro::Task<void> advancing =
            m_hooks.showAdvanceDialog(*registry, *proforma, m_documents, document->id);
        co_await std::move(advancing);
        if (!*alive) co_return;
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        co_return;
    }
    if (!m_hooks.openEditor) co_return;
    QCoro::Task<std::optional<InvoiceDocument>> editing =
        m_hooks.openEditor(*registry, std::move(document), step, amend);
    const std::optional<InvoiceDocument> stored = co_await std::move(editing);
    if (!*alive) co_return;
    // Switches the filter to the stored document's currency, as it would otherwise be missing from
    // a list kept to another one.
    if (stored) setCurrency(invoiceCurrencyOf(*stored));
    QCoro::Task<void> reloading = reload();
    co_await std::move(reloading);
    if (!*alive || !m_hooks.syncCompany) co_return;
    QCoro::Task<void> syncing = m_hooks.syncCompany();
    co_await std::move(syncing);
}

QCoro::Task<void> InvoiceRegisterModel::savePdf(InvoiceDocument document) {
    const StandardDirectories* directories = m_context.directories;
    if (!directories) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QDate day = today();
    // The file is written even if the model is destroyed during the build, since the lambda uses
    // `this` only for the message and only after testing the flag. The directories object
    // therefore has to outlive the running action.
    QCoro::Task<void> running =
        runActionAndReload([this, alive, directories, day, document]() -> QCoro::Task<void> {
            QCoro::Task<QByteArray> building = buildInvoicePdf(document, day);
            const QByteArray bytes = co_await std::move(building);
            const QString path =
                core::writeBytesToAppDirectory(*directories, invoicePdfFileName(document), bytes);
            if (*alive) emit message(QStringLiteral("PDF zapisany: ") + path);
        });
    co_await std::move(running);
}

QCoro::Task<void> InvoiceRegisterModel::recordPayment(InvoiceDocument document) {
    if (!m_registry || !m_hooks.showPaymentDialog) co_return;
    const std::shared_ptr<InvoiceRegistry> registry = m_registry;
    const QList<InvoiceDocument> documents = m_documents;
    // The hook, the registry pointer and the documents are copied into the action, so the payment
    // dialog does not depend on the model's members while it is open.
    auto show = m_hooks.showPaymentDialog;
    QCoro::Task<void> running =
        runActionAndReload([registry, documents, show, document]() -> QCoro::Task<void> {
            QCoro::Task<void> paying = show(*registry, document, documents);
            co_await std::move(paying);
        });
    co_await std::move(running);
}

}  // namespace korvina::invoices
