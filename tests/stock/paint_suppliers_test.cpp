// Paint suppliers and paint orders on a state without a connection: the order texts, the
// recorded orders and the e-mail or clipboard they end in.
#include "app/stock/paint_suppliers.h"

#include "app/stock/powder_makers.h"

#include "tests/stock/stock_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

core::Powder powder(const char* id, const char* ral, const char* name, const char* finish) {
    core::Powder p = test_support::testPowder(id, ral, 0, 0, false, finish);
    p.name = QString::fromUtf8(name);
    return p;
}

core::PaintSupplier supplier(const char* id, const char* name, const char* email = "") {
    core::PaintSupplier s;
    s.id = QString::fromUtf8(id);
    s.name = QString::fromUtf8(name);
    s.phone = QStringLiteral("600100200");
    s.email = QString::fromUtf8(email);
    return s;
}

class OfflinePaintOrders : public test_support::OfflineStockTest {
protected:
    void SetUp() override {
        OfflineStockTest::SetUp();
        state->change([](core::AppData& d) {
            d.company.companyName = QStringLiteral("Lakiernia Test");
            d.powders = {powder("p1", "RAL 7016", "Antracyt", "Gładka matowa"),
                         powder("p2", "RAL 9005", "Czarny", "Drobna struktura"),
                         powder("p3", "RAL 9010", "Biały", "Gładka połysk")};
            d.paintSuppliers = {supplier("s1", "Farby Proszkowe", "biuro@farby.pl")};
        });
    }
    PaintOrderDraft twoPowders() const {
        PaintOrderDraft draft = newPaintOrderDraft(state->data().powders);
        draft.selectedPowderIds = {QStringLiteral("p1"), QStringLiteral("p2")};
        draft.quantityFields[QStringLiteral("p2")] = QStringLiteral("12,5");
        return draft;
    }

    test::FakeUrlLauncher launcher;
};

const QString kTwoLineMessage = QStringLiteral(
    "Dzień dobry, proszę o przygotowanie zamówienia:\n"
    "RAL 7016 Antracyt (Gładka matowa) \u2013 25.0 kg\n"
    "RAL 9005 Czarny (Drobna struktura) \u2013 12.5 kg\n"
    "Pozdrawiam, Lakiernia Test.");

TEST_F(OfflinePaintOrders, anSmsOrderRecordsEachLineAndCopiesTheText) {
    const PaintOrderOutcome outcome = test::waitFor(
        orderPaintFromSupplier(*state, supplier("s1", "Farby"), twoPowders(), false, launcher));
    EXPECT_EQ(outcome.message, kTwoLineMessage);
    EXPECT_EQ(outcome.recorded, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kTwoLineMessage);
    EXPECT_TRUE(launcher.opened.isEmpty());
    const auto& orders = state->data().powderPurchaseOrders;
    ASSERT_EQ(orders.size(), 2);
    // The newest first: the lines' reverse.
    EXPECT_EQ(orders[0].powderId, QStringLiteral("p2"));
    EXPECT_DOUBLE_EQ(orders[0].quantityKg, 12.5);
    EXPECT_EQ(orders[1].status, QStringLiteral("sent"));
    EXPECT_EQ(base::toQString(state->data()
                                  .pendingOperations.front()
                                  .at("payload")
                                  .at("data")
                                  .at("created_at")
                                  .as_string()),
              base::formatIsoDateTime(clock.now()));
}

TEST_F(OfflinePaintOrders, anEmailOrderOpensTheMailWithItsSubjectAndNotes) {
    PaintOrderDraft draft = twoPowders();
    draft.notes = QStringLiteral(" pilne ");
    draft.extraColours = {{QStringLiteral("RAL 3020"), 5, QStringLiteral("Mat")}};
    state->change([](core::AppData& d) { d.company.companyName.reset(); });
    const PaintOrderOutcome outcome = test::waitFor(orderPaintFromSupplier(
        *state, state->data().paintSuppliers.front(), draft, true, launcher));
    EXPECT_TRUE(outcome.opened);
    EXPECT_TRUE(outcome.message.endsWith(
        QStringLiteral("RAL 3020 (Mat) \u2013 5.0 kg\nUwagi: pilne\nPozdrawiam, lakiernia.")))
        << outcome.message.toStdString();
    ASSERT_EQ(launcher.opened.size(), 1);
    const QUrl& mail = launcher.opened.front();
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("biuro@farby.pl"));
    EXPECT_TRUE(mail.toEncoded().contains(
        "subject=Zam%C3%B3wienie%20farby%20proszkowej%20%E2%80%93%20lakiernia&body="));
    EXPECT_FALSE(state->data().powderPurchaseOrders.back().powderId.has_value() &&
                 state->data().powderPurchaseOrders.front().powderId.has_value());
    EXPECT_EQ(paintOrderSubject(std::nullopt),
              QStringLiteral("Zamówienie farby proszkowej \u2013 lakiernia"));
}

