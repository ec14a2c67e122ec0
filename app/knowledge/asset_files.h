#pragma once

#include <QByteArray>
#include <QString>

namespace korvina::knowledge {

// An asset id that may become part of a file name: lower-case letters and digits in groups
// joined by single hyphens. Anything else (slashes, dots, spaces) is refused, so a document
// cannot point a file name outside its folder.
[[nodiscard]] bool isSafeAssetId(const QString& id);

// The program's resource path of an asset named as in the documents ("assets/docs/...").
[[nodiscard]] QString assetResourcePath(const QString& assetPath);

// The bytes of an asset compiled into the program; AppError when there is none.
[[nodiscard]] QByteArray readAsset(const QString& assetPath);

// Polish count words: "1 karta", "3 karty", "5 kart", "22 karty", "12 kart".
[[nodiscard]] QString polishCount(qsizetype n, const QString& one, const QString& few,
                                  const QString& many);

}  // namespace korvina::knowledge
