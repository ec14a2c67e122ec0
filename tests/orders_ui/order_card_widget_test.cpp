// The order list's cards on screen (offscreen), writing to the local backend.
#include "tests/support/orders_backend_fixture.h"

#include "tests/support/fake_platform.h"

#include "app/core/offline_queue.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_backend.h"
#include "app/orders/order_card.h"
#include "app/orders/order_detail_dialog.h"
#include "app/orders/order_detail_model.h"
#include "app/orders/order_edit_dialog.h"
#include "app/orders/order_photos.h"
#include "app/orders/photo_gallery.h"
#include "app/ui/plain_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include "app/orders/orders_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

namespace korvina::orders {
namespace {

// Runs the event loop until `done` holds (at most 20 s); says whether it did.
template <typename Pred>
bool waitUntil(Pred done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

template <typename T>
T* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

class OrderCardWidget : public OrdersBackendTest {
protected:
    test::FakePlatform platform;

    // The client orders screen, shown wide in `window`.
    OrdersScreen* showOrders(QWidget& window) {
        window.resize(1100, 800);
        auto* screen = new OrdersScreen(*state, platform.registry, false, &window);
        screen->resize(1100, 800);
        window.show();
        return screen;
    }
    // A worker who may edit orders and see prices (only the owner's payment first looks for an
    // issued invoice).
    void signInAsWorkerWithPrices() {
        state->change([](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = true;
            d.member.canViewPrices = true;
        });
    }
    // Lets the cover loads the cards started end, so that none is left running past the test.
    bool coversLoaded(const QStringList& orderIds) {
        return waitUntil([&] {
            return std::all_of(orderIds.begin(), orderIds.end(), [this](const QString& id) {
                return orderPhotoCovers(*state).hasCoverUrl(id);
            });
        });
    }
    // The element form of the only card of an orders screen shown in `window`, its name typed.
    OrderElementDialog* openElementForm(QWidget& window) {
        OrdersScreen* screen = showOrders(window);
        if (screen->cards().size() != 1) return nullptr;
        emit screen->cards().front()->actionRequested(OrderCardAction::element);
        OrderElementDialog* form = openDialog<OrderElementDialog>();
        if (form)
            form->findChild<QLineEdit*>(QStringLiteral("elementName"))
                ->setText(QStringLiteral("Furtka"));
        return form;
    }
};

TEST_F(OrderCardWidget, aCardChangesTheStageAndRecordsThePayment) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    // The payment goes straight to its dialog.
    signInAsWorkerWithPrices();

    QWidget window;
    OrdersScreen* screen = showOrders(window);
    ASSERT_EQ(screen->cards().size(), 1);
    OrderCard* card = screen->cards().front();
    EXPECT_EQ(card->order().id, order.id);

    auto* stage = card->findChild<QComboBox*>(QStringLiteral("stageChoice"));
    ASSERT_NE(stage, nullptr);
    emit stage->activated(static_cast<int>(core::OrderStatus::collected));

    // Collecting a client order opens its payment.
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderPaymentDialog>() != nullptr; }))
        << window.property("lastOrderMessage").toString().toStdString();
    EXPECT_EQ(base::toQString(backendOrder(order.id).at("status").as_string()),
              QStringLiteral("collected"));
    EXPECT_EQ(stored(order.id).status, core::OrderStatus::collected);
    // The card was kept and shows the new stage.
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards().front(), card);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old controls
    stage = card->findChild<QComboBox*>(QStringLiteral("stageChoice"));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->currentIndex(), static_cast<int>(core::OrderStatus::collected));

    OrderPaymentDialog* payment = openDialog<OrderPaymentDialog>();
    payment->findChild<QLineEdit*>(QStringLiteral("paidField"))->setText(QStringLiteral("30,5"));
    payment->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return stored(order.id).amountPaid > 0.0; }));
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderPaymentDialog>() == nullptr; }));
    const json::object row = backendOrder(order.id);
    EXPECT_DOUBLE_EQ(number(row, "amount_paid"), 30.5);
    EXPECT_EQ(base::toQString(row.at("payment_status").as_string()), QStringLiteral("partial"));
    EXPECT_EQ(stored(order.id).paymentStatus, core::PaymentStatus::Partial);
}

