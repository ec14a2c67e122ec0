/*
 * Keeps the state of a paint shop's AI assistant screen and decides what its controls show and
 * allow: service status, manager reports, order drafts from typed or dictated text, and the
 * owner's switch. Requests to the service run inside runAssistantOperation, which admits one
 * operation at a time and turns exceptions into an error line. Replies are held as JSON or as a
 * checked draft, and the getters build the displayed text from them on demand. An operation can
 * outlive the screen or the user's rights, so code after an await checks the model again before it
 * stores a result. Changes in AppState either trim what the user may no longer see or, for another
 * company or access key, reset everything.
 */
#include "app/assistant/assistant_model.h"

#include "app/assistant/order_draft.h"
#include "app/assistant/voice_note_recorder.h"
#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace korvina::assistant {

namespace {

// Shown for exceptions other than AppError, which bring their own message.
const char* const kGeneralFailure = "Nie udało się wykonać operacji. Spróbuj ponownie.";
constexpr int kMaxRecordSeconds = 60;

// A value as it arrived: text as it is, a decimal in its shortest form (2.5, not 2.5E0),
// anything else as JSON.
QString arrivedText(const json::value& v) {
    // Strings are handled first because serializing them as JSON would put quotes around the text.
    if (v.is_string()) return base::toQString(v.get_string());
    if (v.is_double()) return QString::number(v.get_double(), 'f', QLocale::FloatingPointShortest);
    return QString::fromUtf8(base::serializeJson(v));
}

// A reply value as it arrived; a missing one reads "null".
QString valueText(const json::object& o, std::string_view key) {
    // An explicit JSON null serializes to the same word, so a missing and a null value look alike
    // here.
    const json::value* v = base::findValue(o, key);
    return v ? arrivedText(*v) : QStringLiteral("null");
}

// Missing and null both give nullopt, so a caller can choose its own fallback instead of printing
// "null".
std::optional<QString> presentText(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    if (!v || v->is_null()) return std::nullopt;
    return arrivedText(*v);
}

// Strict on purpose of type: a JSON true counts, while 1, "true", a missing key or a status not
// yet loaded all read as false.
bool flag(const std::optional<json::object>& o, std::string_view key) {
    if (!o) return false;
    const json::value* v = base::findValue(*o, key);
    return v && v->is_bool() && v->get_bool();
}

// The pointer points into `o` and is valid no longer than `o` is; null stands for a missing key or
// a value of another type.
const json::object* objectAt(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v && v->is_object() ? &v->get_object() : nullptr;
}

// Same contract as objectAt, for arrays.
const json::array* arrayAt(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v && v->is_array() ? &v->get_array() : nullptr;
}

}  // namespace

// Falls through to the stock label for whatever is not one of the three kinds above it.
QString reportChipLabel(const QString& report) {
    if (report == QLatin1String("today")) return QStringLiteral("Na dziś");
    if (report == QLatin1String("overdue")) return QStringLiteral("Po terminie");
    if (report == QLatin1String("colors")) return QStringLiteral("Grupy RAL");
    return QStringLiteral("Niski stan farb");
}

QString describeReportRow(const QString& report, const json::object& row) {
    const QString sep = QStringLiteral(" • ");
    // Example: colour "RAL 9005", name "Mat", 2.5 and 5 give "RAL 9005 • Mat • 2.5 kg / minimum 5
    // kg". A missing field leaves "null" in its place and the row is still listed.
    if (report == QLatin1String("stock")) {
        return valueText(row, "ral_color") + sep + valueText(row, "name") + sep +
               valueText(row, "quantity_kg") + QStringLiteral(" kg / minimum ") +
               valueText(row, "minimum_kg") + QStringLiteral(" kg");
    }
    if (report == QLatin1String("colors")) {
        return valueText(row, "ral_color") + sep + valueText(row, "orders") +
               QStringLiteral(" zleceń • ") + valueText(row, "quantity") +
               QStringLiteral(" szt. • ") + valueText(row, "area_m2") + QStringLiteral(" m²");
    }
    // The two remaining kinds, today and overdue, list orders and share one row form.
    const bool accepted = valueText(row, "status") == QLatin1String("accepted");
    return valueText(row, "order_number") + sep +
           (accepted ? QStringLiteral("Przyjęte") : QStringLiteral("Pomalowane")) +
           QStringLiteral(" • termin ") + valueText(row, "due_date");
}

