// The entry dialogs driven offscreen: the code dialog's keyboard reader and pictures, and the
// surface-area calculator's live result.
#include "app/core/app_state.h"
#include "app/core/ral_colors.h"
#include "app/orders/area_calculator_dialog.h"
#include "app/orders/new_order_dialog.h"
#include "app/orders/order_card.h"
#include "app/orders/order_code_dialog.h"
#include "app/orders/order_edit_dialog.h"
#include "app/orders/order_entry_section.h"
#include "app/orders/order_label_dialog.h"
#include "app/orders/order_list_model.h"
#include "app/orders/order_qr.h"
#include "app/orders/orders_screen.h"
#include "app/orders/own_production_dialog.h"
#include "app/platform/clock.h"
#include "app/platform/qr_code.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/ral_picker.h"
#include "app/ui/wheel_guard.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace korvina::orders {
namespace {

TEST(CodeDialog, aReaderThatSendsEnterTwiceClosesTheDialogOnce) {
    test::FakePlatform platform;
    OrderCodeDialog dialog(platform.registry, CodeDialogMode::order);
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("code"));
    ASSERT_NE(field, nullptr);
    // Enter in an empty field must neither close the dialog nor submit an empty code.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0);
    // The blanks around the code are removed, but its small letters are handed on as typed.
    QTest::keyClicks(field, QStringLiteral("  zl/2026/0007 "));
    QTest::keyClick(field, Qt::Key_Return);
    // Some readers end a code with two Enter keys. The second arrives when the dialog has already
    // finished and must not emit finished() again.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.code(), QStringLiteral("zl/2026/0007"));
}

TEST(CodeDialog, aPictureOfALabelIsSubmittedAndOneWithoutACodeIsSaidSo) {
    QTemporaryDir dir;
    // The payload is built from two UUIDs by the program's own function, so the picture holds the
    // same kind of code as a printed label.
    const QString payload =
        buildOrderQrPayload(QStringLiteral("5a0e8f2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b"),
                            QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"));
    const QString label = dir.filePath(QStringLiteral("label.png"));
    ASSERT_TRUE(renderQrImage(encodeQrCode(payload), 300, 30).save(label));
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    // A plain white picture loads without trouble but holds no code, which separates "nothing
    // found" from "file cannot be read".
    QImage white(120, 120, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(blank));

    test::FakePlatform platform;
    // The fake file dialog hands out its answers in this order, one for each click: first the
    // blank picture, then the label.
    platform.fileDialogs->answers = {blank, label};
    OrderCodeDialog dialog(platform.registry, CodeDialogMode::order);
    dialog.show();
    auto* picture = dialog.findChild<QPushButton*>(QStringLiteral("codePicture"));
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton);
    // The picture's result may come after the click returns, so the test runs the event loop until
    // a message appears, for five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.message().isEmpty(); }, 5000));
    EXPECT_EQ(dialog.message(), QString::fromUtf8(kNoCodeInPicture));
    // A picture without a code leaves the dialog open and without a result, so the user can pick
    // another one.
    EXPECT_FALSE(dialog.code());
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.code().has_value(); }, 5000));
    EXPECT_EQ(dialog.code(), payload);
}