TEST_F(OrderCardWidget, theElementFormAddsAnElementAndStaysOpenOnANegativeArea) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    QWidget window;
    OrderElementDialog* form = openElementForm(window);
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("elementArea"))->setText(QStringLiteral("-1"));
    auto* save = form->findChild<QPushButton*>(QStringLiteral("saveButton"));
    save->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(openDialog<OrderElementDialog>(), form);
    form->findChild<QLineEdit*>(QStringLiteral("elementArea"))->setText(QStringLiteral("2,5"));
    save->click();
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderElementDialog>() == nullptr; }));
    EXPECT_EQ(count("order_items", "order_id", order.id), 2);
    const core::Order stored = this->stored(order.id);
    ASSERT_EQ(stored.items.size(), 2);
    EXPECT_EQ(stored.items.back().name, QStringLiteral("Furtka"));
    EXPECT_DOUBLE_EQ(stored.items.back().areaM2, 2.5);
}

// A double click on "Dodaj" or "Zapisz" while the first save still runs stores the element
// and the correction once, not twice.
TEST_F(OrderCardWidget, aDoubleClickOnSaveStoresTheElementAndTheCorrectionOnce) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    const qsizetype itemsBefore = stored(order.id).items.size();
    QWidget window;
    OrderElementDialog* form = openElementForm(window);
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("elementArea"))->setText(QStringLiteral("2,5"));
    auto* add = form->findChild<QPushButton*>(QStringLiteral("saveButton"));
    add->click();
    add->click();
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderElementDialog>() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); }));
    EXPECT_EQ(stored(order.id).items.size(), itemsBefore + 1);
    EXPECT_EQ(count("order_items", "order_id", order.id), static_cast<int>(itemsBefore) + 1);

    auto* screen = window.findChild<OrdersScreen*>();
    ASSERT_NE(screen, nullptr);
    emit screen->cards().front()->actionRequested(OrderCardAction::quality);
    OrderCorrectionDialog* correction = openDialog<OrderCorrectionDialog>();
    ASSERT_NE(correction, nullptr);
    auto* save = correction->findChild<QPushButton*>(QStringLiteral("saveButton"));
    save->click();
    save->click();
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderCorrectionDialog>() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); }));
    EXPECT_EQ(count("quality_issues", "order_id", order.id), 1);
}

// A worker without the order right who opens an order's detail cannot remove or change its
// elements: each is refused with the reason and nothing changes here or on the backend.
TEST_F(OrderCardWidget, anElementChangeWithoutTheOrderRightIsRefusedWithTheReason) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    const core::Order created = stored(order.id);
    ASSERT_FALSE(created.items.isEmpty());
    const int rowsBefore = count("order_items", "order_id", order.id);
    state->change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canEditOrders = false;
    });
    QWidget window;
    window.resize(1100, 800);
    window.show();
    showOrderDetailSheet(*state, platform.registry, &window, created);
    auto* detail = openDialog<OrderDetailDialog>();
    ASSERT_NE(detail, nullptr);
    auto* menu = detail->findChild<QToolButton*>(QStringLiteral("elementMenu"));
    ASSERT_TRUE(menu && menu->menu() && menu->menu()->actions().size() == 2);
    menu->menu()->actions().at(1)->trigger();  // "Usuń"
    ASSERT_TRUE(
        waitUntil([&] { return !window.property("lastOrderMessage").toString().isEmpty(); }));
    EXPECT_EQ(window.property("lastOrderMessage").toString(),
              QStringLiteral("Brak uprawnień do edycji zleceń."));
    EXPECT_EQ(stored(order.id).items.size(), created.items.size());
    EXPECT_EQ(count("order_items", "order_id", order.id), rowsBefore);
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());

    showOrderElementForm(*state, &window, created, created.items.front());
    auto* form = openDialog<OrderElementDialog>();
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("elementName"))->setText(QStringLiteral("Furtka"));
    form->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return !form->property("lastOrderMessage").toString().isEmpty(); }));
    EXPECT_EQ(openDialog<OrderElementDialog>(), form);
    EXPECT_EQ(stored(order.id).items.front().name, created.items.front().name);
}

// A worker who loses the price right no longer sees prices on the cards already shown.
TEST_F(OrderCardWidget, cardsAlreadyShownFollowARightTakenAway) {
    const core::Powder top = addPowder(10.0, 60.0);
    (void)test::waitFor(createOrder(*state, newOrder(top)));
    state->change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canViewPrices = true;
    });
    QWidget window;
    auto* screen = new OrdersScreen(*state, platform.registry, false, &window);
    window.show();
    ASSERT_EQ(screen->cards().size(), 1);
    OrderCard* card = screen->cards().front();
    EXPECT_NE(card->findChild<QLabel*>(QStringLiteral("priceLine")), nullptr);

    state->change([](core::AppData& d) { d.member.canViewPrices = false; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old controls
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards().front(), card);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("priceLine")), nullptr);
    EXPECT_TRUE(coversLoaded({card->order().id}));
}