QString evidenceLabel(const json::array& rows, const QString& id) {
    for (const json::value& v : rows) {
        if (!v.is_object()) continue;
        const json::object& row = v.get_object();
        // Ids are compared as text, so a numeric id 7 in the row matches "7". A row without an id
        // yields nullopt, which equals no string, and is passed over.
        if (presentText(row, "id") != id) continue;
        for (const std::string_view key : {"order_number", "name", "ral_color"}) {
            if (auto text = presentText(row, key)) return *text;
        }
        // The row was found but has none of the three labels; the search stops at the first match.
        return id;
    }
    return id;
}

QList<ReportLine> buildReportResult(const QString& report, const json::object& reply) {
    static const json::object kNone;
    const json::object* facts = objectAt(reply, "facts");
    const json::object* advice = objectAt(reply, "advice");
    if (!facts) facts = &kNone;
    if (!advice) advice = &kNone;
    static const json::array kNoRows;
    const json::array* rows = arrayAt(*facts, "rows");
    if (!rows) rows = &kNoRows;

    // The order is fixed: facts first (totals, scope, rows), then the AI's suggestions under their
    // own heading, so that data and advice are not mixed.
    QList<ReportLine> lines;
    lines.append({true, QStringLiteral("Dane z lakierni")});
    lines.append({false, QStringLiteral("Łącznie: ") + valueText(*facts, "total") +
                             QStringLiteral(" • Pokazano: ") + valueText(*facts, "shown") +
                             QStringLiteral(" • Stan: ") + valueText(*facts, "as_of")});
    const json::value* truncated = base::findValue(*facts, "truncated");
    if (truncated && truncated->is_bool() && truncated->get_bool()) {
        lines.append({false, QStringLiteral("Lista ograniczona do 50 pozycji. Wnioski dotyczą "
                                            "pokazanych pozycji.")});
    }
    // A reply without a scope still adds this line, with empty text.
    lines.append({false, presentText(*facts, "scope").value_or(QString())});
    for (const json::value& row : *rows) {
        if (row.is_object()) lines.append({false, describeReportRow(report, row.get_object())});
    }
    lines.append({true, QStringLiteral("Sugestie AI — sprawdź przed działaniem")});
    lines.append({false, presentText(*advice, "summary").value_or(QString())});
    if (const json::array* actions = arrayAt(*advice, "actions")) {
        for (const json::value& a : *actions) {
            if (!a.is_object()) continue;
            QStringList labels;
            if (const json::array* ids = arrayAt(a.get_object(), "evidence_ids")) {
                for (const json::value& id : *ids) {
                    const QString text = id.is_string()
                                             ? base::toQString(id.get_string())
                                             : QString::fromUtf8(base::serializeJson(id));
                    // Labels come from the rows of this same reply; an id that matches none of
                    // them is shown as it is.
                    labels.append(evidenceLabel(*rows, text));
                }
            }
            // Example: the text "Zamów farbę" with one evidence id whose row has order number 12
            // gives two text lines, "• Zamów farbę" and "Powiązane pozycje: 12", in a single
            // ReportLine.
            lines.append({false, QStringLiteral("• ") + valueText(a.get_object(), "text") +
                                     QStringLiteral("\nPowiązane pozycje: ") +
                                     labels.join(QStringLiteral(", "))});
        }
    }
    return lines;
}

AssistantModel::AssistantModel(core::AppState& state, AssistantServices services, QObject* parent)
    : QObject(parent), m_state(state), m_services(std::move(services)), m_relay(state) {
    // The company and access key remembered here are the baseline that onStateChanged compares
    // with; a difference there means a full reset.
    m_companyAtStart = selectedCompany();
    m_accessKeyAtStart = assistantAccessKey(m_state);
    // The mode defaults to Draft, which needs the right to edit orders.
    if (!canEdit()) m_mode = AssistantMode::Manager;
    connect(&m_state, &core::AppState::changed, this, &AssistantModel::onStateChanged);
}

