// The new-order form's rules without a display: starting values, what each control changes,
// field messages, the live price and powder lines, and the due-date picks.
#include "app/orders/new_order_form.h"

#include "app/core/app_state.h"
#include "app/orders/new_order.h"
#include "app/orders/paint_check.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

core::Customer customer(const char* id, double rate) {
    core::Customer c;
    c.id = QString::fromLatin1(id);
    c.name = c.id;
    c.defaultRateM2 = rate;
    return c;
}

core::Powder powder(const char* id, const char* ral, bool primer, double kg = 10.0,
                    double minimum = 0.0) {
    core::Powder p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Proszek ") + p.id;
    p.ralColor = QString::fromLatin1(ral);
    p.isPrimer = primer;
    p.quantityKg = kg;
    p.minimumKg = minimum;
    return p;
}

NewOrderStart start(std::optional<AiOrderDraft> draft = std::nullopt,
                    std::optional<QString> customerId = std::nullopt) {
    NewOrderStart s;
    s.customers = {customer("plain", 0.0), customer("rated", 42.5)};
    s.powders = {powder("primer", "RAL 7035", true), powder("top", "RAL 9005", false),
                 powder("top2", "RAL 3000", false)};
    s.powderKgPerM2 = 0.25;
    s.now = kNow;
    s.draft = std::move(draft);
    s.customerId = std::move(customerId);
    return s;
}

TEST(NewOrderForm, startsWithTheGivenCustomersRateTheFirstPowdersAndSevenDays) {
    const NewOrderFormModel m(start(std::nullopt, QStringLiteral("rated")));
    EXPECT_EQ(m.form().pricing.customerId, QStringLiteral("rated"));
    EXPECT_EQ(m.form().pricing.paintingPrice, QStringLiteral("42.50"));
    EXPECT_EQ(m.form().quantity, QStringLiteral("1"));
    EXPECT_EQ(m.form().pricing.topCoatPowderId, QStringLiteral("top"));
    EXPECT_EQ(m.form().colour, QStringLiteral("RAL 9005"));
    EXPECT_EQ(m.form().pricing.primerPowderId, QStringLiteral("primer"));
    EXPECT_TRUE(m.form().pricing.addVat);
    EXPECT_EQ(m.dueAt(), kNow.addDays(7));
    EXPECT_FALSE(m.prepareQrLabel());

    // An unknown customer falls back to the first one, which has no rate.
    const NewOrderFormModel fallback(start(std::nullopt, QStringLiteral("gone")));
    EXPECT_EQ(fallback.form().pricing.customerId, QStringLiteral("plain"));
    EXPECT_TRUE(fallback.form().pricing.paintingPrice.isEmpty());
}

// Without the price right the price fields stay hidden: no price is asked for, and the order
// is priced with what they started with, the customer's rate.
TEST(NewOrderForm, withoutThePriceRightNoPriceIsAskedAndTheRateStands) {
    NewOrderStart hidden = start(std::nullopt, QStringLiteral("rated"));
    hidden.pricesHidden = true;
    NewOrderFormModel m(std::move(hidden));
    m.setItemName(QStringLiteral("Brama"));
    m.setArea(QStringLiteral("2"));
    m.setPrimer(true);
    EXPECT_TRUE(m.form().pricing.pricesHidden);
    EXPECT_EQ(checkNewOrderForm(m.formToSave()), std::nullopt);
    const core::Order o = newOrderFromForm(m.formToSave(), QStringLiteral("o1"), kNow,
                                           QStringLiteral("Anna"), start().powders, 0.25);
    EXPECT_DOUBLE_EQ(o.paintingPricePerM2, 42.5);
    EXPECT_DOUBLE_EQ(o.revenueGross, 2 * 42.5 * 1.23);

    NewOrderStart shown = start(std::nullopt, QStringLiteral("plain"));
    NewOrderFormModel priced(std::move(shown));
    priced.setItemName(QStringLiteral("Brama"));
    priced.setArea(QStringLiteral("2"));
    EXPECT_EQ(checkNewOrderForm(priced.formToSave()),
              QStringLiteral("Podaj cenę malowania za 1 m²."));
}

