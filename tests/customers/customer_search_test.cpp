#include "app/customers/customer_search.h"

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

TEST(CustomerSearch, nameTaxIdPhoneAndEmail) {
    core::Customer a;
    a.name = QStringLiteral("Lakpol");
    a.taxId = QStringLiteral("123-456-32-18");
    a.phone = QStringLiteral("600100200");
    a.email = QStringLiteral("Biuro@Lakpol.pl");
    core::Customer bare;
    bare.name = QStringLiteral("Nowak");
    const std::pair<const char*, bool> cases[] = {
        {"", true},         {" LAK ", true},  {"123-45", true}, {"123 45", true}, {"12345", true},
        {"600 100", false}, {"600100", true}, {"biuro@", true}, {"999", false},   {"-", false},
    };
    for (const auto& [query, match] : cases) {
        EXPECT_EQ(customerMatchesSearch(a, QString::fromUtf8(query)), match) << query;
    }
    EXPECT_EQ(searchCustomers({a, bare}, QStringLiteral("now")).size(), 1);
    EXPECT_EQ(customerSearchSubtitle(a),
              QStringLiteral("600100200 • Biuro@Lakpol.pl • NIP 123-456-32-18"));
    EXPECT_EQ(customerSearchSubtitle(bare), QString());
}

}  // namespace
}  // namespace korvina::customers