AssistantModel::~AssistantModel() {
    // Does nothing when the screen has already closed the model, since close() runs its body once.
    close();
}

// No selected company reads as an empty string, so the comparisons elsewhere need no separate
// case.
QString AssistantModel::selectedCompany() const {
    return m_state.company().companyId.value_or(QString());
}
bool AssistantModel::canEdit() const {
    return core::canEditOrdersOrOwner(m_state);
}
bool AssistantModel::canView() const {
    return core::canViewStatisticsOrOwner(m_state);
}
bool AssistantModel::canManageInventory() const {
    return core::canManageInventoryOrOwner(m_state);
}

QCoro::Task<void> AssistantModel::start() {
    auto loading = loadAssistantStatus();
    co_await std::move(loading);
}

void AssistantModel::close() {
    if (m_closed) return;
    m_closed = true;
    // An operation that is still waiting finds m_closed set and its number outdated, and returns
    // without changing the state.
    ++m_operationCounter;
    disconnect(&m_state, nullptr, this, nullptr);
    stopTick();
    if (m_voice) {
        launchDetached(m_voice->close(), QStringLiteral("Voice recorder error: "));
        m_voice.reset();
    }
}

void AssistantModel::setForeground(bool active) {
    // Stored even when nothing is being recorded: startVoiceRecording reads it once the microphone
    // has started, so leaving the application during that wait also prevents the recording.
    m_foreground = active;
    if (!active && m_recording) {
        launchDetached(cancelVoiceRecording(), QStringLiteral("Voice recorder error: "));
    }
}

void AssistantModel::stopTick() {
    // The timer does not exist until the first recording has begun.
    if (m_tick) m_tick->stop();
}

// --- what the screen shows ---------------------------------------------------------------------

bool AssistantModel::isAssistantReady() const {
    return flag(m_status, "configured") && flag(m_status, "enabled");
}

bool AssistantModel::awaitsOwnerSwitch() const {
    return flag(m_status, "configured") && !flag(m_status, "enabled");
}

QString AssistantModel::statusLine() const {
    // No status has arrived yet, or a change of access has cleared it.
    if (!m_status) return QStringLiteral("Sprawdź dostępność usługi.");
    if (flag(m_status, "configured")) {
        if (isAssistantReady()) return QStringLiteral("Asystent jest gotowy.");
        return QStringLiteral("Usługa gotowa. Właściciel może włączyć ją dla lakierni.");
    }
    return QStringLiteral(
        "Przygotowane do uruchomienia — usługa AI nie jest jeszcze skonfigurowana.");
}

std::optional<QString> AssistantModel::usageLine() const {
    if (!m_status) return std::nullopt;
    // Missing and null numbers fall back to the given text: used_today 3 without a daily_limit
    // reads "3/100".
    const auto number = [&](std::string_view key, const QString& absent) {
        const json::value* v = base::findValue(*m_status, key);
        if (!v || v->is_null()) return absent;
        return arrivedText(*v);
    };
    return QStringLiteral("Użycie dziś: ") + number("used_today", QStringLiteral("0")) +
           QStringLiteral("/") + number("daily_limit", QStringLiteral("100")) +
           QStringLiteral(
               " operacji na lakiernię. Nagranie: do 60 sekund. Transkrypcja i szkic "
               "to dwie operacje.");
}

