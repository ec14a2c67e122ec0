#include "app/core/records/paint_supplier.h"
#include "app/core/records/workshop_supplier.h"

#include "tests/records/record_test_support.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

const PaintSupplier kPaint{
    .id = "ps-1",
    .name = "Tiger Coatings",
    .contactPerson = "Piotr",
    .phone = "+48 500 000 000",
    .email = "zamowienia@tiger.pl",
    .notes = "Dostawa w 3 dni",
    .logoId = "tiger",
    .taxId = "1234563218",
    .address = "ul. Farbiarska 2",
};

const WorkshopSupplier kWorkshop{
    .id = "ws-1",
    .name = "Haki-Pol",
    .category = "Zawieszki lakiernicze",
    .contactPerson = "Ewa",
    .phone = "600 700 800",
    .email = "ewa@hakipol.pl",
    .website = "https://hakipol.pl",
    .taxId = "7251801126",
    .address = "Łódź",
    .notes = "Zawieszki S",
    .preferred = true,
};

TEST(PaintSupplierRecord, jsonAndRowRoundTrip) {
    const auto json = paintSupplierToJson(kPaint);
    EXPECT_EQ(keysOf(json), QStringList({"id", "name", "contactPerson", "phone", "email", "notes",
                                         "logoId", "taxId", "address"}));
    EXPECT_EQ(paintSupplierFromJson(throughText(json)), kPaint);

    const auto row = paintSupplierToRow(kPaint, "co");
    EXPECT_EQ(keysOf(row), QStringList({"id", "company_id", "name", "contact_person", "phone",
                                        "email", "notes", "logo_id", "tax_id", "address"}));
    EXPECT_EQ(paintSupplierFromBackendRow(throughText(row)), kPaint);
}

TEST(PaintSupplierRecord, rowTextsAreTrimmed) {
    PaintSupplier padded = kPaint;
    padded.name = "  Tiger Coatings ";
    padded.address = " ul. Farbiarska 2\n";
    EXPECT_EQ(paintSupplierFromBackendRow(paintSupplierToRow(padded, "co")), kPaint);
}

TEST(WorkshopSupplierRecord, jsonAndRowRoundTrip) {
    const auto json = workshopSupplierToJson(kWorkshop);
    EXPECT_EQ(keysOf(json),
              QStringList({"id", "name", "category", "contactPerson", "phone", "email", "website",
                           "taxId", "address", "notes", "preferred"}));
    EXPECT_EQ(workshopSupplierFromJson(throughText(json)), kWorkshop);

    const auto row = workshopSupplierToRow(kWorkshop, "co");
    EXPECT_EQ(keysOf(row),
              QStringList({"id", "company_id", "name", "category", "contact_person", "phone",
                           "email", "website", "tax_id", "address", "notes", "preferred"}));
    EXPECT_EQ(workshopSupplierFromBackendRow(throughText(row)), kWorkshop);
}

TEST(WorkshopSupplierRecord, rowWithoutCategoryIsOther) {
    const auto s = workshopSupplierFromBackendRow(objectFrom(R"({"id": "w", "name": "X"})"));
    EXPECT_EQ(s.category, "Inne");
    EXPECT_FALSE(s.preferred);
}

TEST(SupplierRecords, readersFailOnMissingOrWrongValues) {
    const auto paint = paintSupplierToJson(kPaint);
    const auto workshop = workshopSupplierToRow(kWorkshop, "co");
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    const std::vector<Case> cases = {
        {"paint without id", [&] { (void)paintSupplierFromJson(without(paint, "id")); }},
        {"paint without name", [&] { (void)paintSupplierFromJson(without(paint, "name")); }},
        {"paint logo as number", [&] { (void)paintSupplierFromJson(with(paint, "logoId", 3)); }},
        {"workshop without name",
         [&] { (void)workshopSupplierFromBackendRow(without(workshop, "name")); }},
        {"workshop preferred as text",
         [&] { (void)workshopSupplierFromBackendRow(with(workshop, "preferred", "tak")); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.read(), base::JsonError) << c.what;
}

template <typename List>
QStringList idsOf(const List& list) {
    QStringList ids;
    for (const auto& item : list) ids.append(item.id);
    return ids;
}

// A sync sends the list by name descending; a save sorts it itself; both show one order.
TEST(SupplierOrder, sameOrderAfterSyncAndAfterSave) {
    const RecordList<PaintSupplier> fromSync = {{.id = "1", .name = "beta"},
                                                {.id = "2", .name = "Zeta"},
                                                {.id = "4", .name = "Alfa"},
                                                {.id = "3", .name = "Alfa"}};
    auto fromSave = RecordList<PaintSupplier>{fromSync[2], fromSync[0], fromSync[3], fromSync[1]};
    sortPaintSuppliersByName(fromSave);
    auto synced = fromSync;
    sortPaintSuppliersByName(synced);
    EXPECT_EQ(idsOf(synced), QStringList({"3", "4", "2", "1"}));  // Alfa, Alfa, Zeta, beta
    EXPECT_EQ(idsOf(fromSave), idsOf(synced));

    RecordList<WorkshopSupplier> workshops = {{.id = "a", .name = "beta"},
                                              {.id = "b", .name = "Zeta", .preferred = true},
                                              {.id = "c", .name = "Alfa"},
                                              {.id = "d", .name = "Beta", .preferred = true}};
    sortWorkshopSuppliers(workshops);
    EXPECT_EQ(idsOf(workshops), QStringList({"d", "b", "c", "a"}));
}

}  // namespace
}  // namespace korvina::core