TEST(NewOrderForm, aDraftKeepsItsColourChoosesNoTopCoatAndDefaultsTheDueDate) {
    AiOrderDraft draft;
    draft.itemName = QStringLiteral("Balustrada");
    draft.ralColor = QStringLiteral("RAL 6005");
    draft.areaM2 = 3.5;
    draft.notes = QStringLiteral("pilne");
    const NewOrderFormModel m(start(draft, QStringLiteral("plain")));
    EXPECT_TRUE(m.isAiDraft());
    EXPECT_EQ(m.form().itemName, QStringLiteral("Balustrada"));
    EXPECT_TRUE(m.form().quantity.isEmpty());
    EXPECT_EQ(m.form().area, QStringLiteral("3.5"));
    EXPECT_EQ(m.form().colour, QStringLiteral("RAL 6005"));
    EXPECT_FALSE(m.form().pricing.topCoatPowderId);
    EXPECT_TRUE(m.showsColourField());
    EXPECT_EQ(m.dueAt(), kNow.addDays(7));
    EXPECT_EQ(m.form().pricing.notes, QStringLiteral("pilne"));

    draft.dueDate = QDate(2026, 4, 1);
    draft.quantity = 4;
    const NewOrderFormModel dated(start(draft, QStringLiteral("plain")));
    EXPECT_EQ(dated.dueAt().date(), QDate(2026, 4, 1));
    EXPECT_EQ(dated.form().quantity, QStringLiteral("4"));
}

TEST(NewOrderForm, theCustomersRateOverwritesThePriceOnlyPerM2AndOnlyWhenSet) {
    NewOrderFormModel m(start());
    m.setPaintingPrice(QStringLiteral("10"));
    m.chooseCustomer(QStringLiteral("rated"));
    EXPECT_EQ(m.form().pricing.paintingPrice, QStringLiteral("42.50"));
    m.setPaintingPrice(QStringLiteral("11"));
    m.chooseCustomer(QStringLiteral("plain"));
    EXPECT_EQ(m.form().pricing.paintingPrice, QStringLiteral("11"));
    EXPECT_EQ(m.form().pricing.customerId, QStringLiteral("plain"));

    m.setPaintingMode(core::BillingMode::perItem);
    m.setPaintingPrice(QStringLiteral("7"));
    m.chooseCustomer(QStringLiteral("rated"));
    EXPECT_EQ(m.form().pricing.paintingPrice, QStringLiteral("7"));
    m.chooseCustomer(QStringLiteral("nobody"));
    EXPECT_EQ(m.form().pricing.customerId, QStringLiteral("rated"));
}

TEST(NewOrderForm, switchingAPricingModeEmptiesItsPriceAndRelabelsIt) {
    NewOrderFormModel m(start());
    m.setPaintingPrice(QStringLiteral("40"));
    m.setPaintingMode(core::BillingMode::perItem);
    EXPECT_TRUE(m.form().pricing.paintingPrice.isEmpty());
    EXPECT_EQ(m.paintingPriceTexts().label, QStringLiteral("Cena malowania za sztukę *"));
    EXPECT_EQ(m.paintingPriceTexts().unit, QStringLiteral("zł/szt."));
    m.setPaintingPrice(QStringLiteral("15"));
    m.setPaintingMode(core::BillingMode::perItem);
    EXPECT_EQ(m.form().pricing.paintingPrice, QStringLiteral("15"));
    m.setPaintingMode(core::BillingMode::perM2);
    EXPECT_TRUE(m.form().pricing.paintingPrice.isEmpty());
    EXPECT_EQ(m.paintingPriceTexts().hint,
              QStringLiteral("Cena zostanie pomnożona przez łączną powierzchnię."));

    m.setPrimer(true);
    m.setPrimerPrice(QStringLiteral("5"));
    m.setPrimerMode(core::BillingMode::perItem);
    EXPECT_TRUE(m.form().pricing.primerPrice.isEmpty());
    EXPECT_EQ(m.primerPriceTexts().label, QStringLiteral("Cena podkładu za sztukę *"));
}

TEST(NewOrderForm, aTopCoatReplacesTheColourAndAssigningLaterKeepsIt) {
    NewOrderFormModel m(start());
    m.chooseTopCoat(std::nullopt);
    EXPECT_TRUE(m.showsColourField());
    m.setColour(QStringLiteral("grafit"));
    m.chooseTopCoat(QStringLiteral("top2"));
    EXPECT_EQ(m.form().colour, QStringLiteral("RAL 3000"));
    EXPECT_FALSE(m.showsColourField());
    m.chooseTopCoat(std::nullopt);
    EXPECT_TRUE(m.showsColourField());
    EXPECT_EQ(m.form().colour, QStringLiteral("RAL 3000"));
    // A primer is no top coat.
    m.chooseTopCoat(QStringLiteral("primer"));
    EXPECT_FALSE(m.form().pricing.topCoatPowderId);
}

