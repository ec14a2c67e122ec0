#include "app/production/production_centre.h"

#include "app/base/polish_plural.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/production/production_lines.h"
#include "app/production/production_records.h"
#include "app/production/record_kinds.h"
#include "app/production/work_sections.h"

#include "app/platform/file_dialogs.h"

#include <QFile>
#include <QPointer>

namespace korvina::production {

const QStringList& productionSectionNames() {
    static const QStringList names = {QStringLiteral("Plan pracy"),
                                      QStringLiteral("Partie i QR"),
                                      QStringLiteral("Jakość"),
                                      QStringLiteral("Zmiany i przestoje"),
                                      QStringLiteral("Linie i stanowiska"),
                                      QStringLiteral("Analiza"),
                                      QStringLiteral("Portal klienta"),
                                      QStringLiteral("Ustawienia")};
    return names;
}

ProductionCentre::ProductionCentre(core::ProductionWorkspace& workspace, QObject* parent)
    : QObject(parent),
      m_ws(workspace),
      m_day(workspace.state().clock().now().toLocalTime()),
      m_publicAddress(
          qEnvironmentVariable("KORVINA_PUBLIC_URL", QStringLiteral("https://korvina.pl"))) {
    connect(&m_ws, &core::ProductionWorkspace::changed, this, &ProductionCentre::changed);
    connect(&m_ws.state(), &core::AppState::changed, this, &ProductionCentre::changed);
}

ProductionAccess ProductionCentre::access() const {
    return productionAccess(m_ws);
}

void ProductionCentre::setSection(int index) {
    if (index < 0 || index >= section::Count || index == m_section) return;
    m_section = index;
    emit changed();
}

void ProductionCentre::setDay(const QDate& day) {
    if (!day.isValid() || day == m_day.date()) return;
    m_day = QDateTime(day, m_day.time());
    emit changed();
}

std::optional<QString> ProductionCentre::pendingChip() const {
    const qsizetype n = m_ws.data().pending.size();
    if (n == 0) return std::nullopt;
    return QStringLiteral("Lokalnie: ") + base::countText(n, QStringLiteral("zmiana"),
                                                          QStringLiteral("zmiany"),
                                                          QStringLiteral("zmian"));
}

std::optional<QString> ProductionCentre::conflictNotice() const {
    if (!m_ws.lastError()) return std::nullopt;
    return *m_ws.lastError() + QLatin1Char('\n') + message::exportFirst;
}

bool ProductionCentre::isSyncing() const {
    return m_ws.isSyncing();
}

SectionContent ProductionCentre::content(int index) const {
    const ProductionRecordContext c = productionRecordContext(m_ws);
    const bool edit = c.access.canEdit();
    const QDateTime now = m_ws.state().clock().now();
    SectionContent s;
    const auto add = [&](const QString& k, const char* label) {
        s.adds << SectionAdd{k, QString::fromUtf8(label), edit, {}};
    };
    switch (index) {
        case section::Plan:
            return planningSection(c, m_day.date());
        case section::Batches:
            return batchesSection(c, m_batchSearch);
        case section::Quality:
            return qualitySection(c);
        case section::Shifts:
            return shiftsSection(c);
        case section::Lines: {
            s.title = QStringLiteral("Przygotuj linie do późniejszego podłączenia");
            s.description = QStringLiteral(
                "Stanowiska ręczne działają od razu. Dane urządzenia wymagają konfiguracji bramki, "
                "protokołu i mapowania sygnałów.");
            if (c.access.owner) add(kind::resource, "Dodaj linię lub stanowisko");
            s.banner = QStringLiteral(
                "Połączenia służą do odczytu danych. Korvina nie zmienia nastaw ani nie steruje "
                "zabezpieczeniami maszyny. Podłączenie, sprzęt i licencje producenta ustalamy "
                "indywidualnie.");
            for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, kind::resource)) {
                const LineCard line = lineCardOf(c, m_ws.lineReadings(), r, now);
                RecordCard card{
                    r.id(),       r.kind(),       line.title, line.lines.join(QLatin1Char('\n')),
                    line.canEdit, line.showsEdit, {}};
                if (line.showsImport)
                    card.actions << CardAction{action::importReading,
                                               QStringLiteral("Import odczytu JSON")};
                if (line.showsKey)
                    card.actions << CardAction{action::gatewayKey, QStringLiteral("Klucz bramki")};
                s.cards << card;
            }
            s.notice = QStringLiteral("Brak stanowisk. Dodaj pierwsze, aby planować pracę.");
            break;
        }
        case section::Analysis: {
            s.title = QStringLiteral("Porównaj plan z rzeczywistym wykonaniem");
            s.description = QStringLiteral(
                "Zakres: partie zaplanowane na wybrany dzień. Rzeczywiste wartości pochodzą z "
                "rozliczeń operatora; nie są wyliczane z liczników całej linii.");
            const DayAnalysis a = analysisOfDay(c, m_day.date());
            s.dayButton = a.dayLabel;
            for (const AnalysisCard& sum : a.sums)
                s.summaries << RecordCard{{}, {}, sum.title, sum.body, false, false, {}};
            if (a.showsCosts) add(kind::cost, "Rozlicz koszt partii");
            for (const AnalysisCard& cost : a.costs)
                s.cards << RecordCard{cost.recordId, kind::cost, cost.title, cost.body,
                                      edit,          true,       {}};
            break;
        }
        case section::Portal: {
            s.title = QStringLiteral("Udostępnij klientowi postęp jego zlecenia");
            s.description = QStringLiteral(
                "Link pokazuje wyłącznie nazwę lakierni, numer, element, RAL, liczbę sztuk i "
                "statusy. "
                "Nie ujawnia cen, kontaktów ani notatek.");
            bool any = false;
            if (c.orders)
                for (const core::Order& o : *c.orders) {
                    if (o.isInternal) continue;
                    any = true;
                    if (!c.access.owner) continue;
                    s.cards << RecordCard{
                        o.id,
                        {},
                        o.number + QStringLiteral(" • ") + o.itemName,
                        o.ralColor,
                        false,
                        false,
                        {CardAction{action::createLink, QStringLiteral("Utwórz link i QR")},
                         CardAction{action::revokeLinks, QStringLiteral("Unieważnij linki")}}};
                }
            if (!c.access.owner)
                s.banner = QStringLiteral("Linki udostępnia i unieważnia właściciel.");
            s.notice = any ? QString() : QStringLiteral("Brak zleceń klientów do udostępnienia.");
            break;
        }
        case section::Settings: {
            s.title = QStringLiteral("Receptury, przeglądy i dostęp zespołu");
            s.description = QStringLiteral(
                "Receptura to zatwierdzona instrukcja zakładowa, a nie automatycznie przesyłany "
                "program sterownika.");
            if (c.access.owner) {
                add(kind::recipe, "Dodaj recepturę");
                add(kind::maintenance, "Zaplanuj przegląd");
                s.adds << SectionAdd{
                    {}, QStringLiteral("Dostęp pracowników"), true, action::teamAccess};
            }
            const auto t = [](const core::WorkspaceRecord& r, const char* key) {
                return productionRecordText(r, QString::fromLatin1(key));
            };
            for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, kind::recipe))
                s.cards << RecordCard{r.id(),
                                      r.kind(),
                                      t(r, "name") + QStringLiteral(" • wersja ") + t(r, "version"),
                                      QStringLiteral("RAL ") + t(r, "color") +
                                          QStringLiteral(" • zatwierdził: ") + t(r, "approvedBy") +
                                          QLatin1Char('\n') + t(r, "instructions"),
                                      edit,
                                      c.access.owner,
                                      {}};
            for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, kind::maintenance)) {
                const core::WorkspaceRecord* line = productionRecordById(c, t(r, "resourceId"));
                const QString hoursText =
                    decimalNumberText(productionRecordNumber(r, QStringLiteral("dueHours")));
                s.cards << RecordCard{
                    r.id(),
                    r.kind(),
                    t(r, "name"),
                    (line ? t(*line, "name") : QString()) + QStringLiteral(" • termin ") +
                        productionDayText(productionRecordDate(r, QStringLiteral("dueAt"))) +
                        QStringLiteral(" • próg ") + hoursText + QStringLiteral(" h\n") +
                        maintenanceStatusText(c, m_ws.lineReadings(), r, now) + QLatin1Char('\n') +
                        t(r, "notes"),
                    edit,
                    c.access.owner,
                    {}};
            }
            s.offersConflictResolution =
                m_ws.lastError().has_value() && !m_ws.data().pending.isEmpty();
            break;
        }
        default:
            break;
    }
    return s;
}

