#include "app/invoices/output/ksef_panel_model.h"

#include "app/core/tax_number.h"
#include "app/invoices/ksef_files.h"
#include "app/invoices/ksef_states.h"
#include "app/invoices/output/fa3_export_check.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/platform/share_service.h"

#include <QPointer>

#include <stdexcept>

namespace korvina::invoices {

namespace {

const QString kGeneralFailure = QStringLiteral(
    "Brak potwierdzenia połączenia. Odśwież status; nie zakładaj, że faktura nie została "
    "wysłana.");
const QString kFa3General =
    QStringLiteral("Uzupełnij poprawne dane sprzedawcy, nabywcy i pozycji.");

QString partyText(const json::object& party, const char* key) {
    return ksefStatusText(party, key).trimmed();
}

using Guard = QPointer<KsefTestPanelModel>;

// After every wait: the model may be gone, or closed, and then nothing more is stored.
bool stillOpen(const Guard& self) {
    return self && !self->isClosed();
}

}  // namespace

QList<KsefTestIssue> checkBeforeKsefTest(const std::optional<InvoiceDocument>& d) {
    QList<KsefTestIssue> issues;
    if (!d) return issues;
    const struct {
        const json::object& party;
        QString word;
        bool nipRequired;
    } parties[] = {{d->seller, QStringLiteral("sprzedawcy"), true},
                   {d->buyer, QStringLiteral("nabywcy"), false}};
    for (const auto& p : parties) {
        if (partyText(p.party, "name").isEmpty())
            issues.append({QStringLiteral("Uzupełnij nazwę ") + p.word + QLatin1Char('.'), 0});
        if (partyText(p.party, "address").isEmpty())
            issues.append({QStringLiteral("Uzupełnij adres ") + p.word + QLatin1Char('.'), 0});
        const QString nip = ksefStatusText(p.party, "nip");
        if ((p.nipRequired || !nip.isEmpty()) && !core::isValidPolishNip(nip))
            issues.append({QStringLiteral("Sprawdź NIP ") + p.word + QLatin1Char('.'), 0});
    }
    if (d->lines.isEmpty()) issues.append({QStringLiteral("Dodaj przynajmniej jedną pozycję."), 1});
    for (qsizetype i = 0; i < d->lines.size(); ++i) {
        const InvoiceLine& line = d->lines[i];
        const QString number = QString::number(i + 1);
        if (line.name.trimmed().isEmpty() || line.unit.trimmed().isEmpty() || line.quantity <= 0) {
            issues.append({QStringLiteral("Pozycja ") + number +
                               QStringLiteral(": sprawdź nazwę, jednostkę i ilość."),
                           1});
        }
        if (line.vat != QLatin1String("23") && line.vat != QLatin1String("8") &&
            line.vat != QLatin1String("5")) {
            issues.append(
                {QStringLiteral("Pozycja ") + number +
                     QStringLiteral(": KSeF TEST obsługuje tu VAT 23%, 8% i 5%. Nie zmieniaj "
                                    "prawidłowej stawki tylko dla wysyłki — inne stawki "
                                    "wymagają rozszerzenia obsługi."),
                 1});
        }
    }
    const bool hadProblems = !issues.isEmpty();
    for (const QString& message : checkFa3Export(*d)) {
        if (hadProblems && message == kFa3General) continue;
        issues.append({message, 1});
    }
    return issues;
}

const QList<KsefDemoDocument>& ksefDemoDocuments() {
    static const QList<KsefDemoDocument> documents = {
        {QStringLiteral("demo-invoice"), QStringLiteral("Faktura DEMO")},
        {QStringLiteral("demo-partial"), QStringLiteral("Wpłata częściowa DEMO")},
        {QStringLiteral("demo-correction"), QStringLiteral("Korekta DEMO")},
    };
    return documents;
}

KsefTestPanelModel::KsefTestPanelModel(KsefTestPanelInputs inputs, QObject* parent)
    : QObject(parent),
      m_in(std::move(inputs)),
      m_available(isKsefTestServiceAvailable(m_in.serviceAddress)),
      m_pollTimer(m_in.clock->createTimer()) {
    m_pollTimer->setCallback([this] {
        if (m_closed) return;
        ++m_pollCount;
        launchDetached(runAction(&KsefTestPanelModel::refreshBody), QStringLiteral("KSeF TEST: "));
    });
}

KsefTestPanelModel::~KsefTestPanelModel() {
    close();
}

KsefTestClient& KsefTestPanelModel::client() {
    if (!m_client) {
        m_client = std::make_unique<KsefTestClient>(*m_in.backend, m_in.serviceAddress,
                                                    m_in.companyId, *m_in.clock);
    }
    return *m_client;
}

void KsefTestPanelModel::close() {
    if (m_closed) return;
    // First: the replies the client aborts below find the panel closed.
    m_closed = true;
    m_pollTimer->stop();
    m_nip.clear();
    m_token.clear();
    if (m_client) m_client->close();
}

QString KsefTestPanelModel::state() const {
    return ksefStatusText(m_status, "state");
}

bool KsefTestPanelModel::pollPending() const {
    return m_pollTimer->isActive();
}

bool KsefTestPanelModel::showsDocumentSection() const {
    return m_in.document.has_value() || m_isDemo;
}

QString KsefTestPanelModel::documentTitle() const {
    if (m_in.document && !m_in.document->number.isEmpty()) return m_in.document->number;
    return m_demoKey == QLatin1String("demo-correction")
               ? QStringLiteral("Korekta podstawowej faktury DEMO")
               : QStringLiteral("Próbna faktura z fikcyjnymi danymi");
}

QList<KsefTestIssue> KsefTestPanelModel::issues() const {
    return checkBeforeKsefTest(m_in.document);
}

bool KsefTestPanelModel::canSend() const {
    return !m_busy && m_configured && m_confirmed && issues().isEmpty() &&
           state() == QLatin1String("not_sent");
}

bool KsefTestPanelModel::issuesCanBeTapped() const {
    if (!m_in.document) return false;
    if (m_in.document->state == QLatin1String("draft")) return true;
    return m_in.document->kind == QLatin1String("invoice") && isAmendableBeforeKsefTest(m_status);
}

bool KsefTestPanelModel::offersCorrection() const {
    return m_in.document && m_in.document->state == QLatin1String("issued") &&
           m_in.document->kind == QLatin1String("invoice") && isAmendableBeforeKsefTest(m_status);
}

QString KsefTestPanelModel::upoDocumentId() const {
    return m_in.document ? m_in.document->id : ksefDemoDocumentId(m_demoKey);
}

QByteArray KsefTestPanelModel::documentPath() const {
    return m_in.document ? ksefDocumentPath(m_in.document->id) : m_demoKey.toUtf8();
}

void KsefTestPanelModel::setConfirmed(bool confirmed) {
    if (m_busy || m_confirmed == confirmed) return;
    m_confirmed = confirmed;
    emit changed();
}

QCoro::Task<void> KsefTestPanelModel::runAction(Action action) {
    // Without an https service the panel makes none of its requests.
    if (m_busy || m_closed || !m_available) co_return;
    const Guard self(this);
    m_busy = true;
    m_error.clear();
    emit changed();
    QString failure;
    try {
        co_await (this->*action)();
    } catch (const AppError& e) {
        failure = e.userMessage();
    } catch (...) {
        // Time-outs, lost connections, answers of the wrong shape, XML syntax, no folder.
        failure = kGeneralFailure;
    }
    if (!stillOpen(self)) co_return;
    m_error = failure;
    m_busy = false;
    emit changed();
    schedulePoll();
}

void KsefTestPanelModel::schedulePoll() {
    m_pollTimer->stop();
    if (m_closed || !m_foreground || !m_available || m_pollCount >= kMaxKsefStatusPolls) return;
    if (isKsefInProgress(state())) m_pollTimer->start(kKsefStatusPollInterval, false);
}

void KsefTestPanelModel::applicationStateChanged(bool resumed) {
    if (m_closed) return;
    m_foreground = resumed;
    if (!resumed) {
        m_pollTimer->stop();
        return;
    }
    if (!m_available) return;
    m_pollCount = 0;
    launchDetached(runAction(&KsefTestPanelModel::refreshBody), QStringLiteral("KSeF TEST: "));
}

QCoro::Task<void> KsefTestPanelModel::open() {
    if (!m_available || m_closed) co_return;
    const Guard self(this);
    co_await runAction(&KsefTestPanelModel::refreshBody);
    if (!stillOpen(self)) co_return;
    const json::value* upo = m_status.if_contains("upoAvailable");
    if (m_in.openUpoAtOnce && upo && upo->is_bool() && upo->as_bool())
        co_await runAction(&KsefTestPanelModel::upoBody);
}

QCoro::Task<void> KsefTestPanelModel::refreshPressed() {
    if (m_busy || m_closed) co_return;
    m_pollCount = 0;
    co_await runAction(&KsefTestPanelModel::refreshBody);
}

QCoro::Task<void> KsefTestPanelModel::send() {
    co_await runAction(&KsefTestPanelModel::sendBody);
}

QCoro::Task<void> KsefTestPanelModel::openUpo() {
    co_await runAction(&KsefTestPanelModel::upoBody);
}

QCoro::Task<void> KsefTestPanelModel::loadOlderEvents() {
    co_await runAction(&KsefTestPanelModel::olderHistoryPage);
}

QCoro::Task<void> KsefTestPanelModel::chooseDemo(QString key) {
    if (m_busy || m_closed) co_return;
    m_demoKey = key;
    m_status = json::object();
    m_upoBytes.reset();
    m_upoSummary.reset();
    m_pollCount = 0;
    emit changed();
    co_await runAction(&KsefTestPanelModel::refreshBody);
}

QCoro::Task<void> KsefTestPanelModel::saveConnection() {
    co_await runAction(&KsefTestPanelModel::saveConnectionBody);
}

QCoro::Task<void> KsefTestPanelModel::createDemoIdentity() {
    co_await runAction(&KsefTestPanelModel::createDemoBody);
}

QCoro::Task<void> KsefTestPanelModel::rotateToken(std::function<QCoro::Task<bool>()> confirm) {
    if (m_busy || m_closed) co_return;
    const Guard self(this);
    const bool yes = co_await confirm();
    if (!yes || !stillOpen(self)) co_return;
    co_await runAction(&KsefTestPanelModel::rotateBody);
}

QCoro::Task<void> KsefTestPanelModel::saveOrShareUpo() {
    co_await runAction(&KsefTestPanelModel::saveUpoBody);
}

QCoro::Task<void> KsefTestPanelModel::refreshBody() {
    const Guard self(this);
    const KsefTestSettings settings = co_await client().readSettings();
    if (!stillOpen(self)) co_return;
    m_configured = settings.configured;
    m_isDemo = settings.isDemo;
    m_revision = settings.revision.value_or(0);
    m_nip = settings.nip.value_or(QString());
    emit changed();
    if (m_in.document || m_isDemo) {
        json::object status = co_await client().readStatus(documentPath());
        if (!stillOpen(self)) co_return;
        m_status = std::move(status);
        emit changed();
    }
    co_await historyBody(false);
}

QCoro::Task<void> KsefTestPanelModel::firstHistoryPage() {
    co_await historyBody(false);
}

QCoro::Task<void> KsefTestPanelModel::olderHistoryPage() {
    co_await historyBody(true);
}

QCoro::Task<void> KsefTestPanelModel::historyBody(bool older) {
    const Guard self(this);
    std::optional<QString> invoiceId;
    if (m_in.document) invoiceId = m_in.document->id;
    std::optional<KsefHistoryPage> page;
    try {
        page = co_await client().history(invoiceId, older ? m_nextCursor : std::nullopt);
    } catch (...) {
        // Shown as the history's own line, never as the panel's error.
    }
    if (!stillOpen(self)) co_return;
    if (!page) {
        m_historyFailed = true;
        emit changed();
        co_return;
    }
    if (older) {
        m_events.append(page->events);
    } else {
        m_events = page->events;
    }
    m_nextCursor = page->nextCursor;
    m_historyFailed = false;
    emit changed();
}

QCoro::Task<void> KsefTestPanelModel::sendBody() {
    const Guard self(this);
    // Shown at once; should the answer be lost, the checks read the real state later and the
    // program never sends the document again by itself.
    m_status = json::object{{"state", "registered"}};
    emit changed();
    json::object answer = co_await client().send(documentPath());
    if (!stillOpen(self)) co_return;
    m_status = std::move(answer);
}

QCoro::Task<void> KsefTestPanelModel::upoBody() {
    const Guard self(this);
    const QByteArray bytes = co_await client().downloadUpo(upoDocumentId());
    if (!stillOpen(self)) co_return;
    const UpoSummary summary = parseUpoSummary(bytes, ksefStatusText(m_status, "ksefNumber"));
    m_upoBytes = bytes;
    m_upoSummary = summary;
}

QCoro::Task<void> KsefTestPanelModel::saveConnectionBody() {
    const Guard self(this);
    const KsefTestSettings settings = co_await client().saveConnection(m_nip, m_token);
    if (!stillOpen(self)) co_return;
    m_token.clear();
    m_configured = settings.configured;
    m_isDemo = settings.isDemo;
    m_revision = settings.revision.value_or(1);
}

QCoro::Task<void> KsefTestPanelModel::createDemoBody() {
    const Guard self(this);
    const KsefTestSettings settings = co_await client().createDemoIdentity();
    if (!stillOpen(self)) co_return;
    m_configured = settings.configured;
    m_isDemo = settings.isDemo;
    m_revision = settings.revision.value_or(1);
    m_status = json::object{{"state", "not_sent"}};
    if (!settings.nip) throw std::runtime_error("demonstration identity without nip");
    m_nip = *settings.nip;
}

QCoro::Task<void> KsefTestPanelModel::rotateBody() {
    const Guard self(this);
    const std::optional<qint64> revision =
        co_await client().rotateToken(m_isDemo, m_nip, m_token, m_revision);
    if (!stillOpen(self)) co_return;
    m_token.clear();
    if (revision) m_revision = *revision;
    co_await historyBody(false);
}

QCoro::Task<void> KsefTestPanelModel::saveUpoBody() {
    if (!m_upoBytes) throw AppError(QStringLiteral("Najpierw otwórz UPO."));
    const Guard self(this);
    m_lastUpoFile =
        writePrivateTempFile(m_in.tempDir, ksefUpoFileName(upoDocumentId()), *m_upoBytes);
    if (!m_in.share) co_return;
    // Built before the await: GCC cannot keep a braced list across it.
    QStringList files;
    files.append(m_lastUpoFile);
    const QString subject = QStringLiteral("UPO KSeF TEST");
    co_await m_in.share->shareFiles(files, subject);
}

}  // namespace korvina::invoices
