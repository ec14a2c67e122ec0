#include "app/services/support_requests.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/file_dialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace korvina::services {

namespace {

constexpr std::string_view attachmentBucket = "support-attachments";

QString textOf(const json::object& row, std::string_view key) {
    const json::value* v = row.if_contains(key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

QString supportRequestKindText(SupportRequestKind kind) {
    switch (kind) {
        case SupportRequestKind::Question:
            return QStringLiteral("question");
        case SupportRequestKind::Suggestion:
            return QStringLiteral("suggestion");
        case SupportRequestKind::Problem:
            break;
    }
    return QStringLiteral("problem");
}

std::optional<QString> pickedFileExtension(const QString& fileName) {
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension; ".." has none either.
    if (dot <= 0 || base == QLatin1String("..")) return std::nullopt;
    const QString ext = base.mid(dot + 1);
    if (ext.isEmpty()) return std::nullopt;
    return ext;
}

std::optional<QString> photoExtensionFromContent(const QByteArray& head) {
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
    if (head.startsWith("\xff\xd8\xff")) return QStringLiteral("jpg");
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp") {
        const QByteArray brand = head.mid(8, 4);
        for (const char* b : {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1"}) {
            if (brand == b) return QStringLiteral("heic");
        }
    }
    return std::nullopt;
}

PickedPhoto readPickedPhoto(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        throw AppError(QStringLiteral("Nie można otworzyć wybranego pliku."),
                       QStringLiteral("support photo missing"));
    }
    if (info.size() > maxSupportPhotoBytes) {
        throw AppError(QStringLiteral("Zdjęcie jest za duże. Wybierz plik do 10 MB."),
                       QStringLiteral("support photo too large"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Nie można otworzyć wybranego pliku."),
                       QStringLiteral("support photo unreadable"));
    }
    // Read no more than the limit even when the file grew after the check.
    PickedPhoto photo;
    photo.bytes = file.read(maxSupportPhotoBytes + 1);
    if (photo.bytes.size() > maxSupportPhotoBytes) {
        throw AppError(QStringLiteral("Zdjęcie jest za duże. Wybierz plik do 10 MB."),
                       QStringLiteral("support photo too large"));
    }
    const std::optional<QString> ext = photoExtensionFromContent(photo.bytes.left(16));
    if (!ext) {
        throw AppError(
            QStringLiteral("Wybrany plik nie jest zdjęciem. Wybierz plik PNG, JPG, WebP lub HEIC."),
            QStringLiteral("support photo of unknown content"));
    }
    photo.extension = *ext;
    return photo;
}

QCoro::Task<std::optional<PickedPhoto>> pickPhotoFile(FileDialogs& dialogs) {
    QCoro::Task<std::optional<QString>> pick = dialogs.pickFileToOpen(
        QStringLiteral("Wybierz zdjęcie"),
        {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
         QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif")});
    const std::optional<QString> path = co_await std::move(pick);
    if (!path) co_return std::nullopt;
    co_return readPickedPhoto(*path);
}

QString supportAttachmentPath(const QString& userId, std::int64_t msSinceEpoch,
                              const QString& extension) {
    return QStringLiteral("%1/%2.%3").arg(userId).arg(msSinceEpoch).arg(extension);
}

QString supportAttachmentContentType(const QString& extension) {
    return extension == QLatin1String("png") ? QStringLiteral("image/png")
                                             : QStringLiteral("image/jpeg");
}

json::object supportRequestRow(const SupportRequestDraft& draft) {
    json::object row;
    row["user_id"] = base::toJsonString(draft.userId);
    if (draft.companyId && !draft.companyId->isEmpty())
        row["company_id"] = base::toJsonString(*draft.companyId);
    else
        row["company_id"] = nullptr;
    row["request_type"] = base::toJsonString(supportRequestKindText(draft.kind));
    row["subject"] = base::toJsonString(draft.subject);
    row["message"] = base::toJsonString(draft.message);
    row["contact_email"] = base::toJsonString(draft.contactEmail);
    if (draft.attachmentPath)
        row["attachment_path"] = base::toJsonString(*draft.attachmentPath);
    else
        row["attachment_path"] = nullptr;
    return row;
}

std::optional<QString> currentUserEmail(const core::AppState& state) {
    core::backend::BackendClient* client = state.backendClient();
    if (!client) return std::nullopt;
    const auto& session = client->auth().currentSession();
    if (!session || session->user.email.trimmed().isEmpty()) return std::nullopt;
    return session->user.email.trimmed();
}

QCoro::Task<void> sendSupportRequest(core::AppState& state, QString message, QString subject,
                                     SupportRequestKind kind, std::optional<PickedPhoto> photo) {
    SupportRequestDraft draft;
    draft.subject = subject.trimmed();
    draft.message = message.trimmed();
    if (draft.subject.isEmpty() || draft.message.isEmpty())
        throw AppError(QStringLiteral("Wpisz temat i treść wiadomości."));
    core::backend::BackendClient* client = state.backendClient();
    const auto* session = client ? &client->auth().currentSession() : nullptr;
    if (!session || !*session || (*session)->user.id.isEmpty())
        throw AppError(QStringLiteral("Zaloguj się, aby wysłać wiadomość."));
    draft.userId = (*session)->user.id;
    draft.companyId = state.company().companyId;
    draft.kind = kind;
    draft.contactEmail = currentUserEmail(state).value_or(QString());
    if (photo) {
        const QString path = supportAttachmentPath(
            draft.userId, state.clock().now().toMSecsSinceEpoch(), photo->extension);
        core::backend::UploadOptions options;
        options.contentType = supportAttachmentContentType(photo->extension);
        options.cacheControl = QStringLiteral("3600");
        options.upsert = false;
        QCoro::Task<QString> upload =
            client->storage().upload(attachmentBucket, path, photo->bytes, options);
        (void)co_await std::move(upload);
        draft.attachmentPath = path;
    }
    core::backend::Query insert = core::backend::Query::from("support_requests");
    insert.insert(json::value(supportRequestRow(draft)));
    QCoro::Task<core::backend::RestResult> write = client->rest().execute(insert);
    (void)co_await std::move(write);
    state.setLastNotice(QStringLiteral("Wiadomość została wysłana do pomocy Korvina."));
}

QCoro::Task<std::optional<QString>> sendSupportRequestTask(core::AppState& state, QString message,
                                                           QString subject, SupportRequestKind kind,
                                                           std::optional<PickedPhoto> photo) {
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        state, [&state, message = std::move(message), subject = std::move(subject), kind,
                photo = std::move(photo)]() mutable {
            return sendSupportRequest(state, message, subject, kind, photo);
        });
    co_return co_await std::move(task);
}

SupportRequestEntry supportRequestFromRow(const json::object& row) {
    SupportRequestEntry e;
    e.subject = textOf(row, "subject");
    e.message = textOf(row, "message");
    e.status = textOf(row, "status");
    const json::value* replies = row.if_contains("support_replies");
    if (replies && replies->is_array()) {
        for (const json::value& r : replies->get_array()) {
            if (!r.is_object()) continue;
            const json::value* admin = r.get_object().if_contains("is_admin");
            e.replies.append({textOf(r.get_object(), "message"),
                              admin && admin->is_bool() && admin->get_bool()});
        }
    }
    return e;
}

QCoro::Task<QList<SupportRequestEntry>> loadSupportRequests(core::AppState& state) {
    core::backend::BackendClient* client = state.backendClient();
    if (!state.isSignedIn() || !client || !client->auth().currentSession()) co_return {};
    const QString userId = client->auth().currentSession()->user.id;
    core::backend::Query q = core::backend::Query::from("support_requests");
    q.select("*,support_replies(*)")
        .eq("user_id", userId)
        .order("created_at", core::backend::Direction::Descending);
    QCoro::Task<json::value> fetch = client->rest().fetch(q);
    const json::value rows = co_await std::move(fetch);
    QList<SupportRequestEntry> list;
    if (rows.is_array()) {
        for (const json::value& r : rows.get_array())
            if (r.is_object()) list.append(supportRequestFromRow(r.get_object()));
    }
    co_return list;
}

}  // namespace korvina::services
