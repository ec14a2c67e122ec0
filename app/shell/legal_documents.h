#pragma once

#include <QString>

class QWidget;

namespace korvina::shell {

// A versioned legal document compiled into the program.
struct LegalDocument {
    QString title;
    QString version;
    QString text;
};

[[nodiscard]] const LegalDocument& termsOfUse();
[[nodiscard]] const LegalDocument& privacyPolicy();

// Shows `text` with its title, scrollable (720 px wide, 68 % of the screen high), the line
// "Wersja <version>" and "Zamknij".
void showLegalTextDialog(QWidget* parent, const QString& text, const QString& title,
                         const QString& version);
void showLegalDocument(QWidget* parent, const LegalDocument& document);

}  // namespace korvina::shell
