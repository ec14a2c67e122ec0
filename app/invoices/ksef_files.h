#pragma once

#include <QByteArray>
#include <QString>

namespace korvina::invoices {

// "upo-test-" + the id with every character but a-z, A-Z, 0-9 and "-" as "_" + ".xml".
[[nodiscard]] QString ksefUpoFileName(const QString& documentId);

// Writes `bytes` as `fileName` into a folder of its own, created with an exclusive name under
// `tempRoot` and readable by this user only, so no other program can plant or read the file.
// Written to name.tmp, flushed and renamed. Returns the file's path; throws
// std::runtime_error when the folder cannot be made, AppError when the file cannot.
[[nodiscard]] QString writePrivateTempFile(const QString& tempRoot, const QString& fileName,
                                           const QByteArray& bytes);

}  // namespace korvina::invoices
