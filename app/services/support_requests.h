#pragma once

#include "app/base/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::core {
class AppState;
}

namespace korvina::services {

enum class SupportRequestKind { Problem, Question, Suggestion };

// The stored text of a kind: "problem", "question", "suggestion".
[[nodiscard]] QString supportRequestKindText(SupportRequestKind kind);

// One photo attached to a request: the whole file and its extension without the dot, lower
// case ("jpg", "png", "webp", "heic").
struct PickedPhoto {
    QByteArray bytes;
    QString extension;

    friend bool operator==(const PickedPhoto&, const PickedPhoto&) = default;
};

// The largest photo a request takes, checked before the file is read.
inline constexpr qint64 maxSupportPhotoBytes = 10 * 1024 * 1024;

// The text after the last "." of the file's base name, or none ("plik", ".profile", "..").
[[nodiscard]] std::optional<QString> pickedFileExtension(const QString& fileName);

// The photo kind its first bytes show (PNG, JPEG, WebP, HEIC/HEIF) as a fixed extension, or
// none for anything else. The name's extension never decides what is stored.
[[nodiscard]] std::optional<QString> photoExtensionFromContent(const QByteArray& head);

// Reads the picked file as a photo: its size is checked before it is read and its content
// decides the extension. Throws AppError with a Polish message for a file that is missing,
// too large or not a photo.
[[nodiscard]] PickedPhoto readPickedPhoto(const QString& path);

// Asks for one image ("Wybierz zdjęcie"); none when the user cancels. Throws as readPickedPhoto.
QCoro::Task<std::optional<PickedPhoto>> pickPhotoFile(FileDialogs& dialogs);

// "<user id>/<ms>.<extension>" in the bucket `support-attachments`.
[[nodiscard]] QString supportAttachmentPath(const QString& userId, std::int64_t msSinceEpoch,
                                            const QString& extension);
// "image/png" for "png", "image/jpeg" for every other extension.
[[nodiscard]] QString supportAttachmentContentType(const QString& extension);

// What one request row holds before it is sent.
struct SupportRequestDraft {
    QString userId;
    std::optional<QString> companyId;
    SupportRequestKind kind = SupportRequestKind::Problem;
    QString subject;
    QString message;
    QString contactEmail;
    std::optional<QString> attachmentPath;
};
[[nodiscard]] json::object supportRequestRow(const SupportRequestDraft& draft);

// The e-mail address of the signed-in user's session, or none (signed out, or no address).
[[nodiscard]] std::optional<QString> currentUserEmail(const core::AppState& state);

// Uploads the photo (when given), then writes the request, then sets the notice "Wiadomość
// została wysłana do pomocy Korvina.". Throws AppError ("Wpisz temat i treść wiadomości." for
// an empty subject or message, before anything is sent).
QCoro::Task<void> sendSupportRequest(core::AppState& state, QString message, QString subject,
                                     SupportRequestKind kind, std::optional<PickedPhoto> photo);
// sendSupportRequest as a guarded state task: none on success, else the Polish message.
QCoro::Task<std::optional<QString>> sendSupportRequestTask(core::AppState& state, QString message,
                                                           QString subject, SupportRequestKind kind,
                                                           std::optional<PickedPhoto> photo);

struct SupportReply {
    QString message;
    bool isAdmin = false;  // exactly true only for an answer of the support team
};

struct SupportRequestEntry {
    QString subject;
    QString message;
    QString status;
    QList<SupportReply> replies;
};

// One row of "*,support_replies(*)"; missing texts read as "", a missing reply list as none.
[[nodiscard]] SupportRequestEntry supportRequestFromRow(const json::object& row);

// The signed-in user's requests with their replies, newest first; none when signed out.
QCoro::Task<QList<SupportRequestEntry>> loadSupportRequests(core::AppState& state);

}  // namespace korvina::services
