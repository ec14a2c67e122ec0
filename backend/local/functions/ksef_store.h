#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json.hpp>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// What the KSeF TEST stand-in keeps per company: the connection, each document's processing
// and receipt, the history, and the clock its statuses move on. It lives in the server's
// memory; a restart begins afresh, as a new test environment would.
namespace korvina::localbackend::ksef {

inline constexpr char kDemoNip[] = "5265877635";
// After sending, the service reports processing from 5 s on and its result from 10 s on.
inline constexpr qint64 kProcessingAfterSeconds = 5;
inline constexpr qint64 kResultAfterSeconds = 10;

struct Event {
    qint64 seq = 0;
    QString event;
    QString actor;
    QDateTime at;
    boost::json::value statusCode;  // null when the step has none
    QString invoiceId;
    [[nodiscard]] QString cursor() const;
};

struct Document {
    QString key;  // "invoices/<id>" or a demonstration key
    QString id;   // the identifier the receipt is downloaded by
    QByteArray preparedXml;
    QByteArray sentXml;
    QString state = QStringLiteral("not_sent");
    std::optional<int> code;
    QString description;
    QString action;
    QString ksefNumber;
    bool upoAvailable = false;
    bool refreshError = false;
    bool held = false;  // a state set from outside stays as it was set
    std::optional<QString> problem;
    QDateTime sentAt;
    QDateTime updatedAt;
    QByteArray upo;
    [[nodiscard]] boost::json::object status() const;
};

struct CannedAnswer {
    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct Company {
    bool configured = false;
    bool isDemo = false;
    QString nip;
    QByteArray tokenDigest;  // never the token itself
    qint64 revision = 0;
    std::optional<QDateTime> heldNow;
    std::map<QString, Document> documents;
    std::vector<Event> events;
    qint64 nextSeq = 1;
    std::map<QString, CannedAnswer> nextAnswers;  // by route after the company root

    [[nodiscard]] QDateTime now() const;
    void record(const QString& event, const QString& actor, const QDateTime& at,
                boost::json::value statusCode, const QString& invoiceId);
    // Moves a sent document along to what its time since sending says.
    void advance(Document& document);
    // Sends the prepared XML: checked against the official schema, its result due later.
    void send(Document& document);
};

Company& company(const QString& id);

// The fixed identifiers of the demonstration documents' receipts.
[[nodiscard]] QString demoDocumentId(const QString& key);
[[nodiscard]] bool isDemoKey(const QString& key);
// A demonstration FA(3) document of the seller, made at `at`.
// A purchase invoice the test environment holds for a shop: from a fixed supplier, issued
// some days before `now`.
struct PurchaseInvoice {
    QDateTime issuedAt;
    QString invoiceNumber;
    QString ksefNumber;
    QByteArray xml;
};
// The shop's three purchase invoices, newest first (1, 4 and 7 days before `now`).
[[nodiscard]] QList<PurchaseInvoice> purchaseInvoices(const QString& buyerNip,
                                                      const QDateTime& now);

[[nodiscard]] QByteArray demoInvoiceXml(const QString& key, const QString& sellerNip,
                                        const QDateTime& at);

// "NIP-YYYYMMDD-XXXXXXXXXXXX-CC" with the CRC-8 KSeF puts at its end.
[[nodiscard]] QString ksefNumber(const QString& nip, const QDate& day, const QByteArray& seed);
[[nodiscard]] bool isValidNip(const QString& nip);
[[nodiscard]] QString isoTime(const QDateTime& at);

}  // namespace korvina::localbackend::ksef
