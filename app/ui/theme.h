#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QWidget;

namespace korvina::ui {

// The program's one light theme.
namespace theme {
inline const QColor accent{0x16, 0x56, 0xE8};
inline const QColor ink{0x17, 0x1E, 0x26};
inline const QColor border{0xDB, 0xE0, 0xE4};
inline const QColor secondaryText{0x51, 0x5B, 0x64};
inline const QColor error{0xB3, 0x20, 0x45};
inline const QColor success{0x0B, 0x70, 0x56};
inline const QColor surface{0xFF, 0xFF, 0xFF};
inline const QColor background{0xF4, 0xF6, 0xF8};
inline const QColor navCyan{0x00, 0xB8, 0xED};
inline constexpr int cornerRadius = 6;
inline constexpr int minButtonHeight = 48;
}  // namespace theme

// The style sheet of the light theme (exposed for tests and for dialogs built elsewhere).
[[nodiscard]] QString lightThemeStyleSheet();

// Applies the light theme to the whole application, whatever the system's appearance.
void applyLightTheme(QApplication& app);

// Marks a widget for a style of the theme: "primary" / "text" buttons, "card", "heading",
// "secondary", "error", "notice".
void setStyleRole(QWidget* widget, const char* role);

}  // namespace korvina::ui
