#pragma once

// Links handed to the user's own programs: a new e-mail, a call, an SMS, a web page. Every
// value that goes into a link is checked and percent-encoded, so a stored text can neither
// open another kind of address nor add recipients, fields or parameters of its own.

#include <QString>
#include <QUrl>

#include <optional>

namespace korvina {
class UrlLauncher;
}

namespace korvina::stock {

inline const QString kCannotOpenAppMessage =
    QStringLiteral("Nie udało się otworzyć wybranej aplikacji.");

// One plain e-mail address (no list, no name part, nothing a link would read as its own).
[[nodiscard]] bool isSingleEmailAddress(const QString& text);

// "mailto:" the trimmed recipient, "?subject=" and "&body=", each part percent-encoded from
// its UTF-8 bytes (a space is "%20", a line break "%0A"). None when the recipient is not one
// address.
[[nodiscard]] std::optional<QUrl> emailComposerUrl(const QString& body, const QString& recipient,
                                                   const QString& subject);
// Opens that e-mail in the user's mail program; false when the recipient was refused or no
// program took it.
bool openEmailComposer(UrlLauncher& launcher, const QString& body, const QString& recipient,
                       const QString& subject);

// Puts the text on the system clipboard. Always false: no messaging program was opened.
bool copyTextToClipboard(const QString& text);

// The link of a supplier's contact for `scheme` "tel", "sms", "mailto" or "https"; none for an
// empty value and for one that is not such a contact. "https": the trimmed value when it holds
// "://", else "https://" and the value, and only an http or https address with a host passes.
// "mailto": one address. "tel" and "sms": the value percent-encoded ("+" kept).
[[nodiscard]] std::optional<QUrl> supplierContactUrl(const QString& value, const QString& scheme);

// Opens the contact in an outside program. Nothing for an empty value or when a program took
// it; else kCannotOpenAppMessage.
std::optional<QString> openSupplierContact(UrlLauncher& launcher, const QString& value,
                                           const QString& scheme);

}  // namespace korvina::stock
