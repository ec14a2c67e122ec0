// The pure parts of the order writes: rows and payloads, the duplicate-number test, the element,
// settlement and photo forms and the photo cover cache.
#include "app/orders/order_elements.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_photos.h"
#include "app/orders/order_writes.h"
#include "app/ui/https_link.h"

#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

QStringList keysOf(const json::object& o) {
    QStringList keys;
    for (const auto& kv : o) keys.append(QString::fromUtf8(kv.key().data(), kv.key().size()));
    return keys;
}

TEST(NewOrderRow, holdsTheCreationColumnsAndThePlannedPowderCost) {
    core::Order o;
    o.id = QStringLiteral("o1");
    o.number = QStringLiteral("ZL/2026/0001");
    o.isInternal = true;
    o.customerId = QStringLiteral("c1");
    o.powderCost = 12.345;
    o.receivedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    const json::object row = newOrderRow(o, QStringLiteral("co"));
    const QStringList keys = keysOf(row);
    ASSERT_EQ(keys.size(), 30);
    EXPECT_EQ(keys.first(), QStringLiteral("id"));
    EXPECT_EQ(keys.at(28), QStringLiteral("primer_price_per_item"));
    EXPECT_EQ(keys.last(), QStringLiteral("powder_cost"));
    EXPECT_FALSE(keys.contains(QStringLiteral("reserved_powder_id")));
    EXPECT_TRUE(row.at("customer_id").is_null());  // internal
    EXPECT_TRUE(row.at("due_at").is_null());
    EXPECT_EQ(row.at("status").as_string(), "accepted");
    EXPECT_DOUBLE_EQ(row.at("powder_cost").to_number<double>(), 12.35);
}

TEST(ItemsForNewOrder, makesOneManualItemOrGivesItemsTheirIds) {
    core::Order o;
    o.itemName = QStringLiteral("Brama");
    o.quantity = 2;
    o.areaM2 = 3.5;
    o.ralColor = QStringLiteral("RAL 9005");
    const QList<core::OrderItem> made = itemsForNewOrder(o);
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.front().id.isEmpty());
    EXPECT_EQ(made.front().name, o.itemName);
    EXPECT_EQ(made.front().quantity, 2);
    EXPECT_EQ(made.front().shape, QStringLiteral("manual"));

    core::OrderItem kept;
    kept.id = QStringLiteral("i1");
    o.items = {kept, core::OrderItem{}};
    const QList<core::OrderItem> given = itemsForNewOrder(o);
    EXPECT_EQ(given.front().id, QStringLiteral("i1"));
    EXPECT_FALSE(given.back().id.isEmpty());
}

TEST(ReservationPayload, releasesWithNoPowder) {
    const auto payload =
        reservationPayload(QStringLiteral("co"), QStringLiteral("o1"), std::nullopt, 0.0);
    EXPECT_EQ(keysOf(payload), (QStringList{"target_company_id", "target_order_id",
                                            "target_powder_id", "target_reserved_kg"}));
    EXPECT_TRUE(payload.at("target_powder_id").is_null());
}

TEST(OrderElementForm, readsTypedValuesAndRefusesWhatCannotBeAnElement) {
    struct Case {
        OrderElementForm form;
        std::optional<int> quantity;  // none: refused
        double area;
    };
    const Case cases[] = {
        {{"Brama", "abc", "2,5", "RAL 9005"}, 1, 2.5},
        {{" Brama ", "3", "", "RAL 9005"}, 3, 0.0},
        {{"Brama", "2", "-1", "RAL 9005"}, std::nullopt, 0},
        {{"  ", "2", "1", "RAL 9005"}, std::nullopt, 0},
        {{"Brama", "0", "1", "RAL 9005"}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto item = readOrderElementForm(c.form, QStringLiteral("i1"));
        ASSERT_EQ(item.has_value(), c.quantity.has_value()) << c.form.name.toStdString();
        if (!item) continue;
        EXPECT_EQ(item->id, QStringLiteral("i1"));
        EXPECT_EQ(item->name, QStringLiteral("Brama"));
        EXPECT_EQ(item->quantity, *c.quantity);
        EXPECT_DOUBLE_EQ(item->areaM2, c.area);
        EXPECT_EQ(item->shape, QStringLiteral("manual"));
    }
    EXPECT_EQ(
        orderElementFormFor(std::nullopt),
        (OrderElementForm{QString(), QStringLiteral("1"), QString(), QStringLiteral("RAL ")}));
    core::OrderItem given;
    given.name = QStringLiteral("Płot");
    given.quantity = 4;
    given.areaM2 = 2.5;
    given.ralColor = QStringLiteral("RAL 7016");
    EXPECT_EQ(orderElementFormFor(given),
              (OrderElementForm{QStringLiteral("Płot"), QStringLiteral("4"), QStringLiteral("2.5"),
                                QStringLiteral("RAL 7016")}));
}

TEST(Settlement, emptyFieldsReadAsZeroAndNegativeValuesAreRefused) {
    core::Order o;
    o.revenueGross = 150;
    o.laborCost = 0;
    o.fuelUnit = QStringLiteral("l");
    SettlementForm f = settlementFormFor(o);
    EXPECT_EQ(f.revenueGross, QStringLiteral("150.00"));
    EXPECT_EQ(f.laborCost, QString());
    const auto read = readSettlementForm(f);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->laborCost, 0.0);
    EXPECT_EQ(settlementChanges(*read).at("labor_cost").to_number<double>(), 0.0);
    EXPECT_EQ(keysOf(settlementChanges(*read)),
              (QStringList{"revenue_gross", "fuel_used", "fuel_unit", "powder_cost", "energy_cost",
                           "labor_cost", "other_cost"}));
    f.otherCost = QStringLiteral("-1");
    EXPECT_FALSE(readSettlementForm(f));
}

