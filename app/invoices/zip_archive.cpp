#include "app/invoices/zip_archive.h"

#include "app/platform/app_error.h"

#include <zlib.h>

#include <cstdint>

namespace korvina::invoices {

namespace {

void put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool isArchiveName(const QString& name) {
    if (name.isEmpty() || name.contains(QStringLiteral(".."))) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                             (u >= '0' && u <= '9') || u == '_' || u == '.' || u == '-';
        if (!allowed) return false;
    }
    return true;
}

std::uint32_t crcOf(const QByteArray& content) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(content.constData());
    qsizetype left = content.size();
    // zlib takes the length as a 32-bit count.
    while (left > 0) {
        const auto chunk = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

constexpr std::uint32_t kVersion = 20;
constexpr std::uint32_t kUtf8Names = 0x0800;
constexpr std::uint32_t kStored = 0;
constexpr std::uint32_t kDosDate1980 = 0x0021;

}  // namespace

QByteArray writeZipArchive(const ZipEntries& entries) {
    if (entries.size() > kZipMaxEntries)
        throw AppError(QStringLiteral("Za dużo plików w paczce."),
                       QStringLiteral("zip: %1 entries").arg(entries.size()));
    for (const auto& [name, content] : entries) {
        if (!isArchiveName(name))
            throw AppError(QStringLiteral("Nieprawidłowa nazwa pliku."),
                           QStringLiteral("zip: refused entry name"));
    }
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, content] : entries) {
        const QByteArray utf8 = name.toUtf8();
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = crcOf(content);
        const auto size = static_cast<std::uint32_t>(content.size());
        const auto nameLength = static_cast<std::uint32_t>(utf8.size());

        put32(archive, 0x04034B50);
        put16(archive, kVersion);
        put16(archive, kUtf8Names);
        put16(archive, kStored);
        put16(archive, 0);
        put16(archive, kDosDate1980);
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameLength);
        put16(archive, 0);
        archive.append(utf8);
        archive.append(content);

        put32(directory, 0x02014B50);
        put16(directory, kVersion);
        put16(directory, kVersion);
        put16(directory, kUtf8Names);
        put16(directory, kStored);
        put16(directory, 0);
        put16(directory, kDosDate1980);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        put16(directory, 0);  // extra field
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory.append(utf8);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive.append(directory);
    put32(archive, 0x06054B50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

}  // namespace korvina::invoices
