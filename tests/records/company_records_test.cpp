/*
 * Checks how applicators, coating records, supplier ads and business partners are read from
 * backend rows, and for the first two also how they are written to and read from the app's own
 * JSON. Records are compared whole after a trip through text, and single keys are removed or
 * replaced to find out which are required. A missing required key or a value of the wrong type
 * must throw JsonError, while optional row fields fall back to defaults.
 */
#include "app/core/records/applicator.h"
#include "app/core/records/business_partner.h"
#include "app/core/records/coating_record.h"
#include "app/core/records/supplier_ad.h"

#include "tests/records/record_test_support.h"
#include "tests/support/warsaw_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

// The model already holds maker and model joined, as reading the row in
// rowRoundTripKeepsTheModelStable produces it; a change here has to be made in that row too.
const Applicator kApplicator{
    .id = "a-1",
    .name = "Pistolet 1",
    .model = "Wagner Sprint XE",
    .notes = "Dysza 2 mm",
    .serviceContactName = "Serwis Wagner",
    .serviceContactPhone = "+48 22 000 00 00",
};

TEST(ApplicatorRecord, jsonRoundTrip) {
    const auto json = applicatorToJson(kApplicator);
    // The lists are compared in order, so a missing, extra or moved key fails.
    EXPECT_EQ(keysOf(json), QStringList({"id", "name", "model", "notes", "serviceContactName",
                                         "serviceContactPhone"}));
    EXPECT_EQ(applicatorFromJson(throughText(json)), kApplicator);
    // The app's own JSON is stricter than a backend row, where an absent model gives an empty
    // text.
    EXPECT_THROW((void)applicatorFromJson(without(json, "model")), base::JsonError);
}

TEST(ApplicatorRecord, rowJoinsMakerAndModel) {
    struct Case {
        const char* row;
        const char* model;
    };
    // Empty, null and absent parts count alike, and the space appears only between two parts that
    // have text: Wagner and Sprint XE give Wagner Sprint XE, Wagner alone stays Wagner.
    const std::vector<Case> cases = {
        {R"({"manufacturer": "Wagner", "model": "Sprint XE"})", "Wagner Sprint XE"},
        {R"({"manufacturer": "", "model": "Sprint XE"})", "Sprint XE"},
        {R"({"manufacturer": null, "model": "Sprint XE"})", "Sprint XE"},
        {R"({"manufacturer": "Wagner", "model": null})", "Wagner"},
        {R"({"manufacturer": "Wagner"})", "Wagner"},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        // The cases hold just the fields under test; id and name are added because a row without
        // them is refused.
        auto row = objectFrom(c.row);
        row["id"] = "a";
        row["name"] = "P";
        EXPECT_EQ(applicatorFromBackendRow(row).model, c.model) << c.row;
    }
    EXPECT_THROW((void)applicatorFromBackendRow(objectFrom(R"({"id": "a"})")), base::JsonError);
    // Null is accepted for the model, but a number is an error and is not turned into text.
    EXPECT_THROW(
        (void)applicatorFromBackendRow(objectFrom(R"({"id": "a", "name": "P", "model": 5})")),
        base::JsonError);
}

// Saving and syncing again and again must not put the maker in front of the model each time.
TEST(ApplicatorRecord, rowRoundTripKeepsTheModelStable) {
    auto read = applicatorFromBackendRow(objectFrom(
        R"({"id": "a-1", "company_id": "co", "name": "Pistolet 1", "manufacturer": "Wagner",
            "model": "Sprint XE", "notes": "Dysza 2 mm", "service_contact_name": "Serwis Wagner",
            "service_contact_phone": "+48 22 000 00 00"})"));
    EXPECT_EQ(read, kApplicator);
    // After the first read the model is Wagner Sprint XE. Writing puts that whole text into model
    // and null into manufacturer, so the next read has nothing to prepend. Were the maker written
    // as well, a second read would give Wagner Wagner Sprint XE.
    for (int round = 0; round < 3; ++round) {
        const auto row = applicatorToRow(read, "co");
        EXPECT_EQ(keysOf(row),
                  QStringList({"id", "company_id", "name", "manufacturer", "model", "notes",
                               "service_contact_name", "service_contact_phone"}));
        EXPECT_TRUE(row.at("manufacturer").is_null());
        read = applicatorFromBackendRow(throughText(row));
        EXPECT_EQ(read, kApplicator) << "round " << round;
    }
}