TEST(NewOrderForm, fieldMessagesAppearOnlyAfterTheFirstSubmit) {
    NewOrderFormModel m(start());
    m.setQuantity(QStringLiteral("0"));
    EXPECT_FALSE(m.itemNameMessage());
    EXPECT_FALSE(m.quantityMessage());
    EXPECT_FALSE(m.areaMessage());
    m.markSubmitted();
    EXPECT_EQ(m.itemNameMessage(), QStringLiteral("Podaj nazwę elementu"));
    EXPECT_EQ(m.quantityMessage(), QStringLiteral("Minimum 1"));
    EXPECT_EQ(m.areaMessage(), QStringLiteral("Podaj powierzchnię"));
    m.setItemName(QStringLiteral("  Brama "));
    m.setQuantity(QStringLiteral("2"));
    m.setArea(QStringLiteral("1,5"));
    EXPECT_FALSE(m.itemNameMessage());
    EXPECT_FALSE(m.quantityMessage());
    EXPECT_FALSE(m.areaMessage());
}

TEST(NewOrderForm, theLivePriceFollowsTheTypedValuesAndTheVatSwitch) {
    NewOrderFormModel m(start());
    m.setArea(QStringLiteral("2,5"));
    m.setPaintingPrice(QStringLiteral("40"));
    m.setSandblasting(true);
    m.setSandblastingMode(core::BillingMode::perHour);
    m.setSandblastingRate(QStringLiteral("100"));
    m.setSandblastingHours(QStringLiteral("0,5"));
    // 2.5 × 40 + 0.5 × 100 = 150 net.
    EXPECT_EQ(m.priceSummary(),
              QStringLiteral("Netto: 150.00 zł  •  VAT: 34.50 zł\nBrutto: 184.50 zł"));
    EXPECT_EQ(m.vatSubtitle(), QStringLiteral("Do ceny netto zostanie doliczony VAT"));
    m.setAddVat(false);
    EXPECT_EQ(m.priceSummary(), QStringLiteral("Cena netto: 150.00 zł"));
    EXPECT_EQ(m.vatSubtitle(), QStringLiteral("Cena bez VAT"));

    // A switched-off service keeps its values but adds nothing; a primer per piece counts pieces.
    m.setSandblasting(false);
    m.setQuantity(QStringLiteral("3"));
    m.setPrimer(true);
    m.setPrimerMode(core::BillingMode::perItem);
    m.setPrimerPrice(QStringLiteral("2"));
    EXPECT_EQ(m.priceSummary(), QStringLiteral("Cena netto: 106.00 zł"));
    EXPECT_EQ(m.primerPriceTexts().hint, QStringLiteral("Podkład razem: 6.00 zł"));
    EXPECT_EQ(m.form().pricing.sandblastingHours, QStringLiteral("0,5"));
}

TEST(NewOrderForm, plannedUseAndPaintCheckFollowTheArea) {
    NewOrderFormModel m(start());
    m.setArea(QStringLiteral("10"));
    EXPECT_EQ(m.topCoatLine(), QStringLiteral("Planowane zużycie: 2.500 kg (0.250 kg/m²)"));
    EXPECT_EQ(m.primerLine(), QStringLiteral("Planowane zużycie podkładu: 2.500 kg"));
    EXPECT_EQ(m.primerNote(), std::nullopt);
    EXPECT_TRUE(m.paintShortages().isEmpty());
    m.setArea(QStringLiteral("50"));  // 12.5 kg against 10 kg in stock
    ASSERT_EQ(m.paintShortages().size(), 1);
    EXPECT_EQ(paintShortageText(m.paintShortages().front()),
              QStringLiteral("Farba nawierzchniowa • RAL 9005 • Proszek top: potrzeba 12.500 kg, "
                             "w magazynie 10.000 kg."));
    // The primer is checked only while it is on.
    m.setArea(QStringLiteral("1"));
    m.choosePrimerPowder(std::nullopt);
    EXPECT_TRUE(m.paintShortages().isEmpty());
    m.setPrimer(true);
    ASSERT_EQ(m.paintShortages().size(), 1);
    EXPECT_EQ(m.paintShortages().front().slot, PaintSlot::primer);

    NewOrderStart empty = start();
    empty.powders.clear();
    const NewOrderFormModel none(empty);
    EXPECT_EQ(none.topCoatLine(), QStringLiteral("Farbę możesz przypisać po przyjęciu zlecenia."));
    EXPECT_EQ(none.primerNote(), QStringLiteral("Podkład możesz przypisać po przyjęciu zlecenia."));
    EXPECT_EQ(none.showsColourField(), true);
}