bool AssistantModel::showsOwnerSwitch() const {
    return core::isOwner(m_state) && flag(m_status, "configured");
}
// Reports the last status reply, not the user's click, so the switch moves once toggleCompanyAi
// has loaded a new status.
bool AssistantModel::ownerSwitchOn() const {
    return flag(m_status, "enabled");
}
bool AssistantModel::ownerSwitchEnabled() const {
    // Switching off stays possible while recording: it cancels the recording first.
    return !m_busy && (!m_recording || ownerSwitchOn());
}
bool AssistantModel::showsDraftMode() const {
    return canEdit();
}
bool AssistantModel::showsManagerMode() const {
    return canView();
}
// The mode alone is not enough: the card also needs the right behind it.
bool AssistantModel::showsDraftCard() const {
    return m_mode == AssistantMode::Draft && canEdit();
}
bool AssistantModel::showsManagerCard() const {
    return m_mode == AssistantMode::Manager && canView();
}

// Also the list that setReport and resetForNewAccess accept kinds from, so hiding a kind here
// makes it unselectable too.
QStringList AssistantModel::visibleReports() const {
    QStringList kinds = reportKinds();
    if (!canManageInventory()) kinds.removeAll(QStringLiteral("stock"));
    return kinds;
}

// Leaves out the right to view statistics, which requestManagerReport checks itself.
bool AssistantModel::canRequestReport() const {
    return isAssistantReady() && !m_busy && !m_recording;
}

QList<ReportLine> AssistantModel::reportLines() const {
    if (!m_reportResult) return {};
    // Rows are drawn by the current kind, so m_report and the stored reply must belong together;
    // setReport clears the reply and requestManagerReport drops one that was asked for another
    // kind.
    return buildReportResult(m_report, *m_reportResult);
}

bool AssistantModel::canRecord() const {
    // Stays true during a recording, when the button's text offers the stop; startVoiceRecording
    // therefore tests m_recording separately.
    return isAssistantReady() && !m_busy;
}

QString AssistantModel::recordButtonText() const {
    // After 7 ticks the text reads "Zatrzymaj i przepisz • 7s".
    if (m_recording) return QStringLiteral("Zatrzymaj i przepisz • %1s").arg(m_recordSeconds);
    return QStringLiteral("Nagraj zlecenie");
}

bool AssistantModel::canPrepareDraft() const {
    // Text made of spaces alone does not count as an order.
    return isAssistantReady() && !m_busy && !m_recording && !m_orderText.trimmed().isEmpty();
}

QStringList AssistantModel::draftLines() const {
    // The namespace is needed because the plain name would find this member function, which takes
    // no argument.
    return m_draft ? assistant::draftLines(*m_draft) : QStringList();
}

QList<std::pair<QString, QString>> AssistantModel::customerChoices() const {
    QList<std::pair<QString, QString>> choices;
    for (const core::Customer& c : m_state.data().customers) choices.append({c.id, c.name});
    return choices;
}

// A draft is not enough: the customer is chosen by hand, and openDraftInOrderForm dereferences
// both values after this check.
bool AssistantModel::canOpenOrderForm() const {
    return !m_busy && m_draft.has_value() && m_customerId.has_value();
}

// --- simple actions ----------------------------------------------------------------------------

void AssistantModel::setMode(AssistantMode mode) {
    if (!modeChipsEnabled() || m_mode == mode) return;
    // Each mode is tied to its own right: Draft to editing orders, Manager to viewing statistics.
    if (mode == AssistantMode::Draft ? !canEdit() : !canView()) return;
    m_mode = mode;
    emit changed();
}

void AssistantModel::setReport(const QString& report) {
    if (m_busy || m_recording || !visibleReports().contains(report)) return;
    m_report = report;
    // The old reply has to go with the old kind, as its rows may have other fields.
    m_reportResult.reset();
    emit changed();
}

void AssistantModel::setQuestionText(const QString& text) {
    // Longer questions are cut to 1000 characters, without a changed() signal.
    m_questionText = text.left(1000);
}

void AssistantModel::setOrderText(const QString& text) {
    // Setting the same text again must not cost the user the draft made from it.
    if (text == m_orderText) return;
    m_orderText = text.left(6000);
    // The draft and the customer belong to the earlier text, so an edit drops both; changed() is
    // emitted when there was something to drop.
    const bool hadDraft = m_draft || m_customerId;
    m_draft.reset();
    m_customerId.reset();
    if (hadDraft) emit changed();
}

