#include "app/core/app_files.h"

#include "app/platform/app_error.h"
#include "tests/support/fake_platform.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

QByteArray contentsOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

TEST(WriteBytesToAppDirectory, writesAndOverwritesAPlainNameInThePrivateFolder) {
    test::FakeDirectories dirs;
    const QString first = writeBytesToAppDirectory(dirs, QStringLiteral("protokol_1.pdf"), "old");
    const QString second = writeBytesToAppDirectory(dirs, QStringLiteral("protokol_1.pdf"), "new");
    EXPECT_EQ(first, QDir(dirs.documents()).filePath(QStringLiteral("Korvina/protokol_1.pdf")));
    EXPECT_EQ(second, first);
    EXPECT_EQ(contentsOf(first), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(first + QStringLiteral(".tmp")));
}

TEST(WriteBytesToAppDirectory, refusesNamesThatCouldLeaveTheFolder) {
    test::FakeDirectories dirs;
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x.json"),
          QStringLiteral("a/b.json"), QStringLiteral("a\\b.json"), QStringLiteral("x..json"),
          QStringLiteral("/etc/passwd")}) {
        try {
            writeBytesToAppDirectory(dirs, name, "x");
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QStringLiteral("Nieprawidłowa nazwa pliku."));
        }
    }
    EXPECT_TRUE(QDir(dirs.documents()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dirs.documents()).filePath(QStringLiteral("x.json"))));
}

}  // namespace
}  // namespace korvina::core