void ProductionCentre::refresh() {
    if (m_ws.isSyncing()) return;
    launchDetached(core::syncProductionWorkspace(m_ws), QStringLiteral("Production sync error: "));
}

QCoro::Task<void> ProductionCentre::runOperation(std::function<QCoro::Task<void>()> operation) {
    if (m_busy) co_return;
    QPointer<ProductionCentre> self(this);
    m_busy = true;
    emit changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = operation();
        co_await std::move(running);
    } catch (const AppError& e) {
        failure = e.userMessage();
    } catch (...) {
        failure = message::operationFailed;
    }
    if (!self) co_return;
    if (failure) emit snack(*failure);
    m_busy = false;
    emit changed();
}

QCoro::Task<void> ProductionCentre::discardLocalChanges() {
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([ws]() -> QCoro::Task<void> {
        QCoro::Task<void> discarding = core::discardPendingWorkspaceChanges(*ws);
        co_await std::move(discarding);
    });
    co_await std::move(running);
}

namespace {
// The sync before a key or a link; its failure leaves the changes pending, which is checked next.
QCoro::Task<void> syncQuietly(core::ProductionWorkspace& ws) {
    try {
        QCoro::Task<void> syncing = core::syncProductionWorkspace(ws);
        co_await std::move(syncing);
    } catch (...) {
    }
}
}  // namespace