void AssistantModel::chooseCustomer(const QString& customerId) {
    if (m_busy) return;
    const auto& customers = m_state.data().customers;
    const bool listed = std::any_of(customers.begin(), customers.end(),
                                    [&](const core::Customer& c) { return c.id == customerId; });
    // An id that is not in the customer list clears the choice instead of keeping the previous
    // one.
    m_customerId = listed ? std::optional(customerId) : std::nullopt;
    emit changed();
}

void AssistantModel::openDraftInOrderForm() {
    if (!canOpenOrderForm() || !m_services.openOrderForm) return;
    m_services.openOrderForm(*m_draft, *m_customerId);
}

// --- the guarded runner ------------------------------------------------------------------------

QCoro::Task<void> AssistantModel::runAssistantOperation(
    std::function<QCoro::Task<void>()> operation) {
    // A refused operation ends quietly: no error line, no signal and no queueing.
    if (m_closed || m_busy || !isAssistantAvailable(m_state)) co_return;
    // The number identifies this run. Say run 4 is waiting when resetForNewAccess raises the
    // counter to 5 and a new operation becomes 6: when run 4 resumes it sees 6, returns, and
    // leaves m_busy to run 6.
    const int counter = ++m_operationCounter;
    const QString company = selectedCompany();
    m_busy = true;
    m_errorLine.reset();
    emit changed();

    // The model can be destroyed during the await, so `self` must be tested before any member is
    // read afterwards.
    QPointer<AssistantModel> self(this);
    std::exception_ptr failure;
    try {
        // The closure is a by-value parameter and so lives in this coroutine's frame. The lambda
        // coroutines reach their captures through it after every suspension, which means it has to
        // outlast the await.
        auto running = operation();
        co_await std::move(running);
    } catch (...) {
        // Kept for later, so that the check below comes before the failure touches the model.
        failure = std::current_exception();
    }
    if (!self || m_closed || m_operationCounter != counter) co_return;
    // A failure that belongs to a previously selected company is not shown under the current one.
    if (failure && selectedCompany() == company) {
        QString message = QString::fromUtf8(kGeneralFailure);
        try {
            // Thrown again to sort it by type: an AppError supplies its own user message, anything
            // else keeps the general one.
            std::rethrow_exception(failure);
        } catch (const AppError& e) {
            message = e.userMessage();
        } catch (...) {
        }
        m_errorLine = message;
        emit changed();
        if (m_snack) m_snack(message);
    }
    // Repeated because the changed() listeners and the snack host run outside code, which may have
    // closed the model or changed the access.
    if (!self || m_closed || m_operationCounter != counter) co_return;
    // Cleared last, so no second operation can enter while the failure is being reported.
    m_busy = false;
    emit changed();
}

// --- requests ----------------------------------------------------------------------------------

QCoro::Task<void> AssistantModel::loadAssistantStatus() {
    // A status request would set m_busy, and a stop arriving meanwhile would then discard the
    // recording instead of transcribing it.
    if (m_recording) co_return;
    QPointer<AssistantModel> self(this);
    auto running = runAssistantOperation([self]() -> QCoro::Task<void> {
        auto asking = callBusinessAi(self->m_relay, QStringLiteral("status"));
        json::object reply = co_await std::move(asking);
        // The assistant may have become unavailable during the wait; the reply is then dropped
        // without an error.
        if (!self || self->m_closed || !isAssistantAvailable(self->m_state)) co_return;
        self->m_status = std::move(reply);
        emit self->changed();
    });
    co_await std::move(running);
}

