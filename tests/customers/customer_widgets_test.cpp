// The customer screens drawn offscreen: what they show and what their buttons start.
#include "app/customers/customer_editor_dialog.h"
#include "app/customers/customers_screen.h"

#include "app/base/serial_task.h"
#include "tests/support/customer_test_support.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

class CustomerWidgets : public test::OfflineStateTest {
protected:
    template <typename T>
    static T* child(QWidget& parent, const char* name) {
        T* w = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

QCoro::Task<core::CompanyLookupResult> answer(QString) {
    core::CompanyLookupResult r;
    r.name = QStringLiteral("Kolor Sp. z o.o.");
    r.nip = QStringLiteral("5260250274");
    r.address = QStringLiteral("ul. Przemysłowa 12");
    r.source = QStringLiteral("Rejestr");
    co_return r;
}

TEST_F(CustomerWidgets, theFormFillsItsFieldsFromTheLookupAndStoresTheCustomer) {
    CustomerEditorDialog dialog(state, std::nullopt, answer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nowy klient"));
    auto* nip = child<QLineEdit>(dialog, "customerNip");
    auto* name = child<QLineEdit>(dialog, "customerName");
    auto* status = child<QLabel>(dialog, "lookupStatus");
    // Separators go before the 10-character limit, typed or pasted.
    QTest::keyClicks(nip, QStringLiteral("774-000-14-54"));
    EXPECT_EQ(nip->text(), QStringLiteral("7740001454"));
    nip->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral(" 774 000 14 54 99"));
    nip->paste();
    EXPECT_EQ(nip->text(), QStringLiteral("7740001454"));
    nip->clear();

    korvina::test::waitFor(dialog.save());
    EXPECT_EQ(child<QLabel>(dialog, "transientMessage")->text(),
              QStringLiteral("Wpisz nazwę klienta."));

    nip->setText(QStringLiteral("123"));
    korvina::test::waitFor(dialog.lookUp());
    EXPECT_EQ(status->text(), QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));

    nip->setText(QStringLiteral("5260250274"));
    korvina::test::waitFor(dialog.lookUp());
    EXPECT_EQ(name->text(), QStringLiteral("Kolor Sp. z o.o."));
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "customerAddress")->toPlainText(),
              QStringLiteral("ul. Przemysłowa 12"));
    EXPECT_EQ(status->text(), QStringLiteral("Dane pobrane: Rejestr"));
    EXPECT_TRUE(child<QPushButton>(dialog, "companyLookupButton")->isEnabled());

    child<QLineEdit>(dialog, "customerPhone")->setText(QStringLiteral("600 100 200"));
    korvina::test::waitFor(dialog.save());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state.data().customers.size(), 1);
    EXPECT_EQ(state.data().customers[0].phone, QStringLiteral("600 100 200"));
}

// A lookup that answers only once `gate` is finished.
QCoro::Task<core::CompanyLookupResult> gatedAnswer(base::detail::ChainLink* gate, QString nip) {
    co_await base::detail::ChainLink::Awaiter{gate};
    co_return co_await answer(std::move(nip));
}

TEST_F(CustomerWidgets, whatIsTypedWhileTheLookupRunsStaysBesideTheFetchedNameAndAddress) {
    base::detail::ChainLink gate;
    CustomerEditorDialog dialog(
        state, std::nullopt, [&gate](QString nip) { return gatedAnswer(&gate, std::move(nip)); });
    child<QLineEdit>(dialog, "customerNip")->setText(QStringLiteral("5260250274"));
    QCoro::Task<void> lookup = dialog.lookUp();

    child<QLineEdit>(dialog, "customerPhone")->setText(QStringLiteral("600 100 200"));
    child<QLineEdit>(dialog, "customerEmail")->setText(QStringLiteral("biuro@kolor.pl"));
    child<QPlainTextEdit>(dialog, "customerNotes")->setPlainText(QStringLiteral("Odbiór w piątki"));
    child<QLineEdit>(dialog, "customerRate")->setText(QStringLiteral("45,50"));
    gate.finish();
    korvina::test::waitFor(std::move(lookup));

    EXPECT_EQ(child<QLineEdit>(dialog, "customerName")->text(), QStringLiteral("Kolor Sp. z o.o."));
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "customerAddress")->toPlainText(),
              QStringLiteral("ul. Przemysłowa 12"));
    EXPECT_EQ(child<QLineEdit>(dialog, "customerPhone")->text(), QStringLiteral("600 100 200"));
    EXPECT_EQ(child<QLineEdit>(dialog, "customerEmail")->text(), QStringLiteral("biuro@kolor.pl"));
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "customerNotes")->toPlainText(),
              QStringLiteral("Odbiór w piątki"));
    EXPECT_EQ(child<QLineEdit>(dialog, "customerRate")->text(), QStringLiteral("45,50"));
}

TEST_F(CustomerWidgets, theRegisterShowsTheEmptyStateThenOneCardPerCustomer) {
    CustomersScreen screen(state);
    EXPECT_EQ(child<QLabel>(screen, "emptyStateMessage")->text(),
              QStringLiteral("Dodaj pierwszego klienta, aby utworzyć zlecenie."));
    setCustomers({test::customer(QStringLiteral("k1"), QStringLiteral("alfa")),
                  test::customer(QStringLiteral("k2"), QStringLiteral("Beta"))});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto cards = screen.findChildren<QFrame*>(QStringLiteral("customerCard"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("customerBadge"))->text(),
              QStringLiteral("A"));
    EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("customerCardLines"))->text(),
              QStringLiteral("0 zleceń"));
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("emptyStateMessage")).size(), 0);
}

// The screen behind is replaced while a customer dialog runs and takes the dialog with it:
// that reads as cancelled, and nothing of the gone screen is touched afterwards.
TEST_F(CustomerWidgets, aScreenReplacedWhileACustomerDialogRunsReadsAsCancelled) {
    const auto dropSoon = [](QWidget* screen) {
        screen->resize(800, 600);
        screen->show();
        QCoreApplication::processEvents();
        QTimer::singleShot(0, screen, [screen] { screen->deleteLater(); });
    };
    // The dialogs open without a loop of their own: the event loop runs the drop.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    auto* caller = new QWidget;
    dropSoon(caller);
    EXPECT_FALSE(korvina::test::waitFor(showCustomerForm(caller, state, std::nullopt)));

    const core::Customer known = test::customer(QStringLiteral("k1"), QStringLiteral("Alfa"));
    setCustomers({known});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<QWidget> window = new QWidget;
    auto* screen = new CustomersScreen(state, window);
    screen->resize(800, 600);
    dropSoon(window);
    auto* card = screen->findChild<QFrame*>(QStringLiteral("customerCard"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    settle();
    EXPECT_TRUE(window.isNull());

    window = new QWidget;
    screen = new CustomersScreen(state, window);
    dropSoon(window);
    screen->showCustomerHistory(known);
    settle();
    EXPECT_TRUE(window.isNull());

    window = new QWidget;
    screen = new CustomersScreen(state, window);
    dropSoon(window);
    screen->findCustomerForHistory();
    settle();
    EXPECT_TRUE(window.isNull());

    window = new QWidget;
    screen = new CustomersScreen(state, window);
    dropSoon(window);
    korvina::test::waitFor(screen->confirmAndDeleteCustomer(known));
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(state.data().customers.size(), 1);
}

}  // namespace
}  // namespace korvina::customers