// The chosen colour goes away with its last order: the filter says and does "every colour".
TEST_F(OrderCardWidget, aColourFilterWhoseColourIsGoneShowsEveryColourAgain) {
    core::Order black = newOrder(addPowder(10.0, 60.0));
    core::Order grey = black;
    grey.id = base::generateUuidV4();
    grey.ralColor = QStringLiteral("RAL 7016");
    state->change([&](core::AppData& d) { d.orders = {black, grey}; });
    QWidget window;
    auto* screen = new OrdersScreen(*state, platform.registry, false, &window);
    window.show();
    auto* colour = screen->findChild<QComboBox*>(QStringLiteral("colourFilter"));
    ASSERT_NE(colour, nullptr);
    const int greyIndex = colour->findText(QStringLiteral("RAL 7016"));
    ASSERT_GT(greyIndex, 0);
    colour->setCurrentIndex(greyIndex);
    emit colour->activated(greyIndex);
    ASSERT_EQ(screen->cards().size(), 1);

    state->change([&](core::AppData& d) { d.orders = {black}; });
    EXPECT_EQ(colour->currentIndex(), 0);
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards().front()->order().id, black.id);
    EXPECT_TRUE(coversLoaded({black.id, grey.id}));
}

// The backend refuses the element (its order is gone there): the form stays open with the
// reason, and the local order keeps its elements.
TEST_F(OrderCardWidget, anElementTheBackendRefusesIsToldAndChangesNothing) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    test::waitFor(core::deleteCompanyRecord(*state, QStringLiteral("orders"), order.id));
    const qsizetype itemsBefore = stored(order.id).items.size();
    QWidget window;
    OrderElementDialog* form = openElementForm(window);
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("elementArea"))->setText(QStringLiteral("2,5"));
    form->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return !form->property("lastOrderMessage").toString().isEmpty(); }));
    EXPECT_EQ(openDialog<OrderElementDialog>(), form);
    EXPECT_EQ(stored(order.id).items.size(), itemsBefore);
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

// The backend refuses the payment and the correction (their order is gone there): each dialog
// stays open and tells why, and the local order keeps its payment.
TEST_F(OrderCardWidget, aPaymentOrCorrectionTheBackendRefusesIsToldInItsDialog) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    test::waitFor(core::deleteCompanyRecord(*state, QStringLiteral("orders"), order.id));
    signInAsWorkerWithPrices();
    QWidget window;
    OrdersScreen* screen = showOrders(window);
    ASSERT_EQ(screen->cards().size(), 1);
    OrderCard* card = screen->cards().front();

    emit card->actionRequested(OrderCardAction::payment);
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderPaymentDialog>() != nullptr; }));
    OrderPaymentDialog* payment = openDialog<OrderPaymentDialog>();
    payment->findChild<QLineEdit*>(QStringLiteral("paidField"))->setText(QStringLiteral("30"));
    payment->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return !payment->property("lastOrderMessage").toString().isEmpty(); }));
    EXPECT_EQ(openDialog<OrderPaymentDialog>(), payment);
    EXPECT_DOUBLE_EQ(stored(order.id).amountPaid, 0.0);
    payment->reject();

    emit card->actionRequested(OrderCardAction::quality);
    OrderCorrectionDialog* correction = openDialog<OrderCorrectionDialog>();
    ASSERT_NE(correction, nullptr);
    correction->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return !correction->property("lastOrderMessage").toString().isEmpty(); }));
    EXPECT_EQ(openDialog<OrderCorrectionDialog>(), correction);
}

