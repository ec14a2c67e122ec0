#include "app/orders/order_labels.h"
#include "app/core/app_data.h"
#include "app/orders/message_template.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(DueDateLabel, countsCalendarDays) {
    const QDate today(2026, 3, 10);
    const std::pair<int, const char*> cases[] = {
        {-1, "Po terminie o 1 dzień"}, {-2, "Po terminie o 2 dni"}, {-12, "Po terminie o 12 dni"},
        {-21, "Po terminie o 21 dni"}, {0, "Termin dzisiaj"},       {1, "Termin jutro"},
        {5, "Termin za 5 dni"},
    };
    for (const auto& [days, label] : cases) {
        EXPECT_EQ(dueDateLabel(today.addDays(days), today), QString::fromUtf8(label)) << days;
    }
    // Late in the evening of the due day it is still due today, not overdue.
    EXPECT_EQ(dueDateLabel(QDateTime(today, QTime(23, 59)), today),
              QStringLiteral("Termin dzisiaj"));
}

TEST(MemberRoleLabel, prefersDisplayNameThenMetadataThenRole) {
    using json::object;
    struct Case {
        const char* displayName;
        const char* role;
        object metadata;
        const char* expected;
    };
    const Case cases[] = {
        {"Anna Nowak", "worker", object{{"name", "Xx"}}, "Anna Nowak"},
        {"", "owner", object{{"name", "Al"}}, "Al"},
        {"", "owner", object{{"name", "A"}}, "Właściciel lakierni"},
        {"", "worker", object{}, "Pracownik"},
        {"", "manager", object{{"display_name", " J "}, {"full_name", "  Jan Kowalski "}},
         "Jan Kowalski"},
        {"", "worker", object{{"display_name", 42}, {"name", "Ewa"}}, "Ewa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memberRoleLabel(QString::fromUtf8(c.displayName),
                                  core::memberRoleFromText(QString::fromUtf8(c.role)), c.metadata),
                  QString::fromUtf8(c.expected));
    }
}

TEST(MemberRoleLabel, fromMemberPermissions) {
    core::MemberPermissions owner;
    owner.memberRole = core::MemberRole::Owner;
    EXPECT_EQ(memberRoleLabel(owner, {}), QStringLiteral("Właściciel lakierni"));
    owner.memberDisplayName = QStringLiteral("Anna");
    EXPECT_EQ(memberRoleLabel(owner, {}), QStringLiteral("Anna"));
}

TEST(MessageTemplate, fillsEveryPlaceholderInOrder) {
    const MessageTemplateValues v{QStringLiteral("Jan"), QStringLiteral("ZL/2026/0007"),
                                  QStringLiteral("Brama i 2 więcej"), QStringLiteral("Lakpol")};
    struct Case {
        QString templ;
        MessageTemplateValues values;
        const char* expected;
    };
    MessageTemplateValues noShop = v;
    noShop.companyName.clear();
    MessageTemplateValues braces = v;
    braces.clientName = QStringLiteral("{zlecenie}");  // filled values are filled again later
    const Case cases[] = {
        {"Bez zmiennych.", v, "Bez zmiennych."},
        {"{klient}, {klient}!", v, "Jan, Jan!"},
        {core::kDefaultReadySmsTemplate, v,
         "Dzień dobry Jan, zlecenie ZL/2026/0007 (Brama i 2 więcej) jest już pomalowane i gotowe "
         "do odbioru. Pozdrawiamy, Lakpol."},
        {core::kDefaultReadySmsTemplate, noShop,
         "Dzień dobry Jan, zlecenie ZL/2026/0007 (Brama i 2 więcej) jest już pomalowane i gotowe "
         "do odbioru. Pozdrawiamy, lakiernia."},
        {"{klient}", braces, "ZL/2026/0007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillMessageTemplate(c.templ, c.values), QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace korvina::orders
