#include "app/core/file_names.h"

#include "app/platform/app_error.h"
#include "tests/support/fake_platform.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(SanitizeFileName, replacesEachCharacterOutsideTheSafeSetByOneUnderscore) {
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a b/ł-Z_9")), QStringLiteral("a_b_ł-Z_9"));
    // Polish letters stay; what a file system may refuse does not.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Protokół przyjęcia")),
              QStringLiteral("Protokół_przyjęcia"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral(R"(a\b:c*d?e"f<g>h|i.j)")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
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
