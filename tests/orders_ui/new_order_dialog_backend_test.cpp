// The new-order form filled offscreen like a user does and saved to the local backend.
#include "app/orders/new_order_dialog.h"
#include "app/orders/own_production_dialog.h"
#include "tests/support/orders_backend_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace korvina::orders {
namespace {

class NewOrderDialogBackend : public OrdersBackendTest {
protected:
    void SetUp() override {
        OrdersBackendTest::SetUp();
        if (IsSkipped()) return;
        customer.id = base::generateUuidV4();
        customer.name = QStringLiteral("Stalbud");
        customer.defaultRateM2 = 40.0;
        json::object args{{"resource", "customers"},
                          {"record_data", core::customerToRow(customer, companyId)}};
        (void)test::waitFor(client->rpc("save_company_record", args));
        state->change([&](core::AppData& d) { d.customers = {customer}; });
        topCoat = addPowder(10.0, 60.0);
    }

    template <typename T>
    T* child(QWidget& parent, const char* name) {
        T* w = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    core::Customer customer;
    core::Powder topCoat;
};

TEST_F(NewOrderDialogBackend, aFilledFormIsCheckedNumberedAndStored) {
    NewOrderDialog dialog(*state, newOrderStartFor(*state, std::nullopt, customer.id));
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, "paintingPrice")->text(), QStringLiteral("40.00"));

    // "Przyjmij" on an empty form: the field messages and the form's message, nothing stored.
    QTest::mouseClick(child<QPushButton>(dialog, "accept"), Qt::LeftButton);
    EXPECT_EQ(dialog.message(), QStringLiteral("Uzupełnij wymagane dane zlecenia."));
    EXPECT_TRUE(dialog.isVisible());
    const auto messages = dialog.findChildren<QLabel*>();
    const bool nameHint = std::any_of(messages.begin(), messages.end(), [](QLabel* l) {
        return l->isVisible() && l->text() == QStringLiteral("Podaj nazwę elementu");
    });
    EXPECT_TRUE(nameHint);

    QTest::keyClicks(child<QLineEdit>(dialog, "itemName"), QStringLiteral("Brama przesuwna"));
    QTest::keyClicks(child<QLineEdit>(dialog, "area"), QStringLiteral("4,5"));
    EXPECT_EQ(child<QLabel>(dialog, "priceSummary")->text(),
              QStringLiteral("Netto: 180.00 zł  •  VAT: 41.40 zł\nBrutto: 221.40 zł"));
    EXPECT_EQ(child<QLabel>(dialog, "topCoatLine")->text(),
              QStringLiteral("Planowane zużycie: 1.125 kg (0.250 kg/m²)"));
    QTest::mouseClick(child<QPushButton>(dialog, "due3"), Qt::LeftButton);
    child<QCheckBox>(dialog, "prepareQrLabel")->setChecked(true);

    QTest::mouseClick(child<QPushButton>(dialog, "accept"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>(dialog, "cancel")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.model().saving(); }, 20000));
    ASSERT_TRUE(dialog.savedOrder()) << dialog.message().toStdString();
    const core::Order saved = *dialog.savedOrder();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(saved.number, QStringLiteral("ZL/2026/0001"));
    EXPECT_EQ(saved.acceptedByName, QStringLiteral("Właściciel lakierni"));
    EXPECT_EQ(saved.dueAt, clock.now().addDays(3));
    EXPECT_TRUE(dialog.model().prepareQrLabel());
    EXPECT_EQ(state->data().orders.front().id, saved.id);

    const json::object row = backendOrder(saved.id);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("order_number").as_string(), "ZL/2026/0001");
    EXPECT_EQ(base::toQString(row.at("customer_id").as_string()), customer.id);
    EXPECT_NEAR(base::requireNumber(row, "revenue_gross"), 221.40, 1e-9);
    EXPECT_NEAR(base::requireNumber(row, "powder_cost"), 1.125 * 60.0, 1e-9);
}

// The backend turns the reservation down (too little powder) after the order is stored: the
// entry's closing message says so instead of a plain success.
TEST_F(NewOrderDialogBackend, ownProductionWhoseReservationWasRefusedSaysSoWhenSaved) {
    state->change([](core::AppData& d) { d.powders.clear(); });
    (void)addPowder(0.2, 60.0);
    OwnProductionDialog dialog(*state);
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(dialog, "product"), QStringLiteral("Regal"));
    QTest::keyClicks(child<QLineEdit>(dialog, "area"), QStringLiteral("2,5"));
    QTest::mouseClick(child<QPushButton>(dialog, "add"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.form().saving; }, 20000));
    ASSERT_TRUE(dialog.savedOrder()) << dialog.message().toStdString();
    ASSERT_TRUE(dialog.reservationWarning());
    EXPECT_TRUE(
        dialog.reservationWarning()->startsWith(QString::fromUtf8(kReservationFailedPrefix)));
    EXPECT_EQ(
        ownProductionSavedText(dialog.reservationWarning()),
        QString::fromUtf8(kOwnProductionSaved) + QLatin1Char('\n') + *dialog.reservationWarning());
    EXPECT_EQ(ownProductionSavedText(std::nullopt), QString::fromUtf8(kOwnProductionSaved));
}

}  // namespace
}  // namespace korvina::orders
