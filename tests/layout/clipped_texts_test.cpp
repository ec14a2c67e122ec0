// Every dialog and screen of the shell, orders, customers, help, invoice tools, production and
// the assistant, shown offscreen at its default size
// and at the compact width: no text may be cut and nothing may need a sideways scroll bar. A new
// dialog joins with one line in `kWindows`; another feature's test can run the same check on its
// own windows with test::clippedTextsAtBothWidths (tests/support/layout_check.h).
#include "app/assistant/ai_consent_dialog.h"
#include "app/core/app_state.h"
#include "app/customers/customer_dialogs.h"
#include "app/customers/customer_editor_dialog.h"
#include "app/customers/customer_register.h"
#include "app/customers/customers_screen.h"
#include "app/invoices/fa3_purchase_preview.h"
#include "app/invoices/screens/register_dialogs.h"
#include "app/invoices/screens/tool_dialogs.h"
#include "app/orders/area_calculator_dialog.h"
#include "app/orders/client_message_dialog.h"
#include "app/orders/new_order_dialog.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_code_dialog.h"
#include "app/orders/order_detail_dialog.h"
#include "app/orders/order_edit_dialog.h"
#include "app/orders/order_entry_section.h"
#include "app/orders/order_label_dialog.h"
#include "app/orders/own_production_dialog.h"
#include "app/orders/photo_gallery.h"
#include "app/platform/clock.h"
#include "app/production/line_preview_screen.h"
#include "app/production/monthly_statistics_screen.h"
#include "app/production/work_dialogs.h"
#include "app/services/support_dialog.h"
#include "app/services/support_screen.h"
#include "app/shell/access_editor.h"
#include "app/shell/access_screens.h"
#include "app/shell/account_deletion_dialog.h"
#include "app/shell/account_operations.h"
#include "app/shell/account_screen.h"
#include "app/shell/app_state_shell_state.h"
#include "app/shell/dashboard_screen.h"
#include "app/shell/employees_dialog.h"
#include "app/shell/employees_view_model.h"
#include "app/shell/login_screen.h"
#include "app/shell/main_shell_screen.h"
#include "app/shell/navigation.h"
#include "app/shell/rejected_changes_dialog.h"
#include "app/shell/rejected_changes_view_model.h"
#include "app/shell/shop_settings_dialog.h"
#include "app/shell/sms_template_dialog.h"
#include "app/shell/team_operations.h"
#include "app/ui/day_picker.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "tests/support/fake_platform.h"
#include "tests/support/layout_check.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvina {
namespace {

// The check's compact width is the widest window of the compact layout.
static_assert(test::kCompactWindowWidth == shell::kWideLayoutMinWidth - 1);

// A shop with an owner, two customers, paints, a client order and an own-production order.
struct Shop {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    core::AppState state{dir.filePath(QStringLiteral("data.json")), clock};
    test::FakePlatform platform;
    shell::AppStateShellState shellState{state};
    shell::AccountOperations actions{state};
    shell::SectionScreens screens;
    core::Order order;
    core::Customer customer;

