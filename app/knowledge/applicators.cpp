#include "app/knowledge/applicators.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/offline_queue.h"
#include "app/platform/app_error.h"
#include "app/platform/safe_launch.h"
#include "app/platform/url_launcher.h"

#include <QPointer>

#include <algorithm>
#include <functional>

namespace korvina::knowledge {

namespace {

QString modelKey(const QString& model) {
    return model.trimmed().toLower();
}

// Adds whose check passed and whose task has not ended yet, per state: two quick taps must
// not both pass the limit against the same list.
struct PendingAdd {
    const core::AppState* state;
    QString id;
    QString model;
};
QList<PendingAdd>& pendingAdds() {
    static QList<PendingAdd> adds;
    return adds;
}

core::RecordList<core::Applicator> listWithPendingAdds(const core::AppState& state) {
    core::RecordList<core::Applicator> list = state.data().applicators;
    for (const PendingAdd& add : pendingAdds())
        if (add.state == &state) list.append(core::Applicator{add.id, {}, add.model});
    return list;
}

QString companyIdOf(const core::AppState& state) {
    const std::optional<QString>& id = state.company().companyId;
    if (!id || id->isEmpty())
        throw AppError(QStringLiteral("Najpierw wybierz lakiernię."),
                       QStringLiteral("no company selected"));
    return *id;
}

// Sends the change through the same call its queued entry replays with, or queues it; then
// applies `edit` and saves.
QCoro::Task<void> sendThenApply(core::AppState& state, QString type, json::object payload,
                                std::function<void(core::AppData&)> edit) {
    json::object entry{{"type", base::toJsonString(type)}, {"payload", payload}};
    core::AppState* s = &state;
    core::BackendAction action = [s, entry]() { return core::replayOfflineOperation(*s, entry); };
    QCoro::Task<bool> gate =
        core::runOrQueueOfflineOperation(state, type, std::move(payload), std::move(action));
    co_await std::move(gate);
    state.change(edit);
    QCoro::Task<void> saved = core::saveAppStateToDataFile(state);
    co_await std::move(saved);
}

QCoro::Task<void> upsert(core::AppState& state, core::Applicator applicator, bool append) {
    json::object payload{{"table", "applicators"},
                         {"data", core::applicatorToRow(applicator, companyIdOf(state))}};
    QCoro::Task<void> run = sendThenApply(
        state, QStringLiteral("upsert"), std::move(payload),
        [applicator, append](core::AppData& d) {
            auto& list = d.applicators;
            const auto sameId = [&](const core::Applicator& a) { return a.id == applicator.id; };
            if (append) {
                list.removeIf(sameId);
                list.append(applicator);
            } else {
                std::replace_if(list.begin(), list.end(), sameId, applicator);
            }
            sortApplicatorsByName(list);
        });
    co_await std::move(run);
}

QCoro::Task<void> remove(core::AppState& state, QString id) {
    json::object payload{{"table", "applicators"}, {"id", base::toJsonString(id)}};
    QCoro::Task<void> run =
        sendThenApply(state, QStringLiteral("delete"), std::move(payload), [id](core::AppData& d) {
            d.applicators.removeIf([&](const core::Applicator& a) { return a.id == id; });
        });
    co_await std::move(run);
}

QCoro::Task<std::optional<QString>> guarded(core::AppState& state,
                                            std::function<QCoro::Task<void>()> action) {
    return core::runAppStateTask(state, std::move(action));
}

// Hands the task's message to `report` once it ends, if the receiver still lives.
template <typename Receiver>
void launchReporting(QCoro::Task<std::optional<QString>> task, Receiver* receiver,
                     std::function<void(Receiver&, const std::optional<QString>&)> report,
                     const QString& logPrefix) {
    auto run =
        [](QCoro::Task<std::optional<QString>> t, QPointer<Receiver> r,
           std::function<void(Receiver&, const std::optional<QString>&)> f) -> QCoro::Task<void> {
        const std::optional<QString> message = co_await std::move(t);
        if (r) f(*r, message);
    };
    launchDetached(run(std::move(task), QPointer<Receiver>(receiver), std::move(report)),
                   logPrefix);
}

}  // namespace

std::optional<QString> applicatorAddRefusal(const core::RecordList<core::Applicator>& list,
                                            const core::Applicator& applicator) {
    if (list.size() >= kMaxApplicators) return kApplicatorLimitMessage;
    const QString key = modelKey(applicator.model);
    if (key.isEmpty()) return std::nullopt;
    const bool duplicate = std::any_of(list.begin(), list.end(), [&](const core::Applicator& a) {
        return modelKey(a.model) == key;
    });
    if (duplicate) return kApplicatorDuplicateMessage;
    return std::nullopt;
}

void sortApplicatorsByName(core::RecordList<core::Applicator>& list) {
    std::stable_sort(
        list.begin(), list.end(),
        [](const core::Applicator& a, const core::Applicator& b) { return a.name < b.name; });
}

QCoro::Task<std::optional<QString>> addApplicator(core::AppState& state,
                                                  core::Applicator applicator) {
    if (auto refusal = applicatorAddRefusal(listWithPendingAdds(state), applicator))
        co_return refusal;
    const core::AppState* key = &state;
    const QString id = applicator.id;
    pendingAdds().append({key, id, applicator.model});
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task =
        guarded(state, [s, applicator]() { return upsert(*s, applicator, true); });
    std::optional<QString> result;
    try {
        result = co_await std::move(task);
    } catch (...) {
        pendingAdds().removeIf([&](const PendingAdd& a) { return a.state == key && a.id == id; });
        throw;
    }
    pendingAdds().removeIf([&](const PendingAdd& a) { return a.state == key && a.id == id; });
    co_return result;
}

QCoro::Task<std::optional<QString>> updateApplicator(core::AppState& state,
                                                     core::Applicator applicator) {
    core::AppState* s = &state;
    return guarded(state, [s, applicator]() { return upsert(*s, applicator, false); });
}

QCoro::Task<std::optional<QString>> deleteApplicator(core::AppState& state,
                                                     core::Applicator applicator) {
    core::AppState* s = &state;
    const QString id = applicator.id;
    return guarded(state, [s, id]() { return remove(*s, id); });
}

core::Applicator applicatorFromCatalogue(const ApplicatorCatalogueEntry& entry) {
    return core::Applicator{base::generateUuidV4(), entry.maker, entry.model,
                            entry.description,      {},          {}};
}

bool isCatalogueModelSaved(const core::RecordList<core::Applicator>& list,
                           const ApplicatorCatalogueEntry& entry) {
    const QString model = entry.model.toLower();
    return std::any_of(list.begin(), list.end(),
                       [&](const core::Applicator& a) { return a.model.toLower() == model; });
}

QUrl servicePhoneLink(const QString& phone) {
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(phone.trimmed());
    return url;
}

bool callApplicatorService(UrlLauncher& launcher, const QString& phone) {
    return launcher.openUrl(servicePhoneLink(phone));
}

ApplicatorsPageModel applicatorsPageModel(const core::RecordList<core::Applicator>& list) {
    ApplicatorsPageModel model;
    model.canAdd = list.size() < kMaxApplicators;
    model.customButtonText = QStringLiteral("Własny (%1/%2)").arg(list.size()).arg(kMaxApplicators);
    for (const core::Applicator& a : list) {
        ApplicatorCard card;
        card.applicator = a;
        card.catalogueEntry = findCatalogueEntry(a);
        if (card.catalogueEntry) card.docsKey = catalogueModelKey(*card.catalogueEntry);
        card.showsService = !a.serviceContactName.isEmpty() || !a.serviceContactPhone.isEmpty();
        model.cards.append(card);
    }
    return model;
}

ApplicatorEditorModel::ApplicatorEditorModel(core::AppState& state,
                                             std::optional<core::Applicator> edited,
                                             QObject* parent)
    : QObject(parent), m_state(state), m_edited(std::move(edited)) {}

QString ApplicatorEditorModel::title() const {
    return m_edited ? QStringLiteral("Edytuj aplikator") : QStringLiteral("Nowy aplikator");
}

ApplicatorFormFields ApplicatorEditorModel::initialFields() const {
    if (!m_edited) return {};
    return {m_edited->name, m_edited->model, m_edited->notes, m_edited->serviceContactName,
            m_edited->serviceContactPhone};
}

void ApplicatorEditorModel::save(const ApplicatorFormFields& fields) {
    if (m_state.isBusy()) return;
    core::Applicator a{m_edited ? m_edited->id : base::generateUuidV4(),
                       fields.name.trimmed(),
                       fields.model.trimmed(),
                       fields.notes.trimmed(),
                       fields.serviceContactName.trimmed(),
                       fields.serviceContactPhone.trimmed()};
    if (a.name.isEmpty()) {
        emit refused(kApplicatorNameMissingMessage);
        return;
    }
    QCoro::Task<std::optional<QString>> task =
        m_edited ? updateApplicator(m_state, a) : addApplicator(m_state, a);
    launchReporting<ApplicatorEditorModel>(
        std::move(task), this,
        [](ApplicatorEditorModel& m, const std::optional<QString>& message) {
            if (message)
                emit m.refused(*message);
            else
                emit m.saved();
        },
        QStringLiteral("Applicator save: "));
}

ApplicatorPickerModel::ApplicatorPickerModel(core::AppState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

QList<PickerTile> ApplicatorPickerModel::tiles() const {
    QList<PickerTile> tiles;
    for (const ApplicatorCatalogueEntry& entry : applicatorCatalogue())
        tiles.append({entry, isCatalogueModelSaved(m_state.data().applicators, entry)});
    return tiles;
}

void ApplicatorPickerModel::add(const ApplicatorCatalogueEntry& entry) {
    launchReporting<ApplicatorPickerModel>(
        addApplicator(m_state, applicatorFromCatalogue(entry)), this,
        [](ApplicatorPickerModel& m, const std::optional<QString>& message) {
            if (message)
                emit m.refused(*message);
            else
                emit m.added();
        },
        QStringLiteral("Applicator add: "));
}

ApplicatorDeleter::ApplicatorDeleter(core::AppState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

void ApplicatorDeleter::remove(const core::Applicator& applicator) {
    launchReporting<ApplicatorDeleter>(
        deleteApplicator(m_state, applicator), this,
        [](ApplicatorDeleter& d, const std::optional<QString>& message) {
            if (message) emit d.failed(*message);
        },
        QStringLiteral("Applicator delete: "));
}

}  // namespace korvina::knowledge