TEST(AreaCalculatorDialog, typedDimensionsGiveTheResultAndOnlyAPositiveOneCanBeUsed) {
    AreaCalculatorDialog dialog;
    dialog.show();
    auto* use = dialog.findChild<QPushButton*>(QStringLiteral("useResult"));
    auto* result = dialog.findChild<QLabel*>(QStringLiteral("result"));
    auto* length = dialog.findChild<QLineEdit*>(QStringLiteral("length"));
    auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("width"));
    ASSERT_TRUE(use && result && length && width);
    // With no dimensions typed there is no positive area, so there is nothing to take over yet.
    EXPECT_FALSE(use->isEnabled());
    QTest::keyClicks(length, QStringLiteral("1000"));
    QTest::keyClicks(width, QStringLiteral("500"));
    // The dimensions are in millimetres: 1 m by 0.5 m is 0.5 m², and counting both sides gives
    // 1.000 m².
    EXPECT_EQ(result->text(), QStringLiteral("Łączna powierzchnia: 1.000 m²"));
    EXPECT_TRUE(use->isEnabled());
    // The added letter turns the width into "500x", which is no number, and the button goes off at
    // once. The Backspace restores 500 for the steps that follow.
    QTest::keyClicks(width, QStringLiteral("x"));
    EXPECT_FALSE(use->isEnabled());
    QTest::keyClick(width, Qt::Key_Backspace);

    // Another shape keeps the dimensions; the pipe has no width, so 0 until a diameter comes.
    auto* shape = dialog.findChild<QComboBox*>(QStringLiteral("shape"));
    ASSERT_NE(shape, nullptr);
    shape->setCurrentIndex(shape->findData(QStringLiteral("pipe")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    emit shape->activated(shape->currentIndex());
    // isVisibleTo() tells whether the field itself was hidden for this shape, whatever the state
    // of the window around it.
    EXPECT_FALSE(width->isVisibleTo(&dialog));
    EXPECT_FALSE(use->isEnabled());
    // The diameter is typed with a decimal comma, which has to be read as 60.3 mm.
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("diameter")),
                     QStringLiteral("60,3"));
    // The length typed for the first shape is still there and is used for the pipe.
    EXPECT_EQ(dialog.form().dimensions[0], QStringLiteral("1000"));
    EXPECT_TRUE(use->isEnabled());
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A pipe's surface is π times diameter times length: 3.14159 × 0.0603 m × 1 m, about 0.1894
    // m². Only the outside is counted, and no rounding to three places is applied to the value.
    EXPECT_NEAR(dialog.form().resultM2(), 3.14159265 * 0.0603 * 1.0, 1e-6);
}

TEST(AreaCalculatorDialog, aScreenReplacedWhileTheDialogRunsReadsAsCancelled) {
    auto* screen = new QWidget;
    screen->show();
    // The timer can fire only once waitFor() runs the event loop, so the screen goes away while
    // the dialog is open. The screen deletes itself and must not be touched after this test's
    // call.
    QTimer::singleShot(0, screen, [screen] { screen->deleteLater(); });
    // The caller gets the same empty answer as from a cancelled dialog, and the wait must end
    // instead of hanging on a dialog that died with its parent.
    EXPECT_EQ(test::waitFor(openAreaCalculator(screen)), std::nullopt);
}

TEST(RalPickerPage, typedDigitsFilterTheColoursAndATappedRowIsTheResult) {
    ui::RalPickerPage page;
    page.show();
    auto* query = page.findChild<QLineEdit*>(QStringLiteral("ralQuery"));
    auto* list = page.findChild<QListWidget*>(QStringLiteral("ralResults"));
    ASSERT_TRUE(query && list);
    // An empty query lists the whole colour table.
    EXPECT_EQ(list->count(), 212);
    // The query may carry the "RAL" prefix, and the beginning of a number is enough: 38 colours
    // have a number that starts with 70.
    QTest::keyClicks(query, QStringLiteral("RAL 70"));
    ASSERT_EQ(list->count(), 38);
    // Item rectangles are in the coordinates of the list's viewport, so the click has to go there
    // and not to the list widget. Row 1 is the second match, RAL 7001.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(page.chosen(), QStringLiteral("RAL 7001"));

    ui::RalPickerPage back;
    back.show();
    // Leaving by the back button must give no colour at all, so the caller keeps the one it had.
    QTest::mouseClick(back.findChild<QPushButton*>(QStringLiteral("ralBack")), Qt::LeftButton);
    EXPECT_EQ(back.result(), QDialog::Rejected);
    EXPECT_FALSE(back.chosen());
}

// A shop's state on a manual clock, the member an owner unless a test says otherwise.
class ShopStateTest : public test::TempDirTest {
protected:
    // Can be called again in the middle of a test to change the state. The extra change runs last
    // and may override the values set here, but the role goes back to owner on each call, so a
    // test that needs a worker has to set it every time.
    void shop(const std::function<void(core::AppData&)>& more = {}) {
        state.change([&](core::AppData& d) {
            d.company.companyId = QStringLiteral("company-1");
            d.syncedUserId = QStringLiteral("u1");
            d.member.memberRole = core::MemberRole::Owner;
            if (more) more(d);
        });
    }

