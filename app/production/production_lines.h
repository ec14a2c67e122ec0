#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"
#include "app/production/production_records.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class ProductionWorkspace;
class SyncBackend;
}  // namespace korvina::core

namespace korvina::production {

namespace message {
inline const QString syncFirstLine = QStringLiteral("Najpierw zsynchronizuj stanowisko.");
inline const QString syncFirstChanges = QStringLiteral("Najpierw zsynchronizuj zmiany.");
inline const QString ownerConnection = QStringLiteral("Wymagane połączenie właściciela.");
inline const QString connectionAndEdit = QStringLiteral("Wymagane połączenie i prawo edycji.");
inline const QString noAccess = QStringLiteral("Brak dostępu.");
inline const QString readingTooLarge = QStringLiteral("Plik JSON musi mieć mniej niż 20 kB.");
inline const QString singleReading = QStringLiteral("Wymagany pojedynczy obiekt odczytu.");
inline const QString readingImported = QStringLiteral("Odczyt zaimportowany.");
inline const QString linksRevoked = QStringLiteral("Linki tego zlecenia zostały unieważnione.");
inline const QString keyInfo = QStringLiteral(
    "Klucz jest widoczny tylko teraz. Generowanie następnego unieważni poprzedni. Wygaśnięcie po "
    "90 dniach.");
inline const QString keyTitle = QStringLiteral("Klucz bramki — zapisz teraz");
inline const QString linkTitle = QStringLiteral("Link ważny 7 dni");
}  // namespace message

// The backend the centre's calls go through; AppError without one.
[[nodiscard]] core::SyncBackend& productionBackend(core::ProductionWorkspace& workspace);
// A text value of a map; "" when missing or not a text.
[[nodiscard]] QString jsonText(const json::object& o, std::string_view key);
// Shortest round-trip form with at least one decimal (120 as 120.0).
[[nodiscard]] QString decimalNumberText(double x);

inline constexpr qsizetype kMaxReadingFileBytes = 20000;
inline constexpr int kShareValidDays = 7;

// The newest reading of a line from the workspace's latest readings; none without one.
[[nodiscard]] const json::object* latestLineReading(const json::array& readings,
                                                    const QString& lineId);
[[nodiscard]] QString lineStatusLabel(const QString& status);
// "Licznik sztuk: 120 • vibration: 2"; "" for anything but a map.
[[nodiscard]] QString lineReadingsText(const json::value& readings);
// A gateway reading within 119 s either side of now.
[[nodiscard]] bool isLiveReading(const json::object& reading, const QDateTime& now);

struct LineCard {
    QString recordId;
    QString title;
    QStringList lines;
    bool showsEdit = false;  // owner
    bool canEdit = false;    // canEditProductionWorkspace
    bool showsImport = false;
    bool showsKey = false;
};
[[nodiscard]] LineCard lineCardOf(const ProductionRecordContext& c, const json::array& readings,
                                  const core::WorkspaceRecord& resource, const QDateTime& now);

// The bytes of a chosen reading file as one JSON object; throws AppError otherwise.
[[nodiscard]] json::object parseLineEventFile(const QByteArray& bytes);

// createLineGatewayKey: the backend's answer, owner only.
QCoro::Task<json::object> createLineGatewayKey(core::ProductionWorkspace& workspace,
                                               QString lineId);
// The dialog's compact JSON: the answer, `url` and `info`.
[[nodiscard]] QString gatewayKeyText(json::object answer, const QString& backendUrl);
// importLineEvent: the four keys as found, then the workspace sync.
QCoro::Task<void> importLineEvent(core::ProductionWorkspace& workspace, QString lineId,
                                  json::object event);

// The token of create_business_order_share's answer: a text or {token}.
[[nodiscard]] QString shareTokenOf(const json::value& answer);
// "<address>/status-zlecenia/#<token>": the token stays in the fragment.
[[nodiscard]] QString orderShareLink(const QString& publicAddress, const QString& token);
QCoro::Task<QString> createOrderShareLink(core::ProductionWorkspace& workspace, QString orderId,
                                          QString publicAddress);
QCoro::Task<void> revokeOrderShareLinks(core::ProductionWorkspace& workspace, QString orderId);

// maintenanceStatusText
[[nodiscard]] QString maintenanceStatusText(const ProductionRecordContext& c,
                                            const json::array& readings,
                                            const core::WorkspaceRecord& task,
                                            const QDateTime& now);

// The day's plan against the operators' entries.
struct AnalysisCard {
    QString recordId;  // a cost card's record
    QString title;
    QString body;
};
struct DayAnalysis {
    QString dayLabel;
    QList<AnalysisCard> sums;   // "Czas pracy", "Proszek", "Sztuki i jakość", the cost sums
    QList<AnalysisCard> costs;  // one per cost of the day
    bool showsCosts = false;
};
[[nodiscard]] DayAnalysis analysisOfDay(const ProductionRecordContext& c, const QDate& day);

// Sends a secret (a gateway key) to whatever shows it at application level, so that it is
// shown even when the screen that asked for it has gone.
class SecretDelivery final : public QObject {
    Q_OBJECT
public:
    static SecretDelivery& instance();
    void deliver(const QString& title, const QString& text, bool withQr);
signals:
    void secretReady(const QString& title, const QString& text, bool withQr);
};

}  // namespace korvina::production