    Shop() {
        customer.id = QStringLiteral("k1");
        customer.name = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Stal-Mix Sp. z o.o.");
        customer.taxId = QStringLiteral("7740001454");
        customer.phone = QStringLiteral("+48 600 100 200");
        customer.email = QStringLiteral("biuro@stal-mix.pl");
        customer.address = QStringLiteral("ul. Przemysłowa 12, 09-400 Płock");
        core::Customer second;
        second.id = QStringLiteral("k2");
        second.name = QStringLiteral("Jan Kowalski");
        core::Powder top;
        top.id = QStringLiteral("p1");
        top.name = QStringLiteral("Interpon 610 Czarny mat");
        top.ralColor = QStringLiteral("RAL 9005");
        top.quantityKg = 3.0;
        top.minimumKg = 5.0;
        core::Powder primer = top;
        primer.id = QStringLiteral("p2");
        primer.name = QStringLiteral("Podkład cynkowy");
        primer.isPrimer = true;

        order.id = QStringLiteral("o1");
        order.number = QStringLiteral("ZL/2026/0001");
        order.customerId = customer.id;
        order.itemName = QStringLiteral("Brama przesuwna i 2 więcej");
        order.quantity = 12;
        order.areaM2 = 48.5;
        order.ralColor = QStringLiteral("RAL 9005");
        order.receivedAt = clock.now().addDays(-3);
        order.dueAt = clock.now().addDays(2);
        order.acceptedByName = QStringLiteral("Anna Nowak");
        order.revenueGross = 2400.0;
        order.paintingPricePerM2 = 40.0;
        order.addVat = true;
        order.requiresPrimer = true;
        order.requiresSandblasting = true;
        order.requiresSurfacePreparation = true;
        order.surfacePreparationBillingMode = QStringLiteral("hour");
        order.surfacePreparationHourlyRate = 120.0;
        order.surfacePreparationHours = 2.5;
        order.reservedPowderId = top.id;
        order.primerPowderId = primer.id;
        core::OrderItem item;
        item.name = QStringLiteral("Brama przesuwna");
        item.quantity = 1;
        item.areaM2 = 20.0;
        item.ralColor = QStringLiteral("RAL 9005");
        order.items = {item};
        core::Order own = order;
        own.id = QStringLiteral("o2");
        own.number = QStringLiteral("ZL/2026/0002");
        own.customerId.clear();
        own.isInternal = true;
        own.revenueGross = 0.0;

        state.change([&](core::AppData& d) {
            d.company.companyId = QStringLiteral("company-1");
            d.syncedUserId = QStringLiteral("u1");
            d.member.memberRole = core::MemberRole::Owner;
            d.member.memberDisplayName = QStringLiteral("Właściciel");
            d.customers = {customer, second};
            d.powders = {top, primer};
            d.orders = {order, own};
        });
    }
    // An employee who may change orders but not see prices.
    void withoutPrices() {
        state.change([](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = true;
            d.member.canViewPrices = false;
        });
    }
};

enum class Kind { dialog, screen };

struct Window {
    const char* name;
    Kind kind;
    std::function<QWidget*(Shop&)> make;
};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}

shell::TeamMember member(const char* id, const char* name, const char* code,
                         core::MemberRole role) {
    shell::TeamMember m;
    m.userId = QString::fromLatin1(id);
    m.staffLoginCode = QString::fromLatin1(code);
    m.access.memberRole = role;
    m.access.memberDisplayName = QString::fromUtf8(name);
    return m;
}

QWidget* employees(Shop& s) {
    auto* team = new shell::EmployeesViewModel(s.state);
    team->setMembers(
        {member("u1", "Właściciel", "", core::MemberRole::Owner),
         member("u2", "Katarzyna Wiśniewska-Zielińska", "LAK-7K2M-9QXT", core::MemberRole::Worker),
         member("u3", "Piotr Zieliński", "", core::MemberRole::Manager)});
    auto* dialog = new shell::EmployeesDialog(*team);
    team->setParent(dialog);
    return dialog;
}

QWidget* section(Shop& s, bool internal) {
    return orders::createOrderEntrySectionScreen(s.state, s.platform.registry, internal, {},
                                                 nullptr);
}