    // Declared before the state because members are built in this order and the state is given the
    // clock in its constructor.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    core::AppState state{path(QStringLiteral("data.json")), clock};
};
class OwnProductionDialogTest : public ShopStateTest {};
class OrderSectionTest : public ShopStateTest {};

TEST_F(OwnProductionDialogTest, anIncompleteEntryIsRefusedAndAFilledOneStored) {
    core::Powder top;
    top.id = QStringLiteral("top");
    top.name = QStringLiteral("Interpon");
    top.ralColor = QStringLiteral("RAL 7016");
    shop([&](core::AppData& d) { d.powders = {top}; });
    OwnProductionDialog dialog(state);
    // The dialog is filled only through its widgets, as a user would do it, so the path from typed
    // text to the stored form is covered too.
    dialog.show();
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("add"));
    // Nothing has been entered yet, so the click must end in a message and start no save.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(dialog.message(), QString::fromUtf8(kOwnProductionIncomplete));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("product")),
                     QStringLiteral("Regal"));
    // The decimal comma has to be accepted here as well.
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("area")), QStringLiteral("2,5"));
    QTest::mouseClick(add, Qt::LeftButton);
    // The save goes on after the click, and the form's saving flag drops when it is over, whether
    // it worked or not. That is why the order is checked separately, with the message as the
    // explanation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.form().saving; }, 5000));
    ASSERT_TRUE(dialog.savedOrder()) << dialog.message().toStdString();
    // The internal mark is what tells own production from a client's order.
    EXPECT_TRUE(dialog.savedOrder()->isInternal);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.data().orders.size(), 1);
}

// Enter in a text field of the entry forms opens no picker and saves nothing: any window that
// pops up is closed and counted.
TEST_F(OwnProductionDialogTest, enterInATextFieldPressesNoButton) {
    shop();
    // Both dialogs stand on the same state, so one check at the end covers an order saved by
    // either of them.
    NewOrderDialog order(state, newOrderStartFor(state, std::nullopt, std::nullopt));
    OwnProductionDialog own(state);
    const struct {
        QDialog* dialog;
        const char* field;
    } cases[] = {{&order, "itemName"}, {&own, "product"}};
    for (const auto& c : cases) {
        c.dialog->show();
        // Declared before the timer, whose handler refers to it, so the timer is destroyed first
        // at the end of each round.
        int popped = 0;
        QTimer guard;
        // A picker opened by Enter would run its own event loop inside keyClick() and block the
        // test. The timer still fires in that loop, closes the window and counts it.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != c.dialog) {
                ++popped;
                w->close();
            }
        });
        guard.start(10);
        auto* field = c.dialog->findChild<QLineEdit*>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(popped, 0) << c.field;
        // The dialog has to stay open too, since Enter could also have pressed a button that
        // accepts or rejects it.
        EXPECT_TRUE(c.dialog->isVisible()) << c.field;
    }
    EXPECT_TRUE(state.data().orders.isEmpty());
}

// The add buttons of both order sections follow the member's rights as they change, not only
// as they were when the section was built.
TEST_F(OrderSectionTest, theAddButtonsFollowTheMembersRights) {
    test::FakePlatform platform;
    // Sets the worker role each time because shop() first makes the member an owner, for whom the
    // single rights would not matter.
    const auto rights = [&](bool editOrders, bool internalProduction) {
        shop([&](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = editOrders;
            d.member.canManageInternalProduction = internalProduction;
        });
    };
    rights(false, false);
    // The sections are built once, while the member has no rights. The same two buttons are
    // checked after each change, so a section that read the rights only when it was built would
    // fail.
    std::unique_ptr<QWidget> clients(
        createOrderEntrySectionScreen(state, platform.registry, false, {}, nullptr));
    std::unique_ptr<QWidget> own(
        createOrderEntrySectionScreen(state, platform.registry, true, {}, nullptr));
    auto* newOrder = clients->findChild<QPushButton*>(QStringLiteral("newOrder"));
    auto* addOwn = own->findChild<QPushButton*>(QStringLiteral("addOwnProduction"));
    ASSERT_TRUE(newOrder && addOwn);
    EXPECT_FALSE(newOrder->isEnabled());
    EXPECT_FALSE(addOwn->isEnabled());

    rights(true, true);
    EXPECT_TRUE(newOrder->isEnabled());
    EXPECT_TRUE(addOwn->isEnabled());

    // The two mixed cases show that each button follows its own right: client orders the edit
    // right, own production the internal production right.
    rights(true, false);
    EXPECT_TRUE(newOrder->isEnabled());
    EXPECT_FALSE(addOwn->isEnabled());

    rights(false, true);
    EXPECT_FALSE(newOrder->isEnabled());
    EXPECT_FALSE(addOwn->isEnabled());
}

