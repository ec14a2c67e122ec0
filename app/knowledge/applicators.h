#pragma once

#include "app/knowledge/applicator_catalogue.h"

#include "app/core/records/applicator.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class UrlLauncher;
}

namespace korvina::core {
class AppState;
}

namespace korvina::knowledge {

inline constexpr int kMaxApplicators = 6;

inline const QString kApplicatorLimitMessage =
    QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów.");
inline const QString kApplicatorDuplicateMessage =
    QStringLiteral("Ten model aplikatora jest już zapisany.");
inline const QString kApplicatorNameMissingMessage = QStringLiteral("Wpisz nazwę urządzenia.");
inline const QString kPhoneNotOpenedMessage = QStringLiteral("Nie udało się otworzyć telefonu.");

// Why `applicator` may not join `list`: the limit of six, or a model already saved (compared
// trimmed and lower-cased). An applicator without a model is never a duplicate: hand-made
// entries often have none.
[[nodiscard]] std::optional<QString> applicatorAddRefusal(
    const core::RecordList<core::Applicator>& list, const core::Applicator& applicator);

// By name, plain character codes (capitals before small letters).
void sortApplicatorsByName(core::RecordList<core::Applicator>& list);

// The changes of the company's list, each one guarded task (core::runAppStateTask): sent to
// the backend, or queued when it cannot be reached, and only then applied locally and saved.
// Returns the message to show, nothing on success. Adds started before an earlier one ended
// count that one against the limit and the duplicate check.
QCoro::Task<std::optional<QString>> addApplicator(core::AppState& state,
                                                  core::Applicator applicator);
QCoro::Task<std::optional<QString>> updateApplicator(core::AppState& state,
                                                     core::Applicator applicator);
QCoro::Task<std::optional<QString>> deleteApplicator(core::AppState& state,
                                                     core::Applicator applicator);

// A new applicator from a catalogue entry: the maker as its name, the catalogue model and
// description, no service contact.
[[nodiscard]] core::Applicator applicatorFromCatalogue(const ApplicatorCatalogueEntry& entry);

// The picker marks a tile "Dodany" when a saved model equals the catalogue model in any case.
[[nodiscard]] bool isCatalogueModelSaved(const core::RecordList<core::Applicator>& list,
                                         const ApplicatorCatalogueEntry& entry);

// Opens the phone program on the service technician's number; false when nothing took it.
[[nodiscard]] QUrl servicePhoneLink(const QString& phone);
bool callApplicatorService(UrlLauncher& launcher, const QString& phone);

// What the page "Aplikatory" shows for the list.
struct ApplicatorCard {
    core::Applicator applicator;
    std::optional<ApplicatorCatalogueEntry> catalogueEntry;
    // The docs key of the matching catalogue entry.
    std::optional<QString> docsKey;
    bool showsService = false;
};

struct ApplicatorsPageModel {
    bool canAdd = false;
    QString customButtonText;  // "Własny (2/6)"
    QList<ApplicatorCard> cards;
};
[[nodiscard]] ApplicatorsPageModel applicatorsPageModel(
    const core::RecordList<core::Applicator>& list);

// The five texts of the editor.
struct ApplicatorFormFields {
    QString name;
    QString model;
    QString notes;
    QString serviceContactName;
    QString serviceContactPhone;
};

// The add and edit dialog's logic. Outcomes arrive as signals, only while the model lives.
class ApplicatorEditorModel : public QObject {
    Q_OBJECT
public:
    ApplicatorEditorModel(core::AppState& state, std::optional<core::Applicator> edited,
                          QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] ApplicatorFormFields initialFields() const;

    // "Zapisz": ignored while the state is busy; an empty name is refused at once; otherwise
    // the add or edit runs and ends in saved() or refused().
    void save(const ApplicatorFormFields& fields);

signals:
    void saved();
    void refused(const QString& message);

private:
    core::AppState& m_state;
    std::optional<core::Applicator> m_edited;
};

// The catalogue picker's logic.
struct PickerTile {
    ApplicatorCatalogueEntry entry;
    bool saved = false;
};

class ApplicatorPickerModel : public QObject {
    Q_OBJECT
public:
    explicit ApplicatorPickerModel(core::AppState& state, QObject* parent = nullptr);

    [[nodiscard]] QList<PickerTile> tiles() const;
    // "Dodaj" on a tile: ends in added() or refused().
    void add(const ApplicatorCatalogueEntry& entry);

signals:
    void added();
    void refused(const QString& message);

private:
    core::AppState& m_state;
};

// Deletes and reports the message to show (never on success) while the reporter lives.
class ApplicatorDeleter : public QObject {
    Q_OBJECT
public:
    explicit ApplicatorDeleter(core::AppState& state, QObject* parent = nullptr);
    void remove(const core::Applicator& applicator);

signals:
    void failed(const QString& message);

private:
    core::AppState& m_state;
};

}  // namespace korvina::knowledge