QCoro::Task<void> AssistantModel::requestManagerReport() {
    if (!canRequestReport() || !canView()) co_return;
    QPointer<AssistantModel> self(this);
    auto running = runAssistantOperation([self]() -> QCoro::Task<void> {
        // Copied before the await, because the selection is compared with it when the reply
        // arrives.
        const QString report = self->m_report;
        json::object payload{{"report", base::toJsonString(report)},
                             {"question", base::toJsonString(self->m_questionText.trimmed())}};
        auto asking = callBusinessAi(self->m_relay, QStringLiteral("manager"), std::move(payload));
        json::object reply = co_await std::move(asking);
        if (!self || self->m_closed || !isAssistantAvailable(self->m_state) || !self->canView())
            co_return;
        // The stock report needs the inventory right as well, and it may have been withdrawn while
        // the reply was on its way.
        if (report == QLatin1String("stock") && !self->canManageInventory()) co_return;
        if (self->m_report != report) co_return;  // another chip was chosen meanwhile
        self->m_reportResult = std::move(reply);
        emit self->changed();
    });
    co_await std::move(running);
}

QCoro::Task<void> AssistantModel::requestOrderDraft() {
    if (!canPrepareDraft() || !canEdit()) co_return;
    QPointer<AssistantModel> self(this);
    auto running = runAssistantOperation([self]() -> QCoro::Task<void> {
        // Cleared before the request, so a failed attempt does not leave the earlier draft looking
        // like its result.
        self->m_draft.reset();
        self->m_customerId.reset();
        emit self->changed();
        json::object payload{{"text", base::toJsonString(self->m_orderText.trimmed())}};
        auto asking = callBusinessAi(self->m_relay, QStringLiteral("draft"), std::move(payload));
        json::object reply = co_await std::move(asking);
        const json::value* draft = base::findValue(reply, "draft");
        if (!draft || !draft->is_object())
            throw AiServiceError(QStringLiteral("invalid_provider_output"));
        // Uses the reply alone, so it can run before the model is checked; an exception from here
        // ends in the runner's error handling.
        core::AiOrderDraft checked = validateAiOrderDraft(draft->get_object());
        if (!self || self->m_closed || !isAssistantAvailable(self->m_state) || !self->canEdit())
            co_return;
        self->m_draft = std::move(checked);
        emit self->changed();
    });
    co_await std::move(running);
}

// --- recording ---------------------------------------------------------------------------------

QCoro::Task<void> AssistantModel::startVoiceRecording() {
    if (!canRecord() || m_recording || !canEdit()) co_return;
    QPointer<AssistantModel> self(this);
    auto running = runAssistantOperation([self]() -> QCoro::Task<void> {
        // Created at the first recording and reused by later ones until close().
        if (!self->m_voice) {
            self->m_voice =
                VoiceNoteRecorder::create(self->m_services.recorder, self->m_state.clock(),
                                          self->m_services.temporaryDirectory);
        }
        // This copy keeps the recorder alive through the awaits below even if close() resets
        // m_voice meanwhile.
        std::shared_ptr<VoiceNoteRecorder> voice = self->m_voice;
        auto beginning = voice->begin();
        co_await std::move(beginning);
        // Starting the microphone takes time, so the rights, the foreground and the model itself
        // are checked once more before the recording counts as running.
        if (self && !self->m_closed && isAssistantAvailable(self->m_state) && self->canEdit() &&
            self->m_foreground) {
            self->m_recordSeconds = 0;
            self->m_recording = true;
            if (!self->m_tick) {
                self->m_tick = self->m_state.clock().createTimer();
                // A plain pointer is enough because the model owns the timer through m_tick.
                AssistantModel* model = self.data();
                self->m_tick->setCallback([model] { model->onTick(); });
            }
            self->m_tick->start(std::chrono::seconds(1), true);
            emit self->changed();
            // The operation ends here while the recording goes on. m_busy thus returns to false,
            // which stopAndTranscribe needs to enter the runner.
            co_return;
        }
        // The screen may no longer record: the capture goes with its file.
        auto discarding = voice->discard();
        co_await std::move(discarding);
        if (self && !self->m_closed) {
            self->m_recording = false;
            emit self->changed();
        }
    });
    co_await std::move(running);
}

void AssistantModel::onTick() {
    // A tick that arrives after the recording has ended must not count or stop anything.
    if (m_closed || !m_recording) return;
    ++m_recordSeconds;
    emit changed();
    // True from the 60th tick on: 59 is not greater than 59, 60 is.
    if (m_recordSeconds > kMaxRecordSeconds - 1) {
        launchDetached(stopAndTranscribe(), QStringLiteral("Voice recorder error: "));
    }
}

