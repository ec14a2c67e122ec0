#include "app/ui/theme.h"

#include "app/ui/wheel_guard.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace korvina::ui {

QString lightThemeStyleSheet() {
    // Colours as in the theme namespace; kept literal so the sheet reads on its own.
    return QStringLiteral(R"(
QWidget { color: #171E26; font-size: 14px; }
QWidget#shellBackground, QScrollArea, QScrollArea > QWidget > QWidget { background: #F4F6F8; }
QLineEdit {
  background: #FFFFFF; border: 1px solid #DBE0E4; border-radius: 6px; padding: 9px 11px;
  min-height: 24px;
}
QLineEdit:focus { border: 2px solid #1656E8; padding: 8px 10px; }
QLineEdit:disabled { color: #515B64; background: #F4F6F8; }
QPushButton {
  min-height: 48px; border-radius: 6px; padding: 0 18px; border: 1px solid #DBE0E4;
  background: #FFFFFF; color: #1656E8; font-weight: 600;
}
QPushButton:hover, QPushButton:focus { background: rgba(22, 86, 232, 38); }
QPushButton:disabled { color: #9AA3AB; }
QPushButton[styleRole="primary"] { background: #1656E8; color: #FFFFFF; border: none; }
QPushButton[styleRole="primary"]:hover, QPushButton[styleRole="primary"]:focus {
  background: #2B67EE;
}
QPushButton[styleRole="primary"]:disabled { background: #C7D3EE; color: #FFFFFF; }
QPushButton[styleRole="text"] { background: transparent; border: none; }
QPushButton[styleRole="text"]:hover, QPushButton[styleRole="text"]:focus {
  background: rgba(22, 86, 232, 38);
}
QPushButton[styleRole="segment"] {
  min-height: 48px; border-radius: 6px; background: #FFFFFF; color: #171E26;
}
QPushButton[styleRole="segment"]:checked { background: #1656E8; color: #FFFFFF; border: none; }
QFrame[styleRole="card"] { background: #FFFFFF; border: 1px solid #DBE0E4; border-radius: 6px; }
QFrame[styleRole="card"] QLabel { border: none; background: transparent; }
QLabel[styleRole="heading"] { font-weight: 800; }
QLabel[styleRole="secondary"] { color: #515B64; }
QLabel[styleRole="error"] { color: #B32045; }
QLabel[styleRole="notice"] { color: #0B7056; }
QCheckBox { spacing: 10px; }
QCheckBox::indicator { width: 20px; height: 20px; }
QProgressBar { border: none; background: #DBE0E4; max-height: 2px; min-height: 2px; }
QProgressBar::chunk { background: #1656E8; }
)");
}

void applyLightTheme(QApplication& app) {
    // Fusion draws the same on every system, so the light palette is what one sees.
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QPalette palette;
    palette.setColor(QPalette::Window, theme::background);
    palette.setColor(QPalette::WindowText, theme::ink);
    palette.setColor(QPalette::Base, theme::surface);
    palette.setColor(QPalette::AlternateBase, theme::background);
    palette.setColor(QPalette::Text, theme::ink);
    palette.setColor(QPalette::Button, theme::surface);
    palette.setColor(QPalette::ButtonText, theme::ink);
    palette.setColor(QPalette::Highlight, theme::accent);
    palette.setColor(QPalette::HighlightedText, theme::surface);
    palette.setColor(QPalette::Link, theme::accent);
    palette.setColor(QPalette::PlaceholderText, theme::secondaryText);
    palette.setColor(QPalette::ToolTipBase, theme::ink);
    palette.setColor(QPalette::ToolTipText, theme::surface);
    app.setPalette(palette);
    app.setStyleSheet(lightThemeStyleSheet());
    installWheelGuard(app);
}

void setStyleRole(QWidget* widget, const char* role) {
    widget->setProperty("styleRole", QString::fromLatin1(role));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace korvina::ui
