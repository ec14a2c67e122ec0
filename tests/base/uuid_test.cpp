#include "app/base/uuid.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace korvina::core {

TEST(Uuid, hasVersion4LayoutAndNeverRepeats) {
    static const QRegularExpression layout(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = base::generateUuidV4();
        ASSERT_TRUE(layout.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000);
}

TEST(Uuid, variantNibbleTakesAllFourValues) {
    // A fixed or badly masked random source shows here first.
    QSet<QChar> variants;
    for (int i = 0; i < 400; ++i) variants.insert(base::generateUuidV4().at(19));
    EXPECT_EQ(variants.size(), 4);
}

}  // namespace korvina::core
