#include "app/core/file_names.h"

#include "app/platform/app_error.h"
#include "tests/support/fake_platform.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(SanitizeFileName, replacesEachCharacterOutsideTheSafeSetByOneUnderscore) {
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a b/ł-Z_9")), QStringLiteral("a_b__-Z_9"));
    EXPECT_EQ(sanitizeFileName(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QStringLiteral("x_y"));
}

TEST(AppPrivateDirectory, isKorvinaInTheDocumentsFolderAndIsCreated) {
    test::FakePlatform platform;
    const QString dir = appPrivateDirectory(*platform.directories);
    EXPECT_EQ(dir, QDir(platform.directories->documents()).filePath(QStringLiteral("Korvina")));
    EXPECT_TRUE(QDir(dir).exists());
}

}  // namespace
}  // namespace korvina::core
