#pragma once

// The stock screens on a shop without a connection, with recording platform fakes.

#include "app/stock/paint_stock_screen.h"
#include "app/stock/workshop_suppliers_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace korvina::stock::test_support {

class StockUiTest : public OfflineStockTest {
protected:
    StockServices services() { return StockServices{&launcher, &fileDialogs, root(), {}}; }
    template <typename T>
    T* waitForChild(QObject* parent, const char* name) {
        T* found = nullptr;
        test::waitUntil([&] {
            found = parent->findChild<T*>(QString::fromLatin1(name));
            return found != nullptr && (!found->isWidgetType() || found->isVisible());
        });
        return found;
    }
    template <typename T>
    static T* child(QObject* parent, const char* name) {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void addSupplier(const char* id, const char* name, const char* email = "") {
        core::PaintSupplier s;
        s.id = QString::fromUtf8(id);
        s.name = QString::fromUtf8(name);
        s.phone = QStringLiteral("600 100 200");
        s.email = QString::fromUtf8(email);
        state->change([s](core::AppData& d) { d.paintSuppliers.append(s); });
    }
    void addPowders(const core::RecordList<core::Powder>& powders) {
        state->change([powders](core::AppData& d) { d.powders = powders; });
    }
    void asMember(bool inventory, bool prices) {
        state->change([=](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canManageInventory = inventory;
            d.member.canViewPrices = prices;
        });
    }

    test::FakeUrlLauncher launcher;
    test::FakeFileDialogs fileDialogs;
};

}  // namespace korvina::stock::test_support
