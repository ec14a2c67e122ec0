#pragma once

#include "app/services/support_requests.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::core {
class AppState;
}

namespace korvina::services {

// The prepared request for help with introducing the program in the shop.
[[nodiscard]] QString implementationRequestSubject();
[[nodiscard]] QString implementationRequestMessage();

// Asks the user for a photo; none when cancelled. Throws AppError for a file that cannot be
// attached.
using PhotoPicker = std::function<QCoro::Task<std::optional<PickedPhoto>>()>;

// One open request form: kind, subject, message and photo, and the sending of it.
class SupportRequestForm : public QObject {
    Q_OBJECT
public:
    SupportRequestForm(core::AppState& state, PhotoPicker pickPhoto, QString subject = {},
                       QString message = {}, QObject* parent = nullptr);

    [[nodiscard]] SupportRequestKind kind() const { return m_kind; }
    [[nodiscard]] const QString& subjectText() const { return m_subject; }
    [[nodiscard]] const QString& messageText() const { return m_message; }
    [[nodiscard]] const std::optional<PickedPhoto>& photo() const { return m_photo; }
    [[nodiscard]] bool isSending() const { return m_sending; }
    // The last failure of sending or picking, shown under the fields; empty when none.
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] QString photoButtonText() const;
    // "Kontakt: " and the session's address or "adres konta".
    [[nodiscard]] QString contactLine() const;

    void setKind(SupportRequestKind kind);
    void setSubjectText(const QString& text);
    void setMessageText(const QString& text);
    void removePhoto();
    // A chosen photo replaces the earlier one; a cancelled choice keeps it.
    QCoro::Task<void> pickPhoto();
    // Sends once: while a send runs another call returns false at once. True when sent.
    QCoro::Task<bool> send();

signals:
    void changed();

private:
    core::AppState& m_state;
    PhotoPicker m_pickPhoto;
    SupportRequestKind m_kind;
    QString m_subject;
    QString m_message;
    std::optional<PickedPhoto> m_photo;
    QString m_error;
    bool m_sending = false;
};

// What the help screen lists: the platform's announcements and the user's requests.
struct SupportAnnouncement {
    QString title;
    QString message;
};

class SupportScreenModel : public QObject {
    Q_OBJECT
public:
    enum class Lists { Loading, Ready, Failed };

    using AnnouncementsFetch = std::function<QCoro::Task<json::array>(core::AppState&)>;
    using RequestsFetch = std::function<QCoro::Task<QList<SupportRequestEntry>>(core::AppState&)>;

    explicit SupportScreenModel(core::AppState& state, AnnouncementsFetch announcements = {},
                                RequestsFetch requests = {}, QObject* parent = nullptr);

    [[nodiscard]] Lists lists() const { return m_lists; }
    [[nodiscard]] const QList<SupportAnnouncement>& announcements() const {
        return m_announcements;
    }
    [[nodiscard]] const QList<SupportRequestEntry>& requests() const { return m_requests; }
    // "Odpowiedź wyślemy na <adres> i pokażemy poniżej."
    [[nodiscard]] QString replyLine() const;
    // The buttons that open the form wait while the state is busy.
    [[nodiscard]] bool canOpenForm() const;
    // "Status: <status> • odpowiedzi: <n>"
    [[nodiscard]] static QString requestSubtitle(const SupportRequestEntry& request);

    // Starts a new load of both lists; an older load's answer is dropped.
    void refresh();
    // The load itself, for tests that wait for it.
    QCoro::Task<void> load();

signals:
    // The state changed (busy, the session's address).
    void changed();
    // A load started or ended.
    void listsChanged();

private:
    core::AppState& m_state;
    AnnouncementsFetch m_fetchAnnouncements;
    RequestsFetch m_fetchRequests;
    Lists m_lists = Lists::Loading;
    QList<SupportAnnouncement> m_announcements;
    QList<SupportRequestEntry> m_requests;
    int m_loadNumber = 0;
};

}  // namespace korvina::services