// An order whose client is not in the customer list keeps that client when only its price
// is edited; an empty client choice is not a choice.
TEST_F(OrderSectionTest, anEditOfAnOrderWithAnUnlistedClientKeepsTheClient) {
    core::Customer listed;
    listed.id = QStringLiteral("k1");
    listed.name = QStringLiteral("Stal-Mix");
    shop([&](core::AppData& d) { d.customers = {listed}; });
    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    // The customer list holds only k1, so this id finds no entry in the dialog's client choice.
    order.customerId = QStringLiteral("k-not-synced-yet");
    order.paintingPricePerM2 = 20.0;
    OrderEditDialog dialog(state, order);
    auto* price = dialog.findChild<QLineEdit*>(QStringLiteral("paintPrice"));
    ASSERT_NE(price, nullptr);
    // setText() does not emit textEdited(), which stands for typing by the user, so the signal is
    // emitted to let the form take the new price.
    price->setText(QStringLiteral("25"));
    emit price->textEdited(price->text());
    // If the form took the client from the choice widget on every edit, the missing entry would
    // replace the id with an empty one and the order would lose its client.
    EXPECT_EQ(dialog.form().customerId, QStringLiteral("k-not-synced-yet"));
    EXPECT_EQ(dialog.form().paintingPrice, QStringLiteral("25"));
}

// A member without the price right sees no price, rate, VAT or live price in the new-order and
// edit dialogs; the hours of an hourly service stay; the owner sees every price field.
TEST_F(OrderSectionTest, thePriceFieldsShowOnlyToAMemberWhoMaySeePrices) {
    core::Customer listed;
    listed.id = QStringLiteral("k1");
    listed.name = QStringLiteral("Stal-Mix");
    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.customerId = listed.id;
    order.paintingPricePerM2 = 20.0;
    order.requiresSandblasting = true;
    // Sandblasting is billed by the hour so that the edit dialog has both a rate field, which is a
    // price, and an hours field, which is not.
    order.sandblastingBillingMode = QStringLiteral("hour");
    order.sandblastingHourlyRate = 90.0;
    order.sandblastingHours = 2.0;
    // A widget that is not found counts as not shown. A renamed field therefore passes the round
    // without the right but fails the one with it, which is why both rounds are needed.
    const auto shown = [](QWidget& dialog, const char* name) {
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        return w != nullptr && w->isVisibleTo(&dialog);
    };
    for (const bool prices : {false, true}) {
        SCOPED_TRACE(prices ? "may see prices" : "may not see prices");
        shop([&](core::AppData& d) {
            d.customers = {listed};
            // The member is a worker in both rounds and may edit orders in both, so the price
            // right is the only thing that differs.
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = true;
            d.member.canViewPrices = prices;
        });
        NewOrderDialog created(state, newOrderStartFor(state, std::nullopt, std::nullopt));
        created.show();
        EXPECT_EQ(shown(created, "paintingPrice"), prices);
        EXPECT_EQ(shown(created, "addVat"), prices);
        EXPECT_EQ(shown(created, "priceSummary"), prices);
        OrderEditDialog edited(state, order);
        edited.show();
        EXPECT_EQ(shown(edited, "paintPrice"), prices);
        EXPECT_EQ(shown(edited, "sandRate"), prices);
        EXPECT_EQ(shown(edited, "vatSwitch"), prices);
        // The hours are work data and not a price, so a member without the price right must still
        // be able to see them.
        EXPECT_TRUE(shown(edited, "sandHours"));
        // The form itself also knows that the prices are hidden, apart from which widgets are
        // shown.
        EXPECT_EQ(edited.form().pricesHidden, !prices);
    }
}