TEST(NewOrderForm, theCalculatorsAreaIsWrittenWithThreeDecimals) {
    NewOrderFormModel m(start());
    m.setAreaFromCalculator(11.36575);
    EXPECT_EQ(m.form().area, QStringLiteral("11.366"));
}

TEST(NewOrderForm, dueDatePicksCountFromThePresentAndTheLineNamesTheDays) {
    NewOrderFormModel m(start());
    const QDate today = kNow.date();
    const QDateTime later = kNow.addSecs(3600);
    struct Case {
        int days;
        const char* line;
    };
    const Case cases[] = {{1, "11.03.2026 • Termin jutro"},
                          {3, "13.03.2026 • Termin za 3 dni"},
                          {7, "17.03.2026 • Termin za 7 dni"},
                          {14, "24.03.2026 • Termin za 14 dni"}};
    ASSERT_EQ(std::size(cases), kDueQuickPickDays.size());
    for (std::size_t i = 0; i < kDueQuickPickDays.size(); ++i) {
        EXPECT_EQ(dueQuickPickLabel(kDueQuickPickDays[i]),
                  cases[i].days == 1 ? QStringLiteral("+1 dzień")
                                     : QStringLiteral("+%1 dni").arg(cases[i].days));
        m.pickDueInDays(kDueQuickPickDays[i], later);
        EXPECT_EQ(m.dueAt(), later.addDays(cases[i].days));
        EXPECT_EQ(m.dueDateLine(today), QString::fromUtf8(cases[i].line));
    }
    m.setDueDay(today.addDays(-1));
    EXPECT_EQ(m.dueDateLine(today), QStringLiteral("09.03.2026 • Po terminie o 1 dzień"));
    EXPECT_EQ(m.dueAt().time(), later.time());
    EXPECT_EQ(m.formToSave().pricing.dueAt, m.dueAt());
}

TEST(NewOrderForm, theDueDatePickerRunsFromTodayFor730DaysAndOpensInside) {
    const QDate today(2026, 3, 10);
    const DayRange past = newOrderDueDateRange(QDateTime(QDate(2026, 1, 1), QTime(8, 0)), today);
    EXPECT_EQ(past.first, today);
    EXPECT_EQ(past.last, today.addDays(730));
    EXPECT_EQ(past.initial, today);
    EXPECT_EQ(newOrderDueDateRange(QDateTime(QDate(2030, 1, 1), QTime(8, 0)), today).initial,
              today.addDays(730));
    EXPECT_EQ(newOrderDueDateRange(QDateTime(QDate(2026, 3, 20), QTime(8, 0)), today).initial,
              QDate(2026, 3, 20));
}

class NewOrderOpeningTest : public test::TempDirTest {};

TEST_F(NewOrderOpeningTest, needsACustomerAndForADraftTheRightAndAListedCustomer) {
    ManualClock clock(kNow);
    core::AppState state(path(QStringLiteral("data.json")), clock);
    state.change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canEditOrders = false;
    });
    struct Case {
        const char* name;
        bool customers;
        bool draft;
        bool mayEdit;
        std::optional<QString> customerId;
        bool opens;
        const char* message;
    };
    const Case cases[] = {
        {"no customers", false, false, true, std::nullopt, false, kAddCustomerFirst},
        {"a draft without the right", true, true, false, QStringLiteral("plain"), false, nullptr},
        {"a draft's customer not listed", true, true, true, QStringLiteral("gone"), false,
         kDraftNeedsCustomer},
        {"a draft without a customer", true, true, true, std::nullopt, false, kDraftNeedsCustomer},
        {"a draft's listed customer", true, true, true, QStringLiteral("plain"), true, nullptr},
        {"no draft, any customer", true, false, false, QStringLiteral("gone"), true, nullptr},
    };
    for (const Case& c : cases) {
        state.change([&](core::AppData& d) {
            d.customers = c.customers ? core::RecordList<core::Customer>{customer("plain", 0.0)}
                                      : core::RecordList<core::Customer>{};
            d.member.canEditOrders = c.mayEdit;
        });
        const NewOrderOpening opening = checkNewOrderOpening(state, c.draft, c.customerId);
        EXPECT_EQ(opening.opens, c.opens) << c.name;
        EXPECT_EQ(opening.message,
                  c.message ? std::optional<QString>(QString::fromUtf8(c.message)) : std::nullopt)
            << c.name;
    }
}

}  // namespace
}  // namespace korvina::orders