TEST(CoatingRecordRecord, jsonRoundTripAndRowDefaults) {
    // The 5 milliseconds show that the time keeps its fraction through the text. Equality of
    // QDateTime compares the instant, so the local form here matches 11:00:00.005 UTC in the row
    // below.
    const CoatingRecord record{
        .orderId = "o-1",
        .createdAt =
            QDateTime(QDate(2025, 5, 6), QTime(11, 0, 0, 5), QTimeZone::utc()).toLocalTime(),
        .areaM2 = 6.25,
        .powderUsedKg = 1.4,
    };
    const auto json = coatingRecordToJson(record);
    EXPECT_EQ(keysOf(json), QStringList({"orderId", "createdAt", "areaM2", "powderUsedKg"}));
    EXPECT_EQ(coatingRecordFromJson(throughText(json)), record);

    const auto row = objectFrom(R"({"order_id": "o-1", "created_at": "2025-05-06T11:00:00.005Z"})");
    const auto fromRow = coatingRecordFromBackendRow(row);
    EXPECT_EQ(fromRow.createdAt, record.createdAt);
    EXPECT_EQ(fromRow.areaM2, 0.0);
    EXPECT_EQ(fromRow.powderUsedKg, 0.0);

    // All four keys are required in the app's JSON, whereas a row needs only the order and the
    // time; its missing amounts became 0 above.
    for (const char* key : {"orderId", "createdAt", "areaM2", "powderUsedKg"})
        EXPECT_THROW((void)coatingRecordFromJson(without(json, key)), base::JsonError) << key;
    for (const char* key : {"order_id", "created_at"})
        EXPECT_THROW((void)coatingRecordFromBackendRow(without(row, key)), base::JsonError) << key;
}

TEST(CoatingRecordRecord, rowTimeIsLocal) {
    // The zone must be in place before the row is read and while the date is taken. Warsaw is one
    // hour ahead of UTC in winter, so 23:30 on 31 December becomes 00:30 on 1 January 2026.
    test::WarsawZone zone;
    const auto r = coatingRecordFromBackendRow(
        objectFrom(R"({"order_id": "o", "created_at": "2025-12-31T23:30:00+00:00"})"));
    EXPECT_EQ(r.createdAt.date(), QDate(2026, 1, 1));
}

TEST(SupplierAdRecord, readsRowWithDefaults) {
    const auto row = objectFrom(R"({"id": "ad", "supplier_name": "Tiger", "headline": "Promocja",
                                    "body": null, "display_order": 1})");
    const auto ad = supplierAdFromBackendRow(row);
    // Fields not named here keep their defaults, so the null body must give the same record as no
    // body at all.
    EXPECT_EQ(ad, (SupplierAd{.id = "ad", .supplierName = "Tiger", .headline = "Promocja"}));
    EXPECT_EQ(ad.buttonLabel, QString::fromUtf8("Zobacz ofertę"));
    // A label in the row replaces the default text checked just above.
    EXPECT_EQ(supplierAdFromBackendRow(with(row, "button_label", "Kup")).buttonLabel, "Kup");
    for (const char* key : {"id", "supplier_name", "headline"})
        EXPECT_THROW((void)supplierAdFromBackendRow(without(row, key)), base::JsonError) << key;
}

TEST(BusinessPartnerRecord, readsRowAndNeedsATextId) {
    const auto row = objectFrom(R"({"id": "bp", "name": "Haki-Pol", "description": "Zawieszki",
                                    "logo_url": "https://x/logo.png", "website_url": null})");
    // The null website_url is accepted and leaves the record equal to one built without it.
    EXPECT_EQ(businessPartnerFromBackendRow(row),
              (BusinessPartner{.name = "Haki-Pol", .logoUrl = "https://x/logo.png"}));
    EXPECT_THROW((void)businessPartnerFromBackendRow(without(row, "id")), base::JsonError);
    // The expected record above names no id, yet the row must carry one as text: the number 5 is
    // refused just like a missing id.
    EXPECT_THROW((void)businessPartnerFromBackendRow(with(row, "id", 5)), base::JsonError);
    EXPECT_THROW((void)businessPartnerFromBackendRow(without(row, "name")), base::JsonError);
}

}  // namespace
}  // namespace korvina::core
