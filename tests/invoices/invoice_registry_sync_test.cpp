// The merge of local and server documents that the registry sync applies.
#include "app/invoices/invoice_registry_sync.h"

#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

InvoiceDocument doc(const QString& id, const char* state, std::int64_t revision, bool pending,
                    const QString& notes = {}) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 5000, QStringLiteral("23"))});
    d.id = id;
    d.state = QString::fromLatin1(state);
    if (d.state == QLatin1String("draft")) d.number.clear();
    d.revision = revision;
    d.pendingSync = pending;
    d.notes = notes;
    return d;
}

QStringList idsAndNotes(const QList<InvoiceDocument>& docs) {
    QStringList out;
    for (const auto& d : docs) out.append(d.id + QLatin1Char(':') + d.notes);
    return out;
}

const QString kLost = QStringLiteral(
    "Szkic zmieniono na innym urządzeniu. Wczytano wersję serwera; kopię Twoich zmian zachowano "
    "lokalnie.");
const QString kLocal =
    QStringLiteral("Masz dokumenty lokalne. Użyj przycisku „Przenieś do wspólnego rejestru”.");

TEST(InvoiceRegistryMerge, followsTheTableOfLocalAndServerStates) {
    struct Case {
        const char* name;
        QList<InvoiceDocument> local;
        QList<InvoiceDocument> server;
        QStringList result;
        int conflicts;
        std::optional<QString> notice;
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QList<Case> cases = {
        {"confirmed local, server wins quietly",
         {doc(a, "draft", 2, false, "lokalna")},
         {doc(a, "draft", 3, false, "serwer")},
         {"a:serwer"},
         0,
         std::nullopt},
        {"pending local older than the server (remote newer): server wins, copy kept",
         {doc(a, "draft", 2, true, "lokalna")},
         {doc(a, "draft", 3, false, "serwer")},
         {"a:serwer"},
         1,
         kLost},
        {"pending local while the server issued it (both changed)",
         {doc(a, "draft", 3, true, "lokalna")},
         {doc(a, "issued", 3, false, "serwer")},
         {"a:serwer"},
         1,
         kLost},
        {"pending local at the server's revision (local pending newer): local kept in place",
         {doc(a, "draft", 2, true, "lokalna")},
         {doc(b, "draft", 1, false, "b"), doc(a, "draft", 2, false, "serwer")},
         {"b:b", "a:lokalna"},
         0,
         std::nullopt},
        {"pending local unknown to the server: kept after the server's",
         {doc(a, "draft", 0, true, "nowy")},
         {doc(b, "issued", 1, false, "b")},
         {"b:b", "a:nowy"},
         0,
         std::nullopt},
        {"issued only here: kept, with the notice",
         {doc(a, "issued", 1, false, "lokalny")},
         {},
         {"a:lokalny"},
         0,
         kLocal},
        {"never stored draft kept, a draft the server lost dropped",
         {doc(a, "draft", 0, false, "nowy"), doc(b, "draft", 4, false, "stary")},
         {},
         {"a:nowy"},
         0,
         std::nullopt},
        {"a lost issued document never goes to the conflicts",
         {doc(a, "issued", 1, true, "lokalny")},
         {doc(a, "issued", 2, false, "serwer")},
         {"a:serwer"},
         0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        const RegistryMerge m = mergeInvoiceRegistry(c.local, c.server, {}, {});
        EXPECT_EQ(idsAndNotes(m.documents), c.result) << c.name;
        EXPECT_EQ(m.conflicts.size(), c.conflicts) << c.name;
        EXPECT_EQ(m.notice, c.notice) << c.name;
    }
}

TEST(InvoiceRegistryMerge, aReplayedSaveHidesOnlyTheDraftItSent) {
    const InvoiceDocument sent = doc(QStringLiteral("a"), "draft", 2, false, "wysłana");
    const QSet<QString> replayed{QStringLiteral("a")};
    const QHash<QString, InvoiceDocument> documents{{QStringLiteral("a"), sent}};
    const QList<InvoiceDocument> server{doc(QStringLiteral("a"), "draft", 3, false, "wysłana")};

    // The local draft is what the replay sent: the server's copy is its result.
    InvoiceDocument same = sent;
    same.pendingSync = true;
    RegistryMerge m = mergeInvoiceRegistry({same}, server, replayed, documents);
    EXPECT_TRUE(m.conflicts.isEmpty());
    EXPECT_EQ(m.notice, std::nullopt);

    // Edited after that request was journaled: the newer edits must not vanish.
    const InvoiceDocument edited = doc(QStringLiteral("a"), "draft", 2, true, "poprawiona");
    m = mergeInvoiceRegistry({edited}, server, replayed, documents);
    ASSERT_EQ(m.conflicts.size(), 1);
    EXPECT_EQ(m.conflicts.front().notes, QStringLiteral("poprawiona"));
    EXPECT_EQ(m.notice, kLost);

    // A replay that carried no document (a payment) hides nothing either.
    m = mergeInvoiceRegistry({same}, server, replayed, {});
    EXPECT_EQ(m.conflicts.size(), 1);
}

}  // namespace
}  // namespace korvina::invoices