TEST_F(OrderCardWidget, theEditDialogSwitchesModesAndSavesThePrice) {
    const core::Powder top = addPowder(10.0, 60.0);
    core::Order fresh = newOrder(top);
    fresh.quantity = 4;
    const core::Order order = test::waitFor(createOrder(*state, fresh)).order;
    QWidget window;
    OrdersScreen* screen = showOrders(window);
    emit screen->cards().front()->actionRequested(OrderCardAction::edit);
    OrderEditDialog* edit = openDialog<OrderEditDialog>();
    ASSERT_NE(edit, nullptr);
    auto* price = edit->findChild<QLineEdit*>(QStringLiteral("paintPrice"));
    EXPECT_EQ(price->text(), QStringLiteral("20.00"));
    edit->findChild<QPushButton*>(QStringLiteral("paintPerItem"))->click();
    EXPECT_TRUE(price->text().isEmpty());
    edit->findChild<QPushButton*>(QStringLiteral("paintPerArea"))->click();

    edit->findChild<QCheckBox*>(QStringLiteral("primerSwitch"))->setChecked(true);
    auto* primerControls = edit->findChild<QWidget*>(QStringLiteral("primerControls"));
    EXPECT_TRUE(primerControls->isVisibleTo(edit));
    edit->findChild<QPushButton*>(QStringLiteral("primerPerItem"))->click();
    auto* primerPrice = edit->findChild<QLineEdit*>(QStringLiteral("primerPrice"));
    primerPrice->setText(QStringLiteral("12,5"));
    emit primerPrice->textEdited(primerPrice->text());
    EXPECT_EQ(edit->findChild<QLabel*>(QStringLiteral("primerTotal"))->text(),
              QStringLiteral("Razem: 50.00 zł"));
    edit->findChild<QCheckBox*>(QStringLiteral("primerSwitch"))->setChecked(false);

    price->setText(QStringLiteral("30"));
    edit->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([] { return openDialog<OrderEditDialog>() == nullptr; }))
        << window.property("lastOrderMessage").toString().toStdString();
    EXPECT_DOUBLE_EQ(number(backendOrder(order.id), "revenue_gross"), 120.0);
    EXPECT_DOUBLE_EQ(stored(order.id).paintingPricePerM2, 30.0);
}

TEST(OrderPhotoGalleryTest, tilesAreCaptionedByKindAndAnEmptyGallerySaysSo) {
    core::Order o;
    o.number = QStringLiteral("ZL/2026/0003");
    const OrderPhotoGallery empty(o, {});
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Zdjęcia ZL/2026/0003"));
    bool note = false;
    for (const QLabel* l : empty.findChildren<QLabel*>())
        note = note || l->text() == QStringLiteral("To zlecenie nie ma jeszcze zdjęć.");
    EXPECT_TRUE(note);

    const OrderPhotoGallery gallery(
        o, {json::object{{"photo_type", "completed"}}, json::object{{"photo_type", "received"}},
            json::object{{"photo_type", "other"}}});
    QStringList captions;
    for (const QFrame* tile : gallery.findChildren<QFrame*>(QStringLiteral("photoTile")))
        captions.append(tile->findChildren<QLabel*>().last()->text());
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Po malowaniu"), QStringLiteral("Przed malowaniem"),
                           QStringLiteral("Przed malowaniem")}));
}

// Names and notes come from people: under the program's label rule the cards, the detail sheet
// and the element form show them as typed, never as markup.
TEST_F(OrderCardWidget, namesAndNotesFromTheDataAreShownAsTextNotMarkup) {
    ui::showLabelsAsPlainTextUnlessRich();
    const QString hostile = QStringLiteral("<img src=\"x\"><a href=\"y\">Brama</a>");
    const core::Powder top = addPowder(10.0, 60.0);
    core::Order draft = newOrder(top);
    draft.itemName = hostile;
    draft.notes = hostile;
    const core::Order order = test::waitFor(createOrder(*state, draft)).order;
    signInAsWorkerWithPrices();

    QWidget window;
    OrdersScreen* screen = showOrders(window);
    ASSERT_EQ(screen->cards().size(), 1);
    showOrderDetailSheet(*state, platform.registry, &window, stored(order.id));
    auto* detail = openDialog<OrderDetailDialog>();
    ASSERT_NE(detail, nullptr);
    QCoreApplication::processEvents();

    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->text().contains(QStringLiteral("<img"))) continue;
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_GE(shown, 2);  // the card's name and the sheet's notes at least
    // The sheet's history comes from the backend: it has arrived before the test ends.
    EXPECT_TRUE(waitUntil([&] {
        for (const QLabel* label : detail->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(kHistoryEmpty) ||
                label->text() == QString::fromUtf8(kHistoryFailed))
                return true;
        }
        return !detail->findChildren<QWidget*>(QStringLiteral("historyRow")).isEmpty();
    }));
    detail->close();
}

}  // namespace
}  // namespace korvina::orders
