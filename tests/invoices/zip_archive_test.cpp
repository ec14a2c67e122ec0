#include "app/invoices/zip_archive.h"

#include "app/platform/app_error.h"
#include "tests/support/zip_reader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace korvina::invoices {
namespace {

std::uint32_t read16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t read32(const QByteArray& b, qsizetype at) {
    return read16(b, at) | read16(b, at + 2) << 16;
}

QString failureOf(const ZipEntries& entries) {
    try {
        (void)writeZipArchive(entries);
    } catch (const AppError& e) {
        return e.userMessage();
    }
    return QStringLiteral("no failure");
}

// Reads every entry back through libzip, checking each one's CRC as it goes.
ZipEntries readWithLibzip(const QByteArray& archive) {
    ZipEntries entries;
    for (const test::ZipMember& m : test::readZipWithLibzip(archive))
        entries.append({m.name, m.content});
    return entries;
}

// `unzip -t` on the archive written to a file: its exit code and report.
std::pair<int, QString> testWithUnzip(const QByteArray& archive) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paczka.zip"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    return {unzip.exitCode(), QString::fromUtf8(unzip.readAllStandardOutput())};
}

TEST(ZipArchive, emptyAndOneEntryArchivesHaveTheirExactLayout) {
    const QByteArray empty = writeZipArchive({});
    ASSERT_EQ(empty.size(), 22);
    EXPECT_EQ(read32(empty, 0), 0x06054B50u);
    EXPECT_EQ(read16(empty, 8), 0u);   // entries
    EXPECT_EQ(read32(empty, 12), 0u);  // directory size
    EXPECT_EQ(read32(empty, 16), 0u);  // directory offset

    const QByteArray one = writeZipArchive({{QStringLiteral("a.txt"), QByteArray("abc")}});
    ASSERT_EQ(one.size(), 38 + 51 + 22);
    EXPECT_EQ(read32(one, 0), 0x04034B50u);
    EXPECT_EQ(read16(one, 4), 20u);
    EXPECT_EQ(read16(one, 6), 0x0800u);
    EXPECT_EQ(read16(one, 8), 0u);
    EXPECT_EQ(read16(one, 10), 0u);
    EXPECT_EQ(read16(one, 12), 0x0021u);
    EXPECT_EQ(read32(one, 14), 0x352441C2u);
    EXPECT_EQ(read32(one, 18), 3u);
    EXPECT_EQ(read32(one, 22), 3u);
    EXPECT_EQ(read16(one, 26), 5u);
    EXPECT_EQ(one.mid(30, 8), QByteArray("a.txtabc"));
    EXPECT_EQ(read32(one, 38), 0x02014B50u);
    EXPECT_EQ(read32(one, 38 + 16), 0x352441C2u);
    EXPECT_EQ(read32(one, 38 + 42), 0u);  // local header offset
    const qsizetype end = 38 + 51;
    EXPECT_EQ(read32(one, end), 0x06054B50u);
    EXPECT_EQ(read16(one, end + 8), 1u);
    EXPECT_EQ(read16(one, end + 10), 1u);
    EXPECT_EQ(read32(one, end + 12), 51u);
    EXPECT_EQ(read32(one, end + 16), 38u);
}

TEST(ZipArchive, libzipAndUnzipReadBackEveryEntryUnchanged) {
    ZipEntries entries{
        {QStringLiteral("zestawienie.csv"),
         QStringLiteral("\uFEFFNumer;Klient\r\nFV/1;Zakład Łódź — ąęśżźćńół\r\n").toUtf8()},
        {QStringLiteral("pusty.txt"), QByteArray()},
        {QStringLiteral("CZYTAJ.txt"), QByteArray("Paczka z wybranego okresu.")},
    };
    QByteArray binary;
    for (int i = 0; i < 70000; ++i) binary.append(static_cast<char>((i * 7919) & 0xFF));
    entries.append({QStringLiteral("dokument_1.pdf"), binary});
    for (int i = 0; i < 500; ++i)
        entries.append({QStringLiteral("plik_%1.xml").arg(i), QByteArray::number(i * i)});

    const QByteArray archive = writeZipArchive(entries);
    EXPECT_EQ(readWithLibzip(archive), entries);
    const auto [code, report] = testWithUnzip(archive);
    EXPECT_EQ(code, 0) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("No errors detected"))) << report.toStdString();
}

TEST(ZipArchive, refusesUnsafeNamesAndTooManyEntriesBeforeWriting) {
    const std::pair<const char*, const char*> names[] = {
        {"CZYTAJ.txt", "ok"},
        {"../x", "Nieprawidłowa nazwa pliku."},
        {"dir/x", "Nieprawidłowa nazwa pliku."},
        {"x..y", "Nieprawidłowa nazwa pliku."},
        {"a b.txt", "Nieprawidłowa nazwa pliku."},
        {"faktura_łódź.pdf", "Nieprawidłowa nazwa pliku."},
        {"", "Nieprawidłowa nazwa pliku."},
        {"x\\y", "Nieprawidłowa nazwa pliku."},
    };
    for (const auto& [name, message] : names) {
        const QString got = failureOf({{QString::fromUtf8(name), QByteArray("x")}});
        EXPECT_EQ(got, QString::fromUtf8(message) == QLatin1String("ok")
                           ? QStringLiteral("no failure")
                           : QString::fromUtf8(message))
            << name;
    }
    ZipEntries many;
    for (int i = 0; i < kZipMaxEntries; ++i) many.append({QStringLiteral("f%1").arg(i), {}});
    EXPECT_EQ(failureOf(many), QStringLiteral("no failure"));
    many.append({QStringLiteral("f2000"), {}});
    EXPECT_EQ(failureOf(many), QStringLiteral("Za dużo plików w paczce."));
    const QByteArray full = writeZipArchive(many.mid(0, kZipMaxEntries));
    EXPECT_EQ(readWithLibzip(full).size(), kZipMaxEntries);
}

TEST(ZipArchive, anEmptyEntryHasCrcZeroAndSizesZero) {
    const QByteArray archive = writeZipArchive({{QStringLiteral("pusty"), QByteArray()}});
    EXPECT_EQ(read32(archive, 14), 0u);
    EXPECT_EQ(read32(archive, 18), 0u);
    EXPECT_EQ(read32(archive, 22), 0u);
}

}  // namespace
}  // namespace korvina::invoices
