/*
 * Holds the state behind the support request form and the help screen's lists, without any
 * widgets. Views read the getters again whenever a signal says something changed. The slow work
 * runs in coroutines that may outlast their object, so each takes a QPointer before waiting and
 * checks it before touching members again. The form also refuses a second send while one runs, and
 * the screen model numbers its loads so that only the newest may store its result.
 */
#include "app/services/support_models.h"

#include "app/core/app_state.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"
#include "app/services/notification_check.h"

#include <QPointer>

namespace korvina::services {

// Passed to SupportRequestForm as its subject, this non-empty text also makes the request start as
// a Question.
QString implementationRequestSubject() {
    return QStringLiteral("Wdrożenie Korvina w lakierni");
}

// The labels at the end are left blank for the user to fill in within the message field.
QString implementationRequestMessage() {
    return QStringLiteral(
        "Proszę o kontakt w sprawie instalacji, konfiguracji klientów i magazynu farb oraz pokazu "
        "obsługi.\nLiczba urządzeń: \nLiczba pracowników: \nMiejscowość: ");
}

// An empty subject starts as Problem, a prefilled one as Question. This reads the parameter before
// it is moved into m_subject, which holds because m_kind is declared before m_subject; members are
// initialised in declaration order, so swapping them in the class would test a moved-from string.
SupportRequestForm::SupportRequestForm(core::AppState& state, PhotoPicker pickPhoto,
                                       QString subject, QString message, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_pickPhoto(std::move(pickPhoto)),
      m_kind(subject.isEmpty() ? SupportRequestKind::Problem : SupportRequestKind::Question),
      m_subject(std::move(subject)),
      m_message(std::move(message)) {}

QString SupportRequestForm::photoButtonText() const {
    return m_photo ? QStringLiteral("Zdjęcie zostało dodane")
                   : QStringLiteral("Dodaj zdjęcie problemu (opcjonalnie)");
}

QString SupportRequestForm::contactLine() const {
    return QStringLiteral("Kontakt: ") +
           currentUserEmail(m_state).value_or(QStringLiteral("adres konta"));
}

// Setting the same kind emits nothing, so a view can select the matching button while redrawing
// without starting another redraw.
void SupportRequestForm::setKind(SupportRequestKind kind) {
    if (m_kind == kind) return;
    m_kind = kind;
    emit changed();
}

// Emits no changed, because the field being typed in already shows the text. A caller other than
// that field would not see the field follow.
void SupportRequestForm::setSubjectText(const QString& text) {
    m_subject = text;
}

void SupportRequestForm::setMessageText(const QString& text) {
    m_message = text;
}

void SupportRequestForm::removePhoto() {
    if (!m_photo) return;
    m_photo.reset();
    emit changed();
}

QCoro::Task<void> SupportRequestForm::pickPhoto() {
    // Calling an empty std::function would throw, so without a picker this does nothing.
    if (!m_pickPhoto) co_return;
    // The dialog owns the form and may be destroyed while the user is still choosing.
    const QPointer<SupportRequestForm> self(this);
    std::optional<PickedPhoto> picked;
    QString failure;
    try {
        QCoro::Task<std::optional<PickedPhoto>> pick = m_pickPhoto();
        picked = co_await std::move(pick);
    } catch (const AppError& e) {
        // Kept in a local for now: m_error may be written only after the check that the form still
        // exists.
        failure = e.userMessage();
    }
    if (!self) co_return;
    // A failure sets the error and keeps the earlier photo, a picked photo clears the error, and a
    // cancelled choice leaves both as they were.
    if (!failure.isEmpty()) {
        m_error = failure;
    } else if (picked) {
        m_photo = std::move(picked);
        m_error.clear();
    }
    emit changed();
}

QCoro::Task<bool> SupportRequestForm::send() {
    if (m_sending) co_return false;
    // Set before the first co_await, so a second call finds it already true. The changed below
    // lets the view disable its button and drop the old error before the request is awaited.
    m_sending = true;
    m_error.clear();
    emit changed();
    const QPointer<SupportRequestForm> self(this);
    QCoro::Task<std::optional<QString>> task =
        sendSupportRequestTask(m_state, m_message, m_subject, m_kind, m_photo);
    const std::optional<QString> failure = co_await std::move(task);
    // The caller still gets the true outcome when the form is gone, but no member may be touched.
    if (!self) co_return !failure;
    // Cleared before changed is emitted, so the redraw it causes enables the button again.
    m_sending = false;
    if (failure) m_error = *failure;
    emit changed();
    // No failure text means success: an empty optional returns true, any text returns false and
    // stays in m_error.
    co_return !failure;
}

// An empty fetcher is replaced by the real one, so load can call both without checking. Tests can
// pass their own.
SupportScreenModel::SupportScreenModel(core::AppState& state, AnnouncementsFetch announcements,
                                       RequestsFetch requests, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_fetchAnnouncements(announcements ? std::move(announcements)
                                         : AnnouncementsFetch(fetchPlatformNotifications)),
      m_fetchRequests(requests ? std::move(requests) : RequestsFetch(loadSupportRequests)) {
    // replyLine and canOpenForm read the state at each call, so forwarding its signal is enough to
    // keep views current.
    connect(&m_state, &core::AppState::changed, this, &SupportScreenModel::changed);
}

QString SupportScreenModel::replyLine() const {
    return QStringLiteral("Odpowiedź wyślemy na %1 i pokażemy poniżej.")
        .arg(currentUserEmail(m_state).value_or(QStringLiteral("adres przypisany do konta")));
}

bool SupportScreenModel::canOpenForm() const {
    return !m_state.isBusy();
}

QString SupportScreenModel::requestSubtitle(const SupportRequestEntry& request) {
    return QStringLiteral("Status: %1 • odpowiedzi: %2")
        .arg(request.status)
        .arg(request.replies.size());
}

void SupportScreenModel::refresh() {
    launchDetached(load(), QStringLiteral("Support lists: "));
}

QCoro::Task<void> SupportScreenModel::load() {
    // If load 1 is still waiting when load 2 starts, m_loadNumber becomes 2; load 1 then finds 1
    // != 2 and leaves without storing or signalling.
    const int number = ++m_loadNumber;
    const QPointer<SupportScreenModel> self(this);
    // Only the status changes here; the lists of an earlier load stay in place until a new one
    // succeeds.
    m_lists = Lists::Loading;
    emit listsChanged();
    json::array rows;
    QList<SupportRequestEntry> requests;
    bool failed = false;
    // Both requests go out at once (a task starts when it is made); each is awaited to its end.
    QCoro::Task<json::array> announcements = m_fetchAnnouncements(m_state);
    QCoro::Task<QList<SupportRequestEntry>> mine = m_fetchRequests(m_state);
    try {
        rows = co_await std::move(announcements);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Support announcements failed: "),
                           std::current_exception());
        // Only noted, so that the second task is still awaited and a superseded load does not set
        // Failed.
        failed = true;
    }
    try {
        requests = co_await std::move(mine);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Support requests failed: "), std::current_exception());
        failed = true;
    }
    // The pointer is tested first, because m_loadNumber is itself a member of the possibly deleted
    // model.
    if (!self || number != m_loadNumber) co_return;
    // One failed request fails the whole load, even if the other brought data.
    if (failed) {
        m_lists = Lists::Failed;
    } else {
        m_announcements.clear();
        // Tolerates odd rows: [{"title": "A"}, 7] gives one announcement titled A with an empty
        // message, as the number is skipped and the missing text becomes an empty string.
        for (const json::value& v : rows) {
            if (!v.is_object()) continue;
            const json::object& o = v.get_object();
            auto text = [&o](std::string_view key) {
                const json::value* t = o.if_contains(key);
                return t && t->is_string() ? base::toQString(t->get_string()) : QString();
            };
            m_announcements.append({text("title"), text("message")});
        }
        m_requests = std::move(requests);
        m_lists = Lists::Ready;
    }
    emit listsChanged();
}

}  // namespace korvina::services
