#pragma once

#include "app/production/production_access.h"
#include "app/production/team_access.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina {
class FileDialogs;
class PdfPrinter;
}  // namespace korvina
namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

namespace message {
inline const QString operationFailed =
    QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację.");
inline const QString exportFirst = QStringLiteral(
    "Przed uzgodnieniem konfliktu wyeksportuj dane. Zmiany oczekujące nie są jeszcze "
    "potwierdzone przez serwer.");
}  // namespace message

// The section selector shows chips from this width, a drop-down below it.
inline constexpr int kSectionChipsMinWidth = 680;

// Sections by index.
namespace section {
inline constexpr int Plan = 0;
inline constexpr int Batches = 1;
inline constexpr int Quality = 2;
inline constexpr int Shifts = 3;
inline constexpr int Lines = 4;
inline constexpr int Analysis = 5;
inline constexpr int Portal = 6;
inline constexpr int Settings = 7;
inline constexpr int Count = 8;
}  // namespace section
[[nodiscard]] const QStringList& productionSectionNames();

// An add button of a section header: the kind it opens the editor for, or, without a kind,
// the centre's action of that name.
struct SectionAdd {
    QString kind;
    QString label;
    bool enabled = false;
    QString action;
};
namespace action {
inline const QString importReading = QStringLiteral("importReading");
inline const QString gatewayKey = QStringLiteral("gatewayKey");
inline const QString createLink = QStringLiteral("createLink");
inline const QString revokeLinks = QStringLiteral("revokeLinks");
inline const QString teamAccess = QStringLiteral("teamAccess");
inline const QString scanBatch = QStringLiteral("scanBatch");
inline const QString batchRecipe = QStringLiteral("batchRecipe");
inline const QString batchQr = QStringLiteral("batchQr");
inline const QString batchQuality = QStringLiteral("batchQuality");
inline const QString qualityPhoto = QStringLiteral("qualityPhoto");
}  // namespace action
// A button of a card besides "Edytuj": the centre's action for the card's record.
struct CardAction {
    QString action;
    QString label;
    bool enabled = true;
};
// One record's card.
struct RecordCard {
    QString recordId;
    QString kind;
    QString title;
    QString body;
    bool editable = false;  // "Edytuj" enabled
    bool showsEdit = true;
    QList<CardAction> actions;
};
// One station's planned load on the chosen day.
struct StationLoad {
    QString name;
    QString line;     // "500 / 480 min • przekroczony plan"
    double fraction;  // of the bar, 0 to 1
    bool over;
};
struct SectionContent {
    QString title;
    QString description;
    QList<SectionAdd> adds;
    QList<RecordCard> cards;
    // Shown in a notice panel when there are no cards, or always for sections without records.
    QString notice;
    // A notice panel shown always, before the cards.
    QString banner;
    // Cards of sums before the record cards (the analysis).
    QList<RecordCard> summaries;
    // The analysis' day button.
    std::optional<QString> dayButton;
    // "Rozwiąż konflikt: pobierz wersję zespołu" at the end of "Ustawienia".
    bool offersConflictResolution = false;
    // Buttons under the header without the add mark ("Skanuj partię", "Zapisz przestój").
    QList<SectionAdd> tools;
    // The label of the section's search field, when it has one.
    std::optional<QString> searchLabel;
    // The planning section: station loads, then a second header, its notice and chips.
    QList<StationLoad> loads;
    QString secondTitle;
    QString secondDescription;
    QString secondNotice;
    QStringList chips;
};

// What the batch QR dialog shows.
struct BatchQrView {
    QString title;    // "Partia <code>"
    QString payload;  // the QR text
    QString line;     // "<order label> • <n> szt."
};

// The production centre's screen state and what it shows, from the workspace and the app
// state; the screen draws it. Notifies on every change of either.
class ProductionCentre final : public QObject {
    Q_OBJECT
public:
    explicit ProductionCentre(core::ProductionWorkspace& workspace, QObject* parent = nullptr);