// The empty list is the shared card with the mode's icon and a text true for the shop: advice
// to add a customer first only while it has none. "Skanuj QR", "Terminy i odbiory" and
// "Nowe zlecenie" stand in one row in that order. Orders show their colour as a swatch, on
// the card and in the "Kolor" filter's entries.
TEST_F(OrderSectionTest, theListsEmptyStateActionRowAndColourSwatches) {
    test::FakePlatform platform;
    shop();
    std::unique_ptr<QWidget> section(
        createOrderEntrySectionScreen(state, platform.registry, false, {}, nullptr));
    // The window is made wide and shown, because the positions compared below exist only after the
    // layout has run.
    section->resize(1200, 800);
    section->show();
    auto* empty = section->findChild<ui::EmptyStateCard*>(QStringLiteral("emptyList"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_NE(empty->findChild<QLabel*>(QStringLiteral("emptyStateIcon")), nullptr);
    // The shop has no customers yet, so the card shows the list's default text.
    EXPECT_EQ(empty->message(), orderListTexts(false).emptyList);

    core::Customer customer;
    customer.id = QStringLiteral("k1");
    customer.name = QStringLiteral("Stal-Mix");
    shop([&](core::AppData& d) { d.customers = {customer}; });
    // The same card changes its text when the first customer appears. It is not looked up again,
    // so it has to follow the state in place.
    EXPECT_EQ(empty->message(), QString::fromUtf8(kNoOrdersYet));

    auto* scan = section->findChild<QPushButton*>(QStringLiteral("scanOrderCode"));
    auto* attention = section->findChild<QPushButton*>(QStringLiteral("attentionButton"));
    auto* add = section->findChild<QPushButton*>(QStringLiteral("newOrder"));
    ASSERT_TRUE(scan && attention && add);
    // x() and y() are relative to the parent widget, so the positions can be compared only if the
    // three buttons share one.
    EXPECT_EQ(scan->parentWidget(), attention->parentWidget());
    EXPECT_EQ(add->parentWidget(), attention->parentWidget());
    EXPECT_TRUE(attention->isVisible());
    EXPECT_LT(scan->x(), attention->x());
    EXPECT_LT(attention->x(), add->x());
    EXPECT_EQ(scan->y(), attention->y());

    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.customerId = customer.id;
    order.itemName = QStringLiteral("Brama");
    order.ralColor = QStringLiteral("RAL 3020");
    order.receivedAt = clock.now();
    shop([&](core::AppData& d) {
        d.customers = {customer};
        d.orders = {order};
    });
    // Lets the list finish its update before the card and the filter are examined.
    QCoreApplication::processEvents();
    EXPECT_FALSE(empty->isVisible());
    ASSERT_NE(section->findChild<ui::ColourSwatch*>(QStringLiteral("colourSwatch")), nullptr);
    auto* colours = section->findChild<QComboBox*>(QStringLiteral("colourFilter"));
    ASSERT_NE(colours, nullptr);
    // One order with one colour adds a single entry after the one that is already there.
    ASSERT_EQ(colours->count(), 2);
    EXPECT_EQ(colours->itemText(1), QStringLiteral("RAL 3020"));
    const QImage icon = colours->itemIcon(1).pixmap(colours->iconSize()).toImage();
    ASSERT_FALSE(icon.isNull());
    // The centre of the icon is compared because its edge may hold a border or blended pixels.
    // rgb() leaves the transparency out of the comparison.
    const QPoint middle(icon.width() / 2, icon.height() / 2);
    EXPECT_EQ(icon.pixelColor(middle).rgb(),
              QColor::fromRgba(*core::ralColorOf(QStringLiteral("RAL 3020"))).rgb());
}

// "Przyjmij" with a required field left empty brings that field into view and gives it focus,
// however far down the form it is.
TEST_F(OrderSectionTest, aMissingValueScrollsToItsField) {
    core::Customer plain;
    plain.id = QStringLiteral("k1");
    plain.name = QStringLiteral("Stal-Mix");
    shop([&](core::AppData& d) { d.customers = {plain}; });
    NewOrderDialog dialog(state, newOrderStartFor(state, std::nullopt, std::nullopt));
    // The window is kept much smaller than the form, so that a field can be out of view at all.
    dialog.resize(480, 360);
    dialog.show();
    // A widget has focus only in the active window, so without this the focus check below could
    // fail offscreen.
    QApplication::setActiveWindow(&dialog);
    auto* scroll = dialog.findChild<QScrollArea*>();
    auto* item = dialog.findChild<QLineEdit*>(QStringLiteral("itemName"));
    auto* area = dialog.findChild<QLineEdit*>(QStringLiteral("area"));
    auto* price = dialog.findChild<QLineEdit*>(QStringLiteral("paintingPrice"));
    ASSERT_TRUE(scroll && item && area && price);
    // Counts a field as visible only when its whole rectangle lies inside the scroll area's
    // viewport, so one that is half cut off does not pass.
    const auto inView = [scroll](QWidget* w) {
        const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // The item name and the area are filled in so that the price is the first required value still
    // missing. The signals are emitted by hand because setText() does not count as typing.
    item->setText(QStringLiteral("Brama"));
    emit item->textEdited(item->text());
    area->setText(QStringLiteral("2"));
    emit area->textEdited(area->text());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Checks the starting point: if the price were in view already, the test would pass without
    // any scrolling.
    ASSERT_FALSE(inView(price));
    dialog.submit();
    EXPECT_EQ(dialog.message(), QStringLiteral("Podaj cenę malowania za 1 m²."));
    EXPECT_TRUE(inView(price));
    EXPECT_TRUE(price->hasFocus());

    // Now both the name and the price are missing. The view has to go to the name, so the fields
    // are checked from the top of the form down.
    item->clear();
    emit item->textEdited(QString());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    dialog.submit();
    EXPECT_TRUE(inView(item));
}

// The order list goes over to the new day at midnight by itself: an order due tomorrow is
// listed under "Dziś" and its card says so once the clock passes midnight.
TEST_F(OrderSectionTest, theOrderListGoesOverToTheNewDayAtMidnight) {
    // One minute before midnight, with the order due at noon on the next day: "tomorrow" now and
    // "today" two minutes later.
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59)));
    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.receivedAt = clock.now();
    order.dueAt = QDateTime(QDate(2026, 3, 11), QTime(12, 0));
    shop([&](core::AppData& d) { d.orders = {order}; });
    test::FakePlatform platform;
    OrdersScreen screen(state, platform.registry, false);
    const auto dueLine = [&] {
        // Replaced cards and labels are removed by deleteLater(), and findChild() would still find
        // them until then. Their deletion is forced here so that the text read is the current one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old lines
        const QList<OrderCard*> cards = screen.cards();
        // With any number of cards other than one the result is an empty text, which fails the
        // comparison instead of reading some other card.
        auto* line = cards.size() == 1
                         ? cards.front()->findChild<QLabel*>(QStringLiteral("dueLine"))
                         : nullptr;
        return line ? line->text() : QString();
    };
    EXPECT_EQ(dueLine(), QStringLiteral("Termin jutro • 11.03.2026"));
    screen.findChild<QPushButton*>(QStringLiteral("dateChip1"))->click();  // "Dziś"
    // The order is due tomorrow, so the filter for today leaves nothing.
    EXPECT_EQ(screen.model().matchingCount(), 0);

    // The clock goes to 00:01 on 11 March. The test touches neither the state nor the filter, so
    // the new day has to reach the list from the clock alone.
    clock.advance(std::chrono::minutes(2));
    EXPECT_EQ(screen.model().matchingCount(), 1);
    EXPECT_EQ(dueLine(), QStringLiteral("Termin dzisiaj • 11.03.2026"));
}