QCoro::Task<void> AssistantModel::stopAndTranscribe() {
    // Both the user and the 60-second tick can ask for the stop; the later one finds the flag
    // cleared and does nothing.
    if (!m_recording) co_return;
    stopTick();
    // A stop before the first tick has counted 0 seconds and is sent as 1; the upper end caps at
    // 60.
    const int seconds = std::clamp(m_recordSeconds, 1, kMaxRecordSeconds);
    // Cleared before the first await, so no second stop can get through while this one is
    // finishing.
    m_recording = false;
    emit changed();
    std::shared_ptr<VoiceNoteRecorder> voice = m_voice;
    if (m_busy) {
        // Nothing else starts while recording; should something run anyway, the microphone is
        // still released and the file removed.
        if (voice) {
            auto discarding = voice->discard();
            co_await std::move(discarding);
        }
        co_return;
    }
    if (!isAssistantAvailable(m_state)) {
        // The runner would refuse: the recording has ended all the same.
        if (voice) {
            auto discarding = voice->discard();
            co_await std::move(discarding);
        }
        co_return;
    }
    QPointer<AssistantModel> self(this);
    // The lambda holds its own shared pointer, so the recorder lives until the recorded bytes have
    // been read.
    auto running = runAssistantOperation([self, voice, seconds]() -> QCoro::Task<void> {
        if (!voice) throw AiServiceError(QStringLiteral("invalid_audio"));
        auto finishing = voice->finish();
        const QByteArray bytes = co_await std::move(finishing);
        if (!self || self->m_closed) co_return;
        // An empty or too large recording fails here, before a request is made; the seconds
        // already lie in range after the clamp above.
        if (bytes.isEmpty() || bytes.size() > kMaxRecordingBytes || seconds < 1 ||
            seconds > kMaxRecordSeconds)
            throw AiServiceError(QStringLiteral("invalid_audio"));
        // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. It makes the audio a
        // third larger: 3000 bytes become 4000 characters.
        json::object payload{{"audio", base::toJsonString(QString::fromLatin1(bytes.toBase64()))},
                             {"mime", "audio/mp4"},
                             {"seconds", seconds}};
        auto asking =
            callBusinessAi(self->m_relay, QStringLiteral("transcribe"), std::move(payload));
        json::object reply = co_await std::move(asking);
        const json::value* text = base::findValue(reply, "text");
        if (!text || !text->is_string())
            throw AiServiceError(QStringLiteral("invalid_provider_output"));
        if (!self || self->m_closed || !isAssistantAvailable(self->m_state) || !self->canEdit())
            co_return;
        // The transcript replaces the order text, and the draft made from the former text goes
        // with it. Preparing a new draft remains a separate action.
        self->m_orderText = base::toQString(text->get_string());
        self->m_draft.reset();
        self->m_customerId.reset();
        emit self->changed();
    });
    co_await std::move(running);
}

// Works without the runner, so it can run while an operation is busy. toggleCompanyAi depends on
// this: it calls it from inside its own operation, where the runner would refuse a second one.
QCoro::Task<void> AssistantModel::cancelRecordingNow() {
    stopTick();
    std::shared_ptr<VoiceNoteRecorder> voice = m_voice;
    QPointer<AssistantModel> self(this);
    if (voice) {
        auto discarding = voice->discard();
        co_await std::move(discarding);
    }
    // The flag falls after the recorder has discarded the capture, so recording() stays true until
    // then.
    if (self && !self->m_closed && self->m_recording) {
        self->m_recording = false;
        emit self->changed();
    }
}

QCoro::Task<void> AssistantModel::cancelVoiceRecording() {
    auto cancelling = cancelRecordingNow();
    co_await std::move(cancelling);
}

// --- the owner's switch ------------------------------------------------------------------------

