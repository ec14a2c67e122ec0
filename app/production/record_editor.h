#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"
#include "app/production/record_kinds.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace korvina {
class FileDialogs;
}
namespace korvina::base::detail {
struct ChainLink;
}
namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

inline constexpr char kQualityPhotoBucket[] = "production-quality";
inline constexpr qint64 kMaxQualityPhotoBytes = 5'242'880;

namespace message {
inline const QString savedLocally =
    QStringLiteral("Zapisano lokalnie. Synchronizacja potwierdzi zapis w bazie.");
inline const QString saveFailed = QStringLiteral("Nie udało się zapisać. Sprawdź pola.");
inline const QString photoTooLarge = QStringLiteral("Zdjęcie musi mieć mniej niż 5 MB.");
inline const QString photoNotImage = QStringLiteral("Zdjęcie musi być plikiem JPG lub PNG.");
inline const QString photoFailed =
    QStringLiteral("Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia.");
inline const QString photoAdded = QStringLiteral("Zdjęcie dodane.");
}  // namespace message

// Where a checked photo goes and how it is labelled.
struct QualityPhotoUpload {
    QString path;         // "<company>/<uuid>.<ext>", the extension in lower case
    QString contentType;  // "image/png" or "image/jpeg"
};
// Checks a chosen photo by its bytes: a JPEG or PNG of at most 5 MB whose name ends in jpg,
// jpeg or png (any case). The stored extension follows the content ("png" for a PNG, the
// chosen "jpg"/"jpeg" for a JPEG). Throws AppError (photoTooLarge, photoNotImage).
[[nodiscard]] QualityPhotoUpload checkQualityPhoto(const QString& fileName, const QByteArray& bytes,
                                                   const QString& companyId,
                                                   const QString& objectId);

// How a key is edited.
enum class InputKind { Choice, DateTime, Text, LongText, Number };

// The record editor's state and logic: one text per data key, turned back into typed values
// on save. The dialog draws it and forwards the user's actions.
class RecordEditor final : public QObject {
    Q_OBJECT
public:
    // Opens for a new record of `kind` (`record` none; defaults with `prefilled` laid over)
    // or for an existing one. `files` picks the quality photo; may be null.
    RecordEditor(core::ProductionWorkspace& workspace, QString kind,
                 std::optional<core::WorkspaceRecord> record, json::object prefilled = {},
                 FileDialogs* files = nullptr, QObject* parent = nullptr);
    ~RecordEditor() override;

    // The editor opens only for members who may edit the workspace.
    [[nodiscard]] static bool mayOpen(const core::ProductionWorkspace& workspace);

    [[nodiscard]] QString title() const;
    [[nodiscard]] const QString& kind() const { return m_kind; }
    [[nodiscard]] bool isNew() const { return !m_record.has_value(); }
    // The id the save stores under: the record's, or for a new record one made on opening and
    // kept, so that a repeated save after a failed write replaces its first attempt.
    [[nodiscard]] const QString& recordId() const { return m_id; }

    // The keys with an input, in the kind's order (keys outside it follow in the data's order).
    [[nodiscard]] const QStringList& inputKeys() const { return m_keys; }
    [[nodiscard]] QString label(const QString& key) const { return productionFieldLabel(key); }
    [[nodiscard]] InputKind inputKind(const QString& key) const;
    // recordFieldOptions: the choices of a choice key in their order.
    [[nodiscard]] QList<ChoiceOption> options(const QString& key) const;
    [[nodiscard]] QString text(const QString& key) const { return m_inputs.value(key); }
    void setText(const QString& key, const QString& text);
    // The picker starts from the input's date-time, or now.
    [[nodiscard]] QDateTime pickerStart(const QString& key) const;
    // Writes the picked minute (seconds 0) as local ISO text.
    void setPickedDateTime(const QString& key, const QDate& date, const QTime& time);

    [[nodiscard]] const json::object& data() const { return m_data; }
    [[nodiscard]] const std::optional<QString>& message() const { return m_message; }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] bool isUploading() const { return m_upload != nullptr; }
    [[nodiscard]] bool hasPhotoButton() const { return m_kind == kind::quality; }
    // "Zapisz" waits for a photo on its way; the dialog also keeps it disabled meanwhile.
    [[nodiscard]] bool canSave() const { return !m_saving && !isUploading(); }
    [[nodiscard]] bool canCancel() const { return !m_saving; }
    [[nodiscard]] bool canAddPhoto() const { return !m_saving && !isUploading(); }

    // saveRecordFromEditor. Waits for a running upload first, so its photo is stored with the
    // record. True when stored (then `saved` is emitted); otherwise the message says why.
    QCoro::Task<bool> save();
    // uploadQualityPhoto: picks, checks and uploads a photo; the path joins the data.
    QCoro::Task<void> uploadPhoto();
    // The same two, started for a button.
    void startSave();
    void startPhotoUpload();

signals:
    void changed();
    // Stored: the dialog closes and the screen shows `snack`.
    void saved(const QString& snack);

private:
    void setMessage(std::optional<QString> text);
    // The inputs turned into typed values; throws AppError naming the input that failed.
    [[nodiscard]] json::object typedData() const;

    core::ProductionWorkspace& m_ws;
    FileDialogs* m_files;
    QString m_kind;
    std::optional<core::WorkspaceRecord> m_record;
    QString m_id;
    json::object m_data;
    QStringList m_keys;
    QHash<QString, QString> m_inputs;
    std::optional<QString> m_message;
    bool m_saving = false;
    std::shared_ptr<base::detail::ChainLink> m_upload;
    bool m_uploadFailed = false;
};

}  // namespace korvina::production