// Turning the wheel over a card's stage drop-down while scrolling the list scrolls the list and
// leaves the stage alone; once the drop-down has focus the wheel is its own again.
TEST_F(OrderSectionTest, theWheelOverAStageDropDownScrollsTheListInsteadOfChangingTheStage) {
    // The guard is installed on the application, so it sees wheel events before any drop-down gets
    // them.
    ui::installWheelGuard(*qApp);
    core::RecordList<core::Order> orders;
    // Six cards do not fit into the window height of 500 set below, so the list has something to
    // scroll.
    for (int i = 1; i <= 6; ++i) {
        core::Order order;
        order.id = QStringLiteral("o%1").arg(i);
        // The number is padded to four digits with zeros, so 1 becomes ZL/2026/0001.
        order.number = QStringLiteral("ZL/2026/%1").arg(i, 4, 10, QLatin1Char('0'));
        order.receivedAt = clock.now();
        orders.append(order);
    }
    shop([&](core::AppData& d) { d.orders = orders; });
    test::FakePlatform platform;
    std::unique_ptr<QWidget> section(
        createOrderEntrySectionScreen(state, platform.registry, false, {}, nullptr));
    section->resize(1100, 500);
    section->show();
    QCoreApplication::processEvents();
    // The section may be the scroll area itself or contain one, and both cases are handled.
    auto* area = qobject_cast<QScrollArea*>(section.get());
    if (!area) area = section->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    auto* stage = section->findChild<QComboBox*>(QStringLiteral("stageChoice"));
    ASSERT_NE(stage, nullptr);
    OrderCard* card = nullptr;
    // Climbs from the drop-down through its parents to the card it stands on, since the card is
    // what reports a chosen stage.
    for (QWidget* w = stage; w && !card; w = w->parentWidget()) card = qobject_cast<OrderCard*>(w);
    ASSERT_NE(card, nullptr);
    QSignalSpy chosen(card, &OrderCard::stageChosen);
    // With the wheel focus policy the first turn over the drop-down would give it focus, and the
    // next one would change the stage.
    EXPECT_NE(stage->focusPolicy(), Qt::WheelFocus);

    const auto turn = [&] {
        const QPointF at(stage->width() / 2.0, stage->height() / 2.0);
        // -120 is one notch of the wheel towards the user. The event is sent straight to the
        // drop-down, so the list can move only if it is passed on.
        QWheelEvent wheel(at, stage->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(stage, &wheel);
    };
    turn();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    // A changed stage would be written as an order change, so the queue must stay empty as well.
    EXPECT_TRUE(state.data().pendingOperations.empty());

    stage->setFocus();
    // Focus may arrive only after some events have been processed, so the test waits for it before
    // asking the guard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->hasFocus(); }, 2000));
    // The guard's own decision is asked for instead of turning the wheel again, which would change
    // the stage.
    EXPECT_FALSE(ui::wheelPassesOver(*stage));
}

TEST(OrderLabelDialog, sharesThePngAndShowsTheFailureOfALabelThatCannotBeBuilt) {
    test::FakePlatform platform;
    core::Order order;
    order.id = QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    order.number = QStringLiteral("ZL/2026/0003");
    const QString company = QStringLiteral("5a0e8f2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b");
    OrderLabelDialog dialog(platform.registry, order, company);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("labelPng")), Qt::LeftButton);
    // The picture is made and shared after the click returns. The dialog is busy for that time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busy(); }, 5000));
    ASSERT_EQ(platform.share->sharedFiles.size(), 1);
    EXPECT_TRUE(platform.share->sharedFiles.front().front().endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(dialog.errorText().isEmpty());

    // The order differs from the first one only in its id, which is not a UUID. That alone makes
    // the label impossible to build, as for an order that has only a local id.
    order.id = QStringLiteral("local-1");
    OrderLabelDialog broken(platform.registry, order, company);
    broken.show();
    auto* print = broken.findChild<QPushButton*>(QStringLiteral("labelPrint"));
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !broken.busy(); }, 5000));
    EXPECT_EQ(broken.errorText(), QString::fromUtf8(kOrderLabelFailed));
    // The button comes back after the failure, so the user can try again, and nothing may have
    // reached the printer.
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(platform.printer->printed.isEmpty());
}

}  // namespace
}  // namespace korvina::orders
