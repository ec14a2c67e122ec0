// The words for KSeF TEST states and steps, and when a demonstration invoice may be corrected.
#include "app/invoices/ksef_states.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

TEST(KsefStates, panelAndRegisterWordsAndTheInProgressStates) {
    const struct {
        const char* state;
        const char* panel;
        const char* reg;
        bool inProgress;
    } cases[] = {
        {"not_sent", "Niewysłana", "Niewysłana", false},
        {"sending", "Zarejestrowana — sprawdź wynik", "W trakcie", true},
        {"processing", "Zarejestrowana — sprawdź wynik", "W trakcie", true},
        {"review", "Wymaga sprawdzenia — ponowna wysyłka zablokowana", "Wymaga sprawdzenia", true},
        {"accepted", "Przyjęta w KSeF TEST", "Przyjęta", false},
        {"rejected", "Odrzucona przez KSeF TEST", "Odrzucona", false},
        {"", "Status niepotwierdzony — odśwież wynik", "Wymaga sprawdzenia", false},
        {"ACCEPTED", "Status niepotwierdzony — odśwież wynik", "Wymaga sprawdzenia", false},
    };
    for (const auto& c : cases) {
        const QString state = QString::fromUtf8(c.state);
        EXPECT_EQ(ksefStateLabel(state), QString::fromUtf8(c.panel)) << c.state;
        EXPECT_EQ(ksefStateShortLabel(state), QString::fromUtf8(c.reg)) << c.state;
        EXPECT_EQ(isKsefInProgress(state), c.inProgress) << c.state;
    }
    EXPECT_EQ(ksefEventLabel(QStringLiteral("upo_ready")), QStringLiteral("Zachowano UPO"));
    EXPECT_EQ(ksefEventLabel(QStringLiteral("x")), QStringLiteral("Wynik wymaga sprawdzenia"));
}

TEST(KsefStates, onlyUnsentOrDataRejectedDocumentsWithoutANumberOrReceiptMayBeCorrected) {
    const struct {
        json::object status;
        bool amendable;
    } cases[] = {
        {json::object{}, false},
        {json::object{{"state", "not_sent"}}, true},
        {json::object{{"state", "not_sent"}, {"ksefNumber", ""}}, false},
        {json::object{{"state", "not_sent"}, {"refreshError", true}}, false},
        {json::object{{"state", "rejected"}, {"code", 430}}, true},
        {json::object{{"state", "rejected"}, {"code", 450.0}}, true},
        {json::object{{"state", "rejected"}, {"code", 440}}, false},
        {json::object{{"state", "rejected"}, {"code", 430}, {"upoAvailable", true}}, false},
        {json::object{{"state", "accepted"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAmendableBeforeKsefTest(c.status), c.amendable)
            << base::serializeJson(c.status).toStdString();
}

TEST(KsefStates, timesAreShownInLocalTimeOrNotAtAll) {
    const QDateTime at(QDate(2026, 3, 5), QTime(10, 0, 10), QTimeZone::utc());
    EXPECT_EQ(ksefLocalTime(QStringLiteral("2026-03-05T10:00:10.789+00:00")),
              at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(ksefLocalTime(QStringLiteral("wczoraj")), QString());
}

TEST(KsefStates, theRegisterBlockOfADocument) {
    InvoiceDocument d;
    d.state = QStringLiteral("draft");
    const auto texts = [](const InvoiceKsefBlock& b) {
        QStringList out;
        for (const KsefBlockLine& l : b.lines) out.append(l.text);
        return out;
    };
    EXPECT_EQ(texts(buildInvoiceKsefBlock(d, std::nullopt, false, true)),
              QStringList{"KSeF TEST · najpierw wystaw dokument"});
    d.state = QStringLiteral("issued");
    d.kind = QStringLiteral("proforma");
    EXPECT_EQ(texts(buildInvoiceKsefBlock(d, std::nullopt, false, true)),
              QStringList{"Proforma · poza KSeF"});
    d.kind = QStringLiteral("invoice");
    InvoiceKsefBlock none = buildInvoiceKsefBlock(d, std::nullopt, false, false);
    EXPECT_EQ(texts(none), QStringList{"KSeF TEST · status niedostępny"});
    EXPECT_TRUE(none.offersCheck);
    EXPECT_FALSE(none.buttonsEnabled);
    EXPECT_FALSE(none.offersUpo);

    const json::object accepted{{"state", "accepted"},
                                {"ksefNumber", "N-1"},
                                {"upoAvailable", true},
                                {"updatedAt", "nie czas"}};
    const InvoiceKsefBlock stale = buildInvoiceKsefBlock(d, accepted, true, true);
    EXPECT_EQ(texts(stale),
              (QStringList{"KSeF TEST · status nieodświeżony", "Ostatni zapis: Przyjęta",
                           "Numer TEST: N-1", "Stan zapisany: "}));
    EXPECT_TRUE(stale.lines.at(2).selectable);
    EXPECT_TRUE(stale.offersUpo);
    EXPECT_EQ(texts(buildInvoiceKsefBlock(d, json::object{{"state", "review"}}, false, true)),
              QStringList{"KSeF TEST · Wymaga sprawdzenia"});
}

}  // namespace
}  // namespace korvina::invoices