const Window kWindows[] = {
    // Shell.
    {"LoginScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new shell::LoginScreen(s.shellState, s.actions); }},
    {"CreateShopScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new shell::CreateShopScreen(s.shellState, s.actions); }},
    {"NoShopAccessScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new shell::NoShopAccessScreen(s.shellState, {}); }},
    {"MainShellScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new shell::MainShellScreen(s.shellState, s.screens, {}); }},
    {"DashboardScreen", Kind::screen,
     [](Shop& s) -> QWidget* {
         return new shell::DashboardScreen({s.shellState, {}}, s.state, {});
     }},
    {"AccountScreen", Kind::screen,
     [](Shop& s) -> QWidget* {
         return new shell::AccountScreen({s.shellState, {}}, s.state, {});
     }},
    {"EmployeesDialog", Kind::dialog, employees},
    {"InviteCodeDialog", Kind::dialog,
     [](Shop&) -> QWidget* {
         return new shell::InviteCodeDialog(QStringLiteral("LAK-7K2M-9QXT"));
     }},
    {"AccessEditor", Kind::dialog,
     [](Shop&) -> QWidget* { return new shell::AccessEditor(shell::AccessEditorModel()); }},
    {"ShopSettingsDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new shell::ShopSettingsDialog(s.state, nullptr); }},
    {"SmsTemplateDialog", Kind::dialog,
     [](Shop&) -> QWidget* { return new shell::SmsTemplateDialog(QString()); }},
    {"RejectedChangesDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         auto* vm = new shell::RejectedChangesViewModel(s.state);
         auto* d = new shell::RejectedChangesDialog(*vm);
         vm->setParent(d);
         return d;
     }},
    {"AccountDeletionDialog", Kind::dialog,
     [](Shop&) -> QWidget* { return new shell::AccountDeletionDialog(); }},
    // Orders.
    {"OrdersSection", Kind::screen, [](Shop& s) { return section(s, false); }},
    {"OwnProductionSection", Kind::screen, [](Shop& s) { return section(s, true); }},
    {"NewOrderDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::NewOrderDialog(
             s.state, orders::newOrderStartFor(s.state, std::nullopt, std::nullopt));
     }},
    {"OrderEditDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OrderEditDialog(s.state, s.order); }},
    {"NewOrderDialogWithoutPrices", Kind::dialog,
     [](Shop& s) -> QWidget* {
         s.withoutPrices();
         return new orders::NewOrderDialog(
             s.state, orders::newOrderStartFor(s.state, std::nullopt, std::nullopt));
     }},
    {"OrderEditDialogWithoutPrices", Kind::dialog,
     [](Shop& s) -> QWidget* {
         s.withoutPrices();
         return new orders::OrderEditDialog(s.state, s.order);
     }},
    {"OrderDetailDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::OrderDetailDialog(s.state, s.platform.registry, s.order);
     }},
    {"OrderElementDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OrderElementDialog(s.order, std::nullopt); }},
    {"OrderLabelDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::OrderLabelDialog(s.platform.registry, s.order,
                                             QStringLiteral("company-1"));
     }},
    {"OrderCodeDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::OrderCodeDialog(s.platform.registry, orders::CodeDialogMode::order);
     }},
    {"AreaCalculatorDialog", Kind::dialog,
     [](Shop&) -> QWidget* { return new orders::AreaCalculatorDialog(); }},
    {"ClientMessageDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::ClientMessageDialog(
             s.customer.phone,
             QStringLiteral("Dzień dobry, zlecenie ZL/2026/0001 jest gotowe do odbioru."));
     }},
    {"OwnProductionDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OwnProductionDialog(s.state); }},
    {"OrderPaymentDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OrderPaymentDialog(s.order, s.clock.now()); }},
    {"OrderSettlementDialog", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OrderSettlementDialog(s.order, false); }},
    {"OrderCorrectionDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new orders::OrderCorrectionDialog(s.order, QStringLiteral("correction"));
     }},
    {"DayPickerDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         const QDate d = s.clock.now().date();
         return new ui::DayPickerDialog(d.addYears(-1), d.addYears(2), d);
     }},
    {"OrderPhotoGallery", Kind::dialog,
     [](Shop& s) -> QWidget* { return new orders::OrderPhotoGallery(s.order, {}); }},
    // Customers.
    {"CustomersScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new customers::CustomersScreen(s.state); }},
    {"CustomerEditorDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new customers::CustomerEditorDialog(s.state, s.customer, {});
     }},
    {"CustomerHistoryDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new customers::CustomerHistoryDialog(
             customers::customerHistory(s.customer, s.state.data().orders, true));
     }},
    {"CustomerSearchPage", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new customers::CustomerSearchPage(s.state.data().customers);
     }},
    // Help and contact.
    {"SupportScreen", Kind::screen,
     [](Shop& s) -> QWidget* {
         auto* model = new services::SupportScreenModel(
             s.state, [](core::AppState&) -> QCoro::Task<json::array> { co_return json::array{}; },
             [](core::AppState&) -> QCoro::Task<QList<services::SupportRequestEntry>> {
                 services::SupportRequestEntry e;
                 e.subject = QStringLiteral("Etykieta QR drukuje się za mała na drukarce Zebra");
                 e.message = QStringLiteral("Po wydruku kod jest nieczytelny.");
                 e.status = QStringLiteral("open");
                 e.replies = {{QStringLiteral("Proszę ustawić skalę 100 %."), true}};
                 co_return QList<services::SupportRequestEntry>{e};
             });
         return new services::SupportScreen(s.state, model, {});
     }},
    {"SupportRequestDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new services::SupportRequestDialog(
             new services::SupportRequestForm(s.state, {}, services::implementationRequestSubject(),
                                              services::implementationRequestMessage()));
     }},
    // Invoice tools.
    {"NbpRateDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new invoices::NbpRateDialog(invoices::openNbpRateTool(s.clock), s.clock, {});
     }},
    {"WhiteListDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new invoices::WhiteListDialog(invoices::openVatWhiteListTool(), s.clock, {}, {});
     }},
    {"RecurringInvoicesDialog", Kind::dialog,
     [](Shop&) -> QWidget* {
         return new invoices::RecurringInvoicesDialog(
             invoices::openRecurringInvoices({}, json::object{}), {});
     }},
    {"PurchaseListDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new invoices::PurchaseListDialog(invoices::openPurchaseListState(s.clock), {},
                                                 s.clock, {});
     }},
    {"PurchasePreviewDialog", Kind::dialog,
     [](Shop&) -> QWidget* {
         return invoices::createPurchasePreviewDialog(
             invoices::fa3PurchasePreviewText(
                 {QStringLiteral("Hurtownia Farb Proszkowych i Lakierów Przemysłowych Sp. z o.o."),
                  QStringLiteral("FZ/2026/03/0142"), QStringLiteral("2026-03-05"),
                  QStringLiteral("PLN"), QStringLiteral("12345.67")}),
             nullptr);
     }},
    {"InvoiceScopeDialog", Kind::dialog,
     [](Shop&) -> QWidget* { return new invoices::InvoiceScopeDialog(); }},
    {"InvoicePeriodDialog", Kind::dialog,
     [](Shop& s) -> QWidget* {
         return new invoices::InvoicePeriodDialog(std::nullopt, s.clock.now().date());
     }},
    // Production.
    {"LineMonitorPreviewScreen", Kind::screen,
     [](Shop&) -> QWidget* { return new production::LineMonitorPreviewScreen(); }},
    {"MonthlyStatisticsScreen", Kind::screen,
     [](Shop& s) -> QWidget* { return new production::MonthlyStatisticsScreen(s.state, nullptr); }},
    {"ExportChoiceDialog", Kind::dialog,
     [](Shop&) -> QWidget* { return new production::ExportChoiceDialog(); }},
    // Assistant.
    {"AiConsentDialog", Kind::dialog,
     [](Shop&) -> QWidget* {
         return new assistant::AiConsentDialog(
             nullptr, QUrl(QStringLiteral("https://korvina.pl/prywatnosc")));
     }},
};