QCoro::Task<void> AssistantModel::toggleCompanyAi(bool enabled) {
    // Also refuses a request for the position the switch is already in.
    if (!showsOwnerSwitch() || !ownerSwitchEnabled() || enabled == ownerSwitchOn()) co_return;
    QPointer<AssistantModel> self(this);
    auto running = runAssistantOperation([self, enabled]() -> QCoro::Task<void> {
        if (enabled) {
            if (!self->m_askConsent) co_return;
            // The question is awaited inside the operation, so m_busy keeps other operations out
            // while the owner decides.
            auto asking = self->m_askConsent();
            const bool agreed = co_await std::move(asking);
            if (!agreed || !self || self->m_closed) co_return;
        } else {
            // Switching off is allowed during a recording, which is therefore discarded before the
            // service is turned off.
            auto cancelling = self->cancelRecordingNow();
            co_await std::move(cancelling);
            if (!self || self->m_closed) co_return;
        }
        auto switching = setCompanyAiEnabled(self->m_relay, enabled);
        co_await std::move(switching);
        if (!self || self->m_closed) co_return;
        // The switch position is read from m_status, so the status is asked for again instead of
        // being assumed.
        auto asking = callBusinessAi(self->m_relay, QStringLiteral("status"));
        json::object reply = co_await std::move(asking);
        if (!self || self->m_closed) co_return;
        self->m_status = std::move(reply);
        emit self->changed();
    });
    co_await std::move(running);
}

// --- the app state changed ---------------------------------------------------------------------

void AssistantModel::onStateChanged() {
    if (m_closed) return;
    // With the same company and access key the user keeps their work, and just the parts that lost
    // their basis are removed below.
    if (isAssistantAvailable(m_state) && selectedCompany() == m_companyAtStart &&
        assistantAccessKey(m_state) == m_accessKeyAtStart) {
        // The chosen customer may have disappeared from the data since it was picked.
        if (m_customerId) {
            const auto& customers = m_state.data().customers;
            if (std::none_of(customers.begin(), customers.end(),
                             [&](const core::Customer& c) { return c.id == *m_customerId; }))
                m_customerId.reset();
        }
        // Without the right to edit, the whole draft side goes: recording, text, draft and
        // customer.
        if (!canEdit()) {
            m_mode = AssistantMode::Manager;
            if (m_recording)
                launchDetached(cancelVoiceRecording(), QStringLiteral("Voice recorder error: "));
            m_draft.reset();
            m_orderText.clear();
            m_customerId.reset();
        }
        if (!canView() || (m_report == QLatin1String("stock") && !canManageInventory()))
            m_reportResult.reset();
        emit changed();
        return;
    }
    // Another company, another access key or an unavailable assistant: nothing on the screen may
    // carry over.
    resetForNewAccess();
}

void AssistantModel::resetForNewAccess() {
    // The new baseline, so that the next state change with the same access does not reset again.
    m_companyAtStart = selectedCompany();
    m_accessKeyAtStart = assistantAccessKey(m_state);
    // Outdates an operation that is still waiting. It then returns early without clearing m_busy,
    // which is why m_busy is cleared here.
    ++m_operationCounter;
    stopTick();
    // The recorder is kept for the next recording, unlike in close(); just the current capture is
    // dropped.
    if (m_voice) launchDetached(m_voice->discard(), QStringLiteral("Voice recorder error: "));
    m_recording = false;
    m_busy = false;
    m_status.reset();
    m_reportResult.reset();
    m_draft.reset();
    m_customerId.reset();
    m_errorLine.reset();
    m_orderText.clear();
    m_questionText.clear();
    // Without the edit right the mode is Manager; with it but without the view right it is Draft;
    // with both the current mode stays.
    if (!canEdit()) m_mode = AssistantMode::Manager;
    if (!canView() && canEdit()) m_mode = AssistantMode::Draft;
    // The new access may not include the stock report, so a hidden selection falls back to
    // "today".
    if (!visibleReports().contains(m_report)) m_report = QStringLiteral("today");
    emit changed();
}

}  // namespace korvina::assistant
