#pragma once

#include <QString>

namespace korvina::ui {

// The program draws its icons as glyphs of the bundled system font.
namespace glyph {
inline const QString menu = QStringLiteral("☰");
inline const QString logout = QStringLiteral("⇦");
inline const QString error = QStringLiteral("⚠");
inline const QString key = QStringLiteral("⚷");
inline const QString person = QStringLiteral("☺");
inline const QString personOff = QStringLiteral("⊘");
inline const QString update = QStringLiteral("⟳");
inline const QString inbox = QStringLiteral("▢");
inline const QString truck = QStringLiteral("➔");
inline const QString support = QStringLiteral("✉");
inline const QString setup = QStringLiteral("⚙");
inline const QString announcement = QStringLiteral("❢");
inline const QString refresh = QStringLiteral("↻");
inline const QString missingImage = QStringLiteral("▧");
inline const QString receipt = QStringLiteral("▤");
inline const QString factory = QStringLiteral("⚒");
inline const QString calculator = QStringLiteral("▦");
}  // namespace glyph

}  // namespace korvina::ui