class ClippedTexts : public ::testing::TestWithParam<Window> {
protected:
    static void SetUpTestSuite() { ui::applyLightTheme(*qApp); }
};

TEST_P(ClippedTexts, nothingIsCutAtTheDefaultSizeNorAtTheCompactWidth) {
    const Window& w = GetParam();
    Shop shop;
    std::unique_ptr<QWidget> top(w.make(shop));
    ASSERT_NE(top, nullptr);
    const QStringList found = test::clippedTextsAtBothWidths(
        *top, w.kind == Kind::screen ? test::WindowKind::screen : test::WindowKind::dialog);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The icons are glyphs of the system font; one that no installed font has is drawn as an empty
// box.
TEST(IconGlyphs, everyOneIsInTheFontsTheWindowsDrawWith) {
    namespace g = ui::glyph;
    const QFontMetrics metrics(QApplication::font());
    for (const QString& glyph :
         {g::menu, g::logout, g::error, g::key, g::person, g::personOff, g::update, g::inbox,
          g::truck, g::support, g::setup, g::announcement, g::refresh, g::missingImage, g::receipt,
          g::factory, g::calculator})
        EXPECT_TRUE(metrics.inFontUcs4(glyph.toUcs4().first())) << glyph.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, ClippedTexts, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korvina
