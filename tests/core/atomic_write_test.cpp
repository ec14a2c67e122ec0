#include "app/core/atomic_write.h"

#include "app/platform/app_error.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

class AtomicWrite : public test::TempDirTest {};

}  // namespace

TEST_F(AtomicWrite, replacesExistingFileAndLeavesNoTemporary) {
    const QString target = path("sub/dir/data.json");
    writeFileAtomically(target, "old");
    writeFileAtomically(target, "new content");
    EXPECT_EQ(readAll(target), "new content");
    EXPECT_FALSE(QFile::exists(target + ".tmp"));
}

TEST_F(AtomicWrite, crashBeforeRenameLeavesOldFileIntact) {
    const QString target = path("data.json");
    writeFileAtomically(target, "committed");
    // What a crash between writing the temporary file and renaming it leaves behind.
    {
        QFile tmp(target + ".tmp");
        ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
        tmp.write("half-writ");
    }
    EXPECT_EQ(readAll(target), "committed");
    // The next save overwrites the stale temporary file.
    writeFileAtomically(target, "next");
    EXPECT_EQ(readAll(target), "next");
    EXPECT_FALSE(QFile::exists(target + ".tmp"));
}

TEST_F(AtomicWrite, keepsPreviousVersionAsBackup) {
    const QString target = path("registry.json");
    writeFileAtomicallyKeepingBackup(target, "v1");
    EXPECT_FALSE(QFile::exists(target + ".bak"));
    writeFileAtomicallyKeepingBackup(target, "v2");
    EXPECT_EQ(readAll(target + ".bak"), "v1");
    EXPECT_EQ(readAll(target), "v2");
}

TEST_F(AtomicWrite, unwritablePlaceFailsWithPolishMessage) {
    const QString blocker = path("file");
    writeFileAtomically(blocker, "x");
    try {
        writeFileAtomically(blocker + "/inside.json", "y");
        FAIL() << "expected AppError";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Nie udało się zapisać pliku."));
    }
    EXPECT_EQ(readAll(blocker), "x");
}

TEST_F(AtomicWrite, aFailedRenameLeavesNoTemporaryBehind) {
    const QString target = path("taken");
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));  // a folder holds the name
    EXPECT_THROW(writeFileAtomically(target, "y"), AppError);
    EXPECT_FALSE(QFile::exists(target + ".tmp"));
    EXPECT_TRUE(QFile::exists(target + "/inside"));
}

}  // namespace korvina::core
