/*
 * Covers the workshop supplier list on three levels: the search filter, the editor form with its
 * check and conversion, and saving and deleting through an application state that queues its
 * writes. The first two tests work on plain values. The last one saves three suppliers in turn,
 * then reads both the sorted list and the newest pending operation.
 */
#include "app/stock/workshop_suppliers.h"

#include "tests/support/stock_fixture.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

// The name doubles as the id, so a supplier built again from the same name stands for the stored
// one; the delete test relies on this.
core::WorkshopSupplier supplier(const char* name, const char* category, bool preferred = false) {
    core::WorkshopSupplier s;
    s.id = QString::fromUtf8(name);
    s.name = QString::fromUtf8(name);
    s.category = QString::fromUtf8(category);
    s.preferred = preferred;
    return s;
}

QStringList names(const core::RecordList<core::WorkshopSupplier>& list) {
    QStringList out;
    for (const auto& s : list) out << s.name;
    return out;
}

TEST(WorkshopSupplierList, filterByCategoryAndSearchedFields) {
    core::WorkshopSupplier reza = supplier("Haki", "Inne");
    reza.contactPerson = QStringLiteral("Reza Zozev");
    reza.website = QStringLiteral("tasmy.pl");
    reza.address = QStringLiteral("Polna 1");
    const core::RecordList<core::WorkshopSupplier> all{reza,
                                                       supplier("Tape", "Taśmy i maskowanie")};
    // The query is trimmed and compared without case: " REZA " finds the supplier through its
    // contact person.
    EXPECT_EQ(names(filterWorkshopSuppliers(all, QStringLiteral(" REZA "), kAllCategories)),
              QStringList{"Haki"});
    // Text and category must both match. The text fits the supplier in "Inne", but the chosen
    // category holds only "Tape".
    EXPECT_TRUE(
        filterWorkshopSuppliers(all, QStringLiteral("reza"), QStringLiteral("Taśmy i maskowanie"))
            .isEmpty());
    // Website and address are not searched, although both values are set on the first supplier.
    EXPECT_TRUE(filterWorkshopSuppliers(all, QStringLiteral("tasmy.pl"), kAllCategories).isEmpty());
    EXPECT_TRUE(filterWorkshopSuppliers(all, QStringLiteral("polna"), kAllCategories).isEmpty());
    EXPECT_EQ(workshopSupplierCategories().size(), 8);
}

TEST(WorkshopSupplierList, theEditorChecksTheNameAndTrims) {
    WorkshopSupplierForm form = workshopSupplierFormFor(std::nullopt);
    EXPECT_EQ(form.category, kDefaultWorkshopCategory);
    form.name = QStringLiteral("   ");
    EXPECT_EQ(workshopSupplierFormError(form), QStringLiteral("Wpisz nazwę firmy."));
    form.name = QStringLiteral(" Haki ");
    form.phone = QStringLiteral(" 600 100 200 ");
    // An emptied category does not stay empty: the built supplier gets "Inne".
    form.category.clear();
    const core::WorkshopSupplier s = workshopSupplierFromForm(form, std::nullopt);
    EXPECT_EQ(s.name, QStringLiteral("Haki"));
    EXPECT_EQ(s.phone, QStringLiteral("600 100 200"));
    EXPECT_EQ(s.category, QStringLiteral("Inne"));
    // With no existing supplier a new id is made; 36 characters is the length of a UUID written
    // with hyphens and without braces.
    EXPECT_EQ(s.id.size(), 36);
    // Opening a stored supplier and saving it unchanged must give an equal record, with the id
    // taken from the existing one.
    EXPECT_EQ(workshopSupplierFromForm(workshopSupplierFormFor(s), s), s);
}

class OfflineWorkshopSuppliers : public test_support::OfflineStockTest {};

TEST_F(OfflineWorkshopSuppliers, savedSuppliersGoPreferredFirstThenByName) {
    core::AppState& state = *this->state;
    // The saving order differs from the expected one: "Beta" leads only because it is preferred,
    // and "Alfa" must overtake "alfa", which was saved before it.
    for (const auto& s :
         {supplier("alfa", "Inne"), supplier("Beta", "BHP", true), supplier("Alfa", "Inne")})
        EXPECT_EQ(test::waitFor(saveWorkshopSupplier(state, s)), std::nullopt);
    EXPECT_EQ(names(state.data().workshopSuppliers), (QStringList{"Beta", "Alfa", "alfa"}));
    EXPECT_EQ(state.data().pendingOperations.back().at("payload").at("table").as_string(),
              "workshop_suppliers");
    EXPECT_EQ(test::waitFor(deleteWorkshopSupplier(state, supplier("Beta", "BHP"))), std::nullopt);
    EXPECT_EQ(names(state.data().workshopSuppliers), (QStringList{"Alfa", "alfa"}));
    EXPECT_EQ(workshopSupplierDeleteQuestion(supplier("Haki", "Inne")),
              QStringLiteral("Firma „Haki” zostanie usunięta z kartoteki."));
}

}  // namespace
}  // namespace korvina::stock
