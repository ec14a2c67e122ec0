#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace korvina::invoices {

// Entries of an archive in the order they are written: file name and content.
using ZipEntries = QList<std::pair<QString, QByteArray>>;

inline constexpr qsizetype kZipMaxEntries = 2000;

// The bytes of a ZIP archive holding every entry uncompressed ("stored"), in order, with UTF-8
// names, time 0 and date 1980-01-01, no ZIP64. Throws AppError "Za dużo plików w paczce." for
// more than 2000 entries and "Nieprawidłowa nazwa pliku." for a name that is not made only of
// ASCII letters, digits, "_", "." and "-", or that holds "..". Nothing is returned then.
// Contents must total below 4 GiB (the caller keeps them far smaller).
[[nodiscard]] QByteArray writeZipArchive(const ZipEntries& entries);

}  // namespace korvina::invoices
