#include "app/production/production_centre.h"

#include "app/core/app_state.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/production/production_records.h"
#include "app/production/record_kinds.h"

#include <QPointer>

namespace korvina::production {

namespace {

QString choiceLabel(const QList<ChoiceOption>& options, const QString& value) {
    for (const ChoiceOption& o : options)
        if (o.value == value) return o.label;
    return value;
}

QString line(const QString& key, const QString& value) {
    return productionFieldLabel(key) + QStringLiteral(": ") + value;
}

RecordCard cardOf(const ProductionRecordContext& c, const core::WorkspaceRecord& r) {
    const auto t = [&](const char* key) { return productionRecordText(r, QString::fromLatin1(key)); };
    const auto day = [&](const char* key) {
        return productionDayText(productionRecordDate(r, QString::fromLatin1(key)));
    };
    const auto nameOf = [&](const QString& id, const char* key) {
        const core::WorkspaceRecord* other = productionRecordById(c, id);
        return other ? productionRecordText(*other, QString::fromLatin1(key)) : QStringLiteral("—");
    };
    RecordCard card{r.id(), r.kind(), {}, {}, c.access.canEdit()};
    QStringList body;
    const QString& k = r.kind();
    if (k == kind::resource) {
        card.title = t("name");
        body << choiceLabel(stationTypes(), t("type")) << line("capacityMinutes", t("capacityMinutes"));
    } else if (k == kind::batch) {
        card.title = t("code");
        body << choiceLabel(batchStages(), t("status")) << line("quantity", t("quantity"))
             << line("plannedStart", day("plannedStart"))
             << line("resourceId", nameOf(t("resourceId"), "name"));
    } else if (k == kind::quality) {
        card.title = QStringLiteral("Kontrola ") + nameOf(t("batchId"), "code");
        body << choiceLabel(checkOutcomes(), t("outcome")) << line("checkedAt", day("checkedAt"))
             << line("inspector", t("inspector"));
    } else if (k == kind::downtime) {
        card.title = t("reason").isEmpty() ? QStringLiteral("Przestój") : t("reason");
        body << line("resourceId", nameOf(t("resourceId"), "name")) << line("start", day("start"));
    } else if (k == kind::shift) {
        card.title = t("name");
        body << line("day", day("day")) << line("author", t("author"));
    } else if (k == kind::recipe) {
        card.title = t("name") + QStringLiteral(" / ") + t("version");
        body << line("color", t("color")) << line("approvedBy", t("approvedBy"));
    } else if (k == kind::maintenance) {
        card.title = t("name");
        body << line("resourceId", nameOf(t("resourceId"), "name")) << line("dueAt", day("dueAt"));
    } else if (k == kind::cost) {
        card.title = QStringLiteral("Koszt ") + nameOf(t("batchId"), "code");
        body << line("plannedCost", t("plannedCost")) << line("actualCost", t("actualCost"));
    }
    if (card.title.trimmed().isEmpty()) card.title = productionKindTitleWord(k);
    card.body = body.join(QLatin1Char('\n'));
    return card;
}

}  // namespace

const QStringList& productionSectionNames() {
    static const QStringList names = {
        QStringLiteral("Plan pracy"),          QStringLiteral("Partie i QR"),
        QStringLiteral("Jakość"),              QStringLiteral("Zmiany i przestoje"),
        QStringLiteral("Linie i stanowiska"),  QStringLiteral("Analiza"),
        QStringLiteral("Portal klienta"),      QStringLiteral("Ustawienia")};
    return names;
}

ProductionCentre::ProductionCentre(core::ProductionWorkspace& workspace, QObject* parent)
    : QObject(parent), m_ws(workspace), m_day(workspace.state().clock().now().toLocalTime()) {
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

std::optional<QString> ProductionCentre::pendingChip() const {
    const qsizetype n = m_ws.data().pending.size();
    if (n == 0) return std::nullopt;
    return QStringLiteral("Lokalnie: ") + QString::number(n) + QStringLiteral(" zmian");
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
    SectionContent s;
    const auto cards = [&](const QString& k) {
        for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, k)) s.cards << cardOf(c, r);
    };
    const auto add = [&](const QString& k, const char* label) {
        s.adds << SectionAdd{k, QString::fromUtf8(label), edit};
    };
    switch (index) {
    case section::Plan:
        s.title = QStringLiteral("Plan pracy");
        s.description = QStringLiteral("Partie zaplanowane na stanowiskach.");
        cards(kind::batch);
        s.notice = QStringLiteral("Brak zaplanowanych partii.");
        break;
    case section::Batches:
        s.title = QStringLiteral("Partie i QR");
        s.description = QStringLiteral("Partie zleceń z etapem, ilością i terminem.");
        add(kind::batch, "Dodaj partię");
        cards(kind::batch);
        s.notice = QStringLiteral("Brak partii.");
        break;
    case section::Quality:
        s.title = QStringLiteral("Jakość");
        s.description = QStringLiteral("Kontrole jakości partii z pomiarami grubości.");
        add(kind::quality, "Dodaj kontrolę");
        cards(kind::quality);
        s.notice = QStringLiteral("Brak kontroli jakości.");
        break;
    case section::Shifts:
        s.title = QStringLiteral("Zmiany i przestoje");
        s.description = QStringLiteral("Raporty zmianowe i przestoje linii.");
        add(kind::shift, "Dodaj raport zmiany");
        add(kind::downtime, "Dodaj przestój");
        cards(kind::shift);
        cards(kind::downtime);
        s.notice = QStringLiteral("Brak raportów i przestojów.");
        break;
    case section::Lines:
        s.title = QStringLiteral("Linie i stanowiska");
        s.description = QStringLiteral("Linie lakiernicze i stanowiska pracy.");
        add(kind::resource, "Dodaj stanowisko");
        cards(kind::resource);
        s.notice = QStringLiteral("Brak stanowisk.");
        break;
    case section::Analysis:
        s.title = QStringLiteral("Analiza");
        s.description = QStringLiteral("Plan i wykonanie partii oraz ich koszty.");
        if (c.access.canSeeCosts()) {
            add(kind::cost, "Rozlicz koszt partii");
            cards(kind::cost);
        }
        s.notice = QStringLiteral("Brak rozliczeń kosztów.");
        break;
    case section::Portal:
        s.title = QStringLiteral("Portal klienta");
        s.description = QStringLiteral("Linki, przez które klient śledzi postęp zlecenia.");
        s.notice = QStringLiteral("Link dla klienta tworzy właściciel.");
        break;
    case section::Settings:
        s.title = QStringLiteral("Ustawienia");
        s.description = QStringLiteral("Receptury i przeglądy stanowisk.");
        add(kind::recipe, "Dodaj recepturę");
        add(kind::maintenance, "Dodaj przegląd");
        cards(kind::recipe);
        cards(kind::maintenance);
        s.notice = QStringLiteral("Brak receptur i przeglądów.");
        s.offersConflictResolution = m_ws.lastError().has_value() && !m_ws.data().pending.isEmpty();
        break;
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

}  // namespace korvina::production
