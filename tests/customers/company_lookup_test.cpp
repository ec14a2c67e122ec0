#include "app/core/company_lookup.h"

#include "app/platform/app_error.h"
#include "tests/support/customer_test_support.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

QString failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const AppError& e) {
        return e.userMessage();
    } catch (const base::JsonError&) {
        return QStringLiteral("base::JsonError");
    }
    return QStringLiteral("no failure");
}

TEST(CompanyLookupReply, anObjectWithoutErrorIsTheResultWithMissingAndNullKeysEmpty) {
    const json::object full{{"name", "Kolor"},    {"nip", "526-025-02-74"},
                            {"regon", "0123"},    {"address", "ul. Polna 1"},
                            {"status", "Czynny"}, {"source", "KRS"}};
    EXPECT_EQ(core::readCompanyLookupReply(full),
              (core::CompanyLookupResult{"Kolor", "526-025-02-74", "0123", "ul. Polna 1", "Czynny",
                                         "KRS"}));
    EXPECT_EQ(core::readCompanyLookupReply(
                  json::object{{"error", nullptr}, {"name", "X"}, {"regon", nullptr}}),
              core::CompanyLookupResult{"X"});
}

TEST(CompanyLookupReply, refusalsAndOtherShapesFailWithTheirMessage) {
    const std::pair<const char*, json::value> cases[] = {
        {"Nie znaleziono firmy.", json::object{{"error", "Nie znaleziono firmy."}, {"name", "X"}}},
        {"Serwer zwrócił nieprawidłową odpowiedź.", json::array{json::object{{"name", "X"}}}},
        {"Serwer zwrócił nieprawidłową odpowiedź.", json::string("Kolor")},
        {"Serwer zwrócił nieprawidłową odpowiedź.", nullptr},  // a reply that was not JSON
        {"Serwer zwrócił nieprawidłową odpowiedź.", json::object{{"error", 42}}},
        {"base::JsonError", json::object{{"name", "X"}, {"regon", 123456789}}},
    };
    for (const auto& [message, reply] : cases) {
        EXPECT_EQ(failureOf([&] { (void)core::readCompanyLookupReply(reply); }),
                  QString::fromUtf8(message))
            << json::serialize(reply);
    }
}

class CompanyLookupCall : public test::OfflineStateTest {};

// The backend here cannot be reached: a request would fail as a connection failure, so these
// messages also show that nothing was sent.
TEST_F(CompanyLookupCall, anInvalidNipOrNoSessionFailsBeforeAnyRequest) {
    const std::pair<const char*, const char*> cases[] = {
        {"526025027", "Podaj prawidłowy, 10-cyfrowy numer NIP."},
        {"5260250275", "Podaj prawidłowy, 10-cyfrowy numer NIP."},
        {"PL 526-025-02-74", "Zaloguj się, aby pobrać dane firmy."},
    };
    const core::CompanyLookup lookup = core::lookupCompanyByNipTearOff(state);
    for (const auto& [nip, message] : cases) {
        EXPECT_EQ(failureOf([&] { (void)korvina::test::waitFor(lookup(QString::fromUtf8(nip))); }),
                  QString::fromUtf8(message))
            << nip;
    }
}

}  // namespace
}  // namespace korvina::customers
