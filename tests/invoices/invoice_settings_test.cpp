// The settings form's start values, field checks and saved values, and the merged white-list
// log of a settings update.
#include "app/invoices/invoice_settings.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

core::CompanySettings shop() {
    core::CompanySettings company;
    company.companyId = QStringLiteral("company-1");
    company.companyName = QStringLiteral("Lakiernia Korvina");
    company.address = QStringLiteral("ul. Polna 1, Warszawa");
    company.taxId = QStringLiteral("1234563218");
    return company;
}

TEST(InvoiceSettingsForm, withoutStoredSettingsStartsFromTheCompanyAndTheDefaults) {
    const auto form = openInvoiceSettingsForm({}, shop());
    EXPECT_EQ(form->texts.value("sellerName"), QStringLiteral("Lakiernia Korvina"));
    EXPECT_EQ(form->texts.value("sellerAddress"), QStringLiteral("ul. Polna 1, Warszawa"));
    EXPECT_EQ(form->texts.value("sellerNip"), QStringLiteral("1234563218"));
    EXPECT_EQ(form->texts.value("account"), QString());
    EXPECT_EQ(form->texts.value("days"), QStringLiteral("14"));
    for (const char* key :
         {"numberStartFV", "numberStartPF", "numberStartKOR", "numberStartZAL", "numberStartROZ"})
        EXPECT_EQ(form->texts.value(QString::fromLatin1(key)), QStringLiteral("1")) << key;
    EXPECT_EQ(form->vat, QStringLiteral("23"));
    EXPECT_EQ(form->method, QStringLiteral("Przelew"));
    EXPECT_EQ(form->numberingMode, QStringLiteral("annual"));
    EXPECT_EQ(invoiceSettingsFields().size(), 11);

    const auto stored = openInvoiceSettingsForm({{"sellerName", "Korvina Sp. z o.o."},
                                                 {"days", 30},
                                                 {"numberStartFV", 120},
                                                 {"vat", "8"},
                                                 {"method", "Karta"},
                                                 {"numberingMode", "monthly"}},
                                                shop());
    EXPECT_EQ(stored->texts.value("sellerName"), QStringLiteral("Korvina Sp. z o.o."));
    EXPECT_EQ(stored->texts.value("days"), QStringLiteral("30"));
    EXPECT_EQ(stored->texts.value("numberStartFV"), QStringLiteral("120"));
    EXPECT_EQ(stored->vat, QStringLiteral("8"));
    EXPECT_EQ(stored->method, QStringLiteral("Karta"));
    EXPECT_EQ(invoiceNumberingExample(stored->numberingMode),
              QStringLiteral("Przykład: FV/0001/10/2026"));
    EXPECT_EQ(invoiceNumberingExample(QStringLiteral("annual")),
              QStringLiteral("Przykład: FV/0001/2026"));
}

TEST(InvoiceSettingsForm, checksEachField) {
    const QString days = QStringLiteral("Podaj od 0 do 365 dni.");
    const QString start = QStringLiteral("Podaj liczbę od 1 do 999999999.");
    const QString nip = QStringLiteral("Sprawdź NIP.");
    const QString seller = QStringLiteral("Uzupełnij dane sprzedawcy.");
    const struct {
        const char* key;
        const char* text;
        std::optional<QString> message;
    } cases[] = {
        {"days", "0", std::nullopt},
        {"days", "365", std::nullopt},
        {"days", " 30 ", std::nullopt},
        {"days", "366", days},
        {"days", "-1", days},
        {"days", "", days},
        {"days", "dwa", days},
        {"numberStartFV", "0", start},
        {"numberStartROZ", "1000000000", start},
        {"numberStartKOR", " 12 ", std::nullopt},
        {"numberStartPF", "999999999", std::nullopt},
        {"sellerNip", "", nip},
        {"sellerNip", "1234563219", nip},
        {"sellerNip", "1234563218", std::nullopt},
        {"sellerName", "  ", seller},
        {"sellerAddress", "", seller},
        {"account", "", std::nullopt},
        {"exemption", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            validateInvoiceSettingsField(QString::fromLatin1(c.key), QString::fromUtf8(c.text)),
            c.message)
            << c.key << " '" << c.text << "'";
    }
}

TEST(InvoiceSettingsForm, savesTrimmedTextsWholeNumbersAndTheChoices) {
    auto form = openInvoiceSettingsForm({}, shop());
    form->texts["sellerName"] = QStringLiteral("  Korvina  ");
    form->texts["days"] = QStringLiteral(" 21 ");
    form->texts["numberStartKOR"] = QStringLiteral(" 12 ");
    form->numberingMode = QStringLiteral("monthly");
    form->method = QStringLiteral("Gotówka");
    const json::object values = invoiceSettingsFormValues(*form);
    EXPECT_EQ(values.at("sellerName"), json::value("Korvina"));
    EXPECT_EQ(values.at("days"), json::value(21));
    EXPECT_EQ(values.at("numberStartKOR"), json::value(12));
    EXPECT_EQ(values.at("numberStartFV"), json::value(1));
    EXPECT_EQ(values.at("numberingMode"), json::value("monthly"));
    EXPECT_EQ(values.at("method"), json::value("Gotówka"));
    EXPECT_EQ(values.at("vat"), json::value("23"));
    // Only the form's own keys: the tools' keys are never part of a form save.
    EXPECT_EQ(values.size(), 14u);
    EXPECT_FALSE(values.contains("serviceCatalog"));

    // Opened again from what it saved, the form shows the same values.
    const auto reopened = openInvoiceSettingsForm(values, core::CompanySettings{});
    for (const InvoiceSettingsField& field : invoiceSettingsFields())
        EXPECT_EQ(reopened->texts.value(field.key), form->texts.value(field.key).trimmed())
            << field.key.toStdString();
    EXPECT_EQ(reopened->numberingMode, QStringLiteral("monthly"));
    EXPECT_EQ(reopened->method, QStringLiteral("Gotówka"));
}

TEST(InvoiceSettingsUpdate, aWhiteListEntryLoggedElsewhereMeanwhileStays) {
    const auto entry = [](int n) { return json::value(json::object{{"requestId", n}}); };
    json::array stored;
    for (int n = 1; n <= 100; ++n) stored.push_back(entry(n));
    // This device read 1..100 and appended 101 (dropping 1); another device has logged 200.
    json::array mine(stored.begin() + 1, stored.end());
    mine.push_back(entry(101));
    stored.erase(stored.begin());
    stored.push_back(entry(200));
    const json::value storedLog(stored), myLog(mine);
    const json::array merged = mergeVatChecks(&storedLog, &myLog);
    ASSERT_EQ(merged.size(), 100u);
    EXPECT_EQ(merged.back(), entry(101));
    EXPECT_EQ(merged[merged.size() - 2], entry(200));
    EXPECT_EQ(merged.front(), entry(3));

    const json::value added(json::array{entry(7)});
    EXPECT_EQ(mergeVatChecks(nullptr, &added), json::array{entry(7)});
}

}  // namespace
}  // namespace korvina::invoices