TEST_F(OfflinePaintOrders, quantitiesNotAboveZeroGiveNoLineAndAnUnreadableOneOrdersNothing) {
    PaintOrderDraft draft = twoPowders();
    draft.quantityFields[QStringLiteral("p1")] = QStringLiteral("0");
    draft.quantityFields[QStringLiteral("p2")] = QStringLiteral("-3");
    PaintOrderOutcome outcome =
        test::waitFor(orderPaintFromSupplier(*state, supplier("s1", "F"), draft, false, launcher));
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_FALSE(outcome.inputError);

    draft.quantityFields[QStringLiteral("p1")] = QStringLiteral("25");
    draft.quantityFields[QStringLiteral("p2")] = QStringLiteral("dwadzieścia");
    outcome =
        test::waitFor(orderPaintFromSupplier(*state, supplier("s1", "F"), draft, false, launcher));
    EXPECT_EQ(outcome.inputError,
              QStringLiteral("Nieprawidłowa wartość w polu „Ilość RAL 9005”: dwadzieścia"));
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_TRUE(state->data().powderPurchaseOrders.isEmpty());
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

TEST_F(OfflinePaintOrders, aSinglePowderOrderCopiesOneLine) {
    const core::Powder black = powder("p9", "RAL 9005", "Czarny", "Gładka połysk");
    const SinglePowderOrderOutcome outcome = test::waitFor(orderSinglePowder(
        *state, black, QStringLiteral("s1"), QStringLiteral("25"), QStringLiteral(" pilne ")));
    const QString expected = QStringLiteral(
        "Dzień dobry, proszę o zamówienie 25.0 kg farby RAL 9005, Czarny, Gładka połysk. Uwagi: "
        "pilne Pozdrawiam, Lakiernia Test.");
    EXPECT_EQ(outcome.copiedText, expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(state->data().powderPurchaseOrders.size(), 1);

    EXPECT_FALSE(test::waitFor(orderSinglePowder(*state, black, QStringLiteral("s1"),
                                                 QStringLiteral("0"), {}))
                     .copiedText);
    EXPECT_TRUE(test::waitFor(
                    orderSinglePowder(*state, black, QStringLiteral("s1"), QStringLiteral("x"), {}))
                    .inputError);
    EXPECT_EQ(state->data().powderPurchaseOrders.size(), 1);
}

TEST_F(OfflinePaintOrders, suppliersSortByNameInCodeUnitsAndGoOnDelete) {
    for (const char* name : {"beta", "Alfa", "Zeta"})
        EXPECT_EQ(test::waitFor(savePaintSupplier(*state, supplier(name, name))), std::nullopt);
    QStringList names;
    for (const core::PaintSupplier& s : state->data().paintSuppliers) names << s.name;
    EXPECT_EQ(names, (QStringList{"Alfa", "Farby Proszkowe", "Zeta", "beta"}));
    const auto& op = state->data().pendingOperations.back();
    EXPECT_EQ(op.at("payload").at("table").as_string(), "paint_suppliers");
    EXPECT_EQ(test::waitFor(deletePaintSupplier(*state, supplier("beta", "beta"))), std::nullopt);
    EXPECT_EQ(state->data().paintSuppliers.size(), 3);
}

TEST(PowderMakerCatalogue, twelveMakersInTheirOrder) {
    const auto makers = powderMakers();
    ASSERT_EQ(makers.size(), 12u);
    EXPECT_EQ(makers.front().id, QStringLiteral("alesta"));
    EXPECT_EQ(makers.back().id, QStringLiteral("jotun"));
    EXPECT_EQ(findPowderMakerById(QStringLiteral("neokem"))->logoAsset,
              QStringLiteral("assets/suppliers/neokem.webp"));
    EXPECT_FALSE(findPowderMakerById(QString()));
    EXPECT_FALSE(findPowderMakerById(QStringLiteral("ALESTA")));
    EXPECT_TRUE(isPowderMakerLogoSvg(*findPowderMakerById(QStringLiteral("ppg"))));
    EXPECT_FALSE(isPowderMakerLogoSvg(makers.front()));
}

}  // namespace
}  // namespace korvina::stock