    [[nodiscard]] core::ProductionWorkspace& workspace() const { return m_ws; }
    [[nodiscard]] ProductionAccess access() const;
    // Without read access only the centred block is shown.
    [[nodiscard]] bool showsSections() const { return access().canRead(); }

    [[nodiscard]] int section() const { return m_section; }
    void setSection(int index);
    [[nodiscard]] const QDateTime& day() const { return m_day; }
    void setDay(const QDate& day);
    // The product's public web address the customer links start with.
    void setPublicAddress(const QString& address) { m_publicAddress = address; }
    [[nodiscard]] const QString& publicAddress() const { return m_publicAddress; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The batch section's search, held in lower case, and the field's own text.
    [[nodiscard]] const QString& batchSearch() const { return m_batchSearch; }
    [[nodiscard]] const QString& batchSearchField() const { return m_batchSearchField; }
    void setBatchSearch(const QString& typed);
    // scanBatchCode's answer: a label of a readable batch leaves that batch alone in the
    // list, another "KB1:" code shows a snack, any other text becomes the search.
    void applyScannedCode(const std::optional<QString>& scanned);

    // "Lokalnie: n zmian" while changes are pending.
    [[nodiscard]] std::optional<QString> pendingChip() const;
    // The conflict message, a line break and the export hint.
    [[nodiscard]] std::optional<QString> conflictNotice() const;
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] SectionContent content(int index) const;

    // "Odśwież": the workspace sync, straight (not through the runner).
    void refresh();
    // runProductionOperation: one operation at a time; a second call while busy does nothing.
    // A failure becomes one snack message: an AppError's own, otherwise the general one.
    QCoro::Task<void> runOperation(std::function<QCoro::Task<void>()> operation);
    // After "Pobierz wersję zespołu" was confirmed: drops the pending changes, saves and syncs.
    QCoro::Task<void> discardLocalChanges();

    // "Klucz bramki": the key goes to SecretDelivery, shown whatever becomes of the screen.
    QCoro::Task<void> requestGatewayKey(QString lineId);
    // "Import odczytu JSON" with the chosen file's bytes.
    QCoro::Task<void> importReading(QString lineId, QByteArray bytes);
    // The same after the file chooser limited to "json"; nothing chosen does nothing.
    QCoro::Task<void> pickAndImportReading(QString lineId, FileDialogs* files);
    // "Dostęp pracowników": teamAccessReady with the rows once loaded.
    QCoro::Task<void> loadTeamAccess();
    // "Utwórz link i QR": shareLinkReady with the link.
    QCoro::Task<void> createShareLink(QString orderId);
    QCoro::Task<void> revokeShareLinks(QString orderId);

    // openBatchQrDialog's content; none (with a snack) when the batch or the ids are not
    // readable.
    [[nodiscard]] std::optional<BatchQrView> batchQrView(const QString& batchId);
    // "Drukuj / PDF": builds the batch's label and opens the print dialog, through the runner.
    QCoro::Task<void> printBatchLabel(QString batchId, PdfPrinter* printer);
    // "Receptura partii": the dialog's text.
    [[nodiscard]] QString batchRecipe(const QString& batchId) const;
    // "Zdjęcie": a 60-second signed address of the photo, then its bytes (photoReady; empty
    // when the picture could not be fetched), through the runner.
    QCoro::Task<void> showQualityPhoto(QString recordId);
    // "Eksport danych": `choose` answers "csv", "json" or none; the file goes where the save
    // dialog says, written whole or not at all. Through the runner.
    QCoro::Task<void> exportData(std::function<QCoro::Task<std::optional<QString>>()> choose,
                                 FileDialogs* files);

signals:
    void changed();
    void snack(const QString& text);
    void shareLinkReady(const QString& link);
    void teamAccessReady(const QList<korvina::production::MemberAccess>& rows);
    void photoReady(const QByteArray& image);

private:
    core::ProductionWorkspace& m_ws;
    int m_section = section::Plan;
    QDateTime m_day;
    bool m_busy = false;
    QString m_publicAddress;
    QString m_batchSearch;
    QString m_batchSearchField;
};

}  // namespace korvina::production
