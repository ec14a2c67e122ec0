#include "app/core/records/record_list.h"
#include "app/core/records/customer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace korvina::core {
namespace {

RecordList<Customer> threeCustomers() {
    return {{.id = "c-1", .name = "Cezary"},
            {.id = "c-2", .name = "Adam"},
            {.id = "c-3", .name = "Beata"}};
}

QStringList namesOf(const RecordList<Customer>& list) {
    QStringList names;
    for (const Customer& c : list) names << c.name;
    return names;
}

bool sharesRecord(const RecordList<Customer>& a, const RecordList<Customer>& b, qsizetype i) {
    return &a.at(i) == &b.at(i);
}

// The save's snapshot is a copy of the list: whatever the event loop changes afterwards, and
// however, the snapshot keeps what it held, and records nobody changed stay shared.
TEST(RecordList, aChangeAfterACopyReachesOnlyTheChangingListAndCopiesOnlyItsRecord) {
    struct Case {
        const char* what;
        void (*edit)(RecordList<Customer>&);
        QStringList after;
        QList<bool> shared;  // per snapshot record: still the same record in the changed list
    };
    const Case cases[] = {
        {"index",
         [](RecordList<Customer>& l) { l[1].name = "Adela"; },
         {"Cezary", "Adela", "Beata"},
         {true, false, true}},
        {"mutable iterator",
         [](RecordList<Customer>& l) {
             auto it = l.begin() + 2;
             it->name = "Bożena";
         },
         {"Cezary", "Adam", "Bożena"},
         {true, true, false}},
        {"editWhere",
         [](RecordList<Customer>& l) {
             EXPECT_EQ(l.editWhere([](const Customer& c) { return c.id == "c-1"; },
                                   [](Customer& c) { c.name = "Celina"; }),
                       1);
         },
         {"Celina", "Adam", "Beata"},
         {false, true, true}},
        {"replace",
         [](RecordList<Customer>& l) { l.replace(0, {.id = "c-9", .name = "Zenon"}); },
         {"Zenon", "Adam", "Beata"},
         {false, true, true}},
        {"first and last",
         [](RecordList<Customer>& l) {
             l.first().name = "A";
             l.last().name = "B";
         },
         {"A", "Adam", "B"},
         {false, true, false}},
    };
    for (const Case& c : cases) {
        RecordList<Customer> list = threeCustomers();
        const RecordList<Customer> snapshot = list;
        c.edit(list);
        EXPECT_EQ(namesOf(snapshot), QStringList({"Cezary", "Adam", "Beata"})) << c.what;
        EXPECT_EQ(namesOf(list), c.after) << c.what;
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(sharesRecord(list, snapshot, i), c.shared[i]) << c.what << " " << i;
    }
}

TEST(RecordList, reordersAndRemovesWithoutTouchingACopy) {
    RecordList<Customer> list = threeCustomers();
    const RecordList<Customer> snapshot = list;

    list.sortBy([](const Customer& a, const Customer& b) { return a.name < b.name; });
    EXPECT_EQ(namesOf(list), QStringList({"Adam", "Beata", "Cezary"}));
    EXPECT_EQ(&list.at(0), &snapshot.at(1));  // moved, not copied

    std::sort(list.begin(), list.end(),
              [](const Customer& a, const Customer& b) { return a.name > b.name; });
    EXPECT_EQ(namesOf(list), QStringList({"Cezary", "Beata", "Adam"}));

    EXPECT_EQ(list.removeIf([](const Customer& c) { return c.name.startsWith('B'); }), 1);
    list.erase(list.cbegin());
    list.prepend({.id = "c-4", .name = "Dorota"});
    list.insert(1, {.id = "c-5", .name = "Ewa"});
    EXPECT_EQ(namesOf(list), QStringList({"Dorota", "Ewa", "Adam"}));
    EXPECT_EQ(list.indexWhere([](const Customer& c) { return c.id == "c-2"; }), 2);
    EXPECT_EQ(list.indexWhere([](const Customer& c) { return c.id == "c-3"; }), -1);

    EXPECT_EQ(namesOf(snapshot), QStringList({"Cezary", "Adam", "Beata"}));
}

TEST(RecordList, comparesByRecordsWhetherSharedOrNot) {
    RecordList<Customer> list = threeCustomers();
    const RecordList<Customer> copy = list;
    EXPECT_EQ(list, copy);
    EXPECT_EQ(list, threeCustomers());  // equal records, none shared
    list[0].name = "Inny";
    EXPECT_NE(list, copy);
    list[0].name = "Cezary";
    EXPECT_EQ(list, copy);
    EXPECT_EQ(list, list.toList());

    RecordList<Customer> owned = copy;
    owned.detach();
    EXPECT_EQ(owned, copy);
    EXPECT_FALSE(sharesRecord(owned, copy, 0));
}

}  // namespace
}  // namespace korvina::core
