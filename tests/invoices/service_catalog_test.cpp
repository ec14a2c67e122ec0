// The service catalogue's new-service form, its rows and its save through the settings update.
#include "app/invoices/service_catalog.h"

#include "app/platform/app_error.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

TEST(ServiceCatalog, aNewServiceNeedsANameAUnitAndAPriceUpToTenMillion) {
    const struct {
        const char* name;
        const char* unit;
        const char* price;
        std::optional<std::int64_t> grosze;
    } cases[] = {
        {"Malowanie", "m²", "12,5", 1250},
        {"Malowanie", "m²", "0", 0},
        {"Malowanie", "m²", "10000000", 1000000000},
        {"Malowanie", "m²", "10000000,01", {}},
        {"   ", "m²", "10", {}},
        {"Malowanie", " ", "10", {}},
        {"Malowanie", "m²", "", {}},
        {"Malowanie", "m²", "-1", {}},
        {"Malowanie", "m²", "dużo", {}},
        {"Malowanie", "m²", "inf", {}},
    };
    for (const auto& c : cases) {
        NewServiceForm form{.name = QString::fromUtf8(c.name),
                            .unit = QString::fromUtf8(c.unit),
                            .price = QString::fromUtf8(c.price)};
        const std::optional<InvoiceLine> service = serviceFromForm(form);
        ASSERT_EQ(service.has_value(), c.grosze.has_value()) << c.name << "|" << c.price;
        if (service) {
            EXPECT_EQ(service->price, *c.grosze);
            EXPECT_EQ(service->quantity, 1000);
            EXPECT_FALSE(form.error);
        } else {
            EXPECT_EQ(form.error, QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę."));
        }
    }
}

TEST(ServiceCatalog, rowsShowPriceUnitRateAndModeAndSaveAsOneKey) {
    NewServiceForm form{.name = QStringLiteral(" Piaskowanie "),
                        .price = QStringLiteral("120"),
                        .vat = QStringLiteral("8"),
                        .gross = true};
    const InvoiceLine service = *serviceFromForm(form);
    EXPECT_EQ(service.name, QStringLiteral("Piaskowanie"));
    EXPECT_EQ(service.priceMode, QStringLiteral("gross"));
    EXPECT_EQ(serviceCatalogSubtitle(service), QStringLiteral("120,00 zł / m² · VAT 8 · brutto"));

    auto tool = openServiceCatalog({});
    EXPECT_TRUE(tool->services.isEmpty());
    addCatalogService(*tool, service);
    QList<json::object> updates;
    QStringList snacks;
    bool refuse = true;
    const auto update = [&](json::object changes) -> QCoro::Task<void> {
        if (refuse) throw AppError(QStringLiteral("Te ustawienia zmieniono na innym urządzeniu."));
        updates.append(changes);
        co_return;
    };
    const auto snack = [&](QString text) { snacks.append(text); };
    EXPECT_FALSE(test::waitFor(saveServiceCatalog(tool, update, snack)));
    EXPECT_EQ(snacks, QStringList{QStringLiteral("Te ustawienia zmieniono na innym urządzeniu.")});
    EXPECT_EQ(tool->services.size(), 1);  // the working list stays

    refuse = false;
    EXPECT_TRUE(test::waitFor(saveServiceCatalog(tool, update, snack)));
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].size(), 1u);
    EXPECT_EQ(serviceCatalogOf(updates[0]), QList<InvoiceLine>{service});

    removeCatalogService(*tool, 0);
    EXPECT_TRUE(test::waitFor(saveServiceCatalog(tool, update, snack)));
    EXPECT_EQ(updates[1].at("serviceCatalog"), json::value(json::array{}));
}

}  // namespace
}  // namespace korvina::invoices