TEST(Payment, sendsTheDayAsTextAndTheStatus) {
    const auto changes = paymentChanges(12.5, QDate(2026, 3, 9), core::PaymentStatus::Partial);
    EXPECT_EQ(changes.at("payment_due_at").as_string(), "2026-03-09");
    EXPECT_TRUE(paymentChanges(0, std::nullopt, core::PaymentStatus::Unpaid)
                    .at("payment_due_at")
                    .is_null());
    const QDateTime now(QDate(2026, 3, 1), QTime(23, 30));
    EXPECT_EQ(paymentPickerInitialDay(std::nullopt, now), QDate(2026, 3, 8));
    EXPECT_EQ(paymentPickerInitialDay(QDate(2026, 5, 1), now), QDate(2026, 5, 1));
}

TEST(PhotoExtension, comesFromTheContentOnly) {
    EXPECT_EQ(photoExtensionFor(QByteArray("\xFF\xD8\xFF\xE0rest", 8)), QStringLiteral("jpg"));
    EXPECT_EQ(photoExtensionFor(QByteArray("\x89PNG\r\n\x1A\nrest", 12)), QStringLiteral("png"));
    EXPECT_FALSE(photoExtensionFor(QByteArray("GIF89a")));
    EXPECT_FALSE(photoExtensionFor(QByteArray("<svg/>")));
    EXPECT_EQ(orderPhotoStoragePath("c", "o", "p", "png"), QStringLiteral("c/o/p.png"));
}

const QDateTime kSignedAt(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

TEST(OrderPhotoCovers, aDropMakesTheLoadInProgressStale) {
    OrderPhotoCovers covers;
    const QString order = QStringLiteral("o1");
    EXPECT_TRUE(covers.shouldLoadCover(order));
    const int first = covers.beginLoad(order);
    EXPECT_FALSE(covers.shouldLoadCover(order));
    covers.drop(order);
    covers.finishLoad(order, first, std::optional<QString>(QStringLiteral("old")), kSignedAt);
    EXPECT_FALSE(covers.hasCoverUrl(order));

    const int second = covers.beginLoad(order);
    covers.finishLoad(order, second, std::optional<QString>(),
                      kSignedAt);  // no photo: none is cached
    EXPECT_TRUE(covers.hasCoverUrl(order));
    EXPECT_FALSE(covers.coverUrl(order));
    EXPECT_FALSE(covers.shouldLoadCover(order));

    covers.keepLocalCover(order, "first");
    covers.keepLocalCover(order, "second");
    EXPECT_EQ(covers.localCover(order), QByteArray("first"));
}

// A signed address runs out after its lifetime: the cache lets it go a little before that, and
// the card then asks for a new one.
TEST(OrderPhotoCovers, anAddressNearTheEndOfItsLifetimeIsAskedForAgain) {
    OrderPhotoCovers covers;
    const QString order = QStringLiteral("o1");
    const QString other = QStringLiteral("o2");
    covers.setCoverUrl(order, QStringLiteral("https://x/signed"), kSignedAt);
    covers.setCoverUrl(other, std::nullopt, kSignedAt.addSecs(600));
    covers.dropExpired(order, kSignedAt.addSecs(kPhotoUrlLifetime.count() - 301));
    EXPECT_EQ(covers.coverUrl(order), QStringLiteral("https://x/signed"));
    covers.dropExpired(order, kSignedAt.addSecs(kPhotoUrlLifetime.count() - 300));
    EXPECT_FALSE(covers.hasCoverUrl(order));
    EXPECT_TRUE(covers.shouldLoadCover(order));
    EXPECT_TRUE(covers.hasCoverUrl(other)) << "only the order asked about is checked";
}

TEST(OpenHttpsLink, opensOnlyHttpsAddresses) {
    struct Case {
        const char* text;
        bool opened;
    };
    const Case cases[] = {
        {"  https://korvina.example/pomoc  ", true},
        {"http://korvina.example", false},
        {"mailto:biuro@korvina.example", false},
        {"HTTPS://KORVINA.EXAMPLE", true},  // schemes are read in lower case
        {"https://", false},
        {"javascript:alert(1)", false},
        {"nie link", false},
        {"https://ktos:haslo@korvina.example/", false},  // no credentials in a link
    };
    for (const Case& c : cases) {
        test::FakeUrlLauncher launcher;
        EXPECT_EQ(ui::openHttpsLink(launcher, QString::fromUtf8(c.text)), c.opened) << c.text;
        EXPECT_EQ(launcher.opened.size(), c.opened ? 1 : 0) << c.text;
    }
}

}  // namespace
}  // namespace korvina::orders