QCoro::Task<void> ProductionCentre::requestGatewayKey(QString lineId) {
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([ws, lineId]() -> QCoro::Task<void> {
        co_await syncQuietly(*ws);
        if (!ws->data().pending.isEmpty()) throw AppError(message::syncFirstLine);
        QCoro::Task<json::object> making = createLineGatewayKey(*ws, lineId);
        const json::object answer = co_await std::move(making);
        const core::backend::BackendClient* client = ws->state().backendClient();
        const QString url = client ? client->config().baseUrl.toString() : QString();
        // Shown at application level: once made, the old key is gone, so this one must be seen.
        SecretDelivery::instance().deliver(message::keyTitle, gatewayKeyText(answer, url), false);
    });
    co_await std::move(running);
}

namespace {
QCoro::Task<void> importBytes(QPointer<ProductionCentre> self, core::ProductionWorkspace* ws,
                              QString lineId, QByteArray bytes) {
    json::object event = parseLineEventFile(bytes);
    QCoro::Task<void> importing = importLineEvent(*ws, lineId, std::move(event));
    co_await std::move(importing);
    if (self) emit self->snack(message::readingImported);
}
}  // namespace

QCoro::Task<void> ProductionCentre::importReading(QString lineId, QByteArray bytes) {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([self, ws, lineId, bytes]() -> QCoro::Task<void> {
        co_await importBytes(self, ws, lineId, bytes);
    });
    co_await std::move(running);
}

QCoro::Task<void> ProductionCentre::pickAndImportReading(QString lineId, FileDialogs* files) {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([self, ws, lineId, files]() -> QCoro::Task<void> {
        if (!files) co_return;
        QCoro::Task<std::optional<QString>> picking =
            files->pickFileToOpen(QStringLiteral("Import odczytu JSON"), {QStringLiteral("json")});
        const std::optional<QString> path = co_await std::move(picking);
        if (!path) co_return;
        QFile file(*path);
        if (file.size() > kMaxReadingFileBytes) throw AppError(message::readingTooLarge);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Nie udało się odczytać pliku."));
        const QByteArray bytes = file.read(kMaxReadingFileBytes + 1);
        co_await importBytes(self, ws, lineId, bytes);
    });
    co_await std::move(running);
}

QCoro::Task<void> ProductionCentre::loadTeamAccess() {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([self, ws]() -> QCoro::Task<void> {
        QCoro::Task<QList<MemberAccess>> loading = loadProductionAccess(*ws);
        const QList<MemberAccess> rows = co_await std::move(loading);
        if (self) emit self->teamAccessReady(rows);
    });
    co_await std::move(running);
}

QCoro::Task<void> ProductionCentre::createShareLink(QString orderId) {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    const QString address = m_publicAddress;
    QCoro::Task<void> running = runOperation([self, ws, orderId, address]() -> QCoro::Task<void> {
        co_await syncQuietly(*ws);
        if (!ws->data().pending.isEmpty()) throw AppError(message::syncFirstChanges);
        QCoro::Task<QString> making = createOrderShareLink(*ws, orderId, address);
        const QString link = co_await std::move(making);
        if (self) emit self->shareLinkReady(link);
    });
    co_await std::move(running);
}

QCoro::Task<void> ProductionCentre::revokeShareLinks(QString orderId) {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([self, ws, orderId]() -> QCoro::Task<void> {
        QCoro::Task<void> revoking = revokeOrderShareLinks(*ws, orderId);
        co_await std::move(revoking);
        if (self) emit self->snack(message::linksRevoked);
    });
    co_await std::move(running);
}

}  // namespace korvina::production
