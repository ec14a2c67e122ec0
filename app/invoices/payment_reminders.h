#pragma once

#include "app/invoices/invoice_document.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// "1234,50": the minor units as units with two decimals and ",", no thousands separator.
[[nodiscard]] QString formatReminderAmount(std::int64_t minor);

// The fixed reminder of an issued, not converted, non-proforma document with money due.
// Throws AppError("Przypomnienie dotyczy wystawionej faktury z należnością.") otherwise.
[[nodiscard]] QString paymentReminderText(const InvoiceDocument& document);

// "sms:<number>?body=<text>" for a phone typed with blanks, "(", ")" and "-" left out; none
// when what remains is not an optional "+" and 7 to 15 digits.
[[nodiscard]] std::optional<QUrl> reminderSmsLink(const QString& phone, const QString& text);
// "mailto:<address>?subject=Przypomnienie — <number>&body=<text>" for a trimmed address of
// the form a@b.c without blanks; none otherwise.
[[nodiscard]] std::optional<QUrl> reminderEmailLink(const QString& address, const QString& number,
                                                    const QString& text);

// The messages of the reminder's buttons.
inline constexpr const char* kReminderBadPhone = "Podaj poprawny numer telefonu.";
inline constexpr const char* kReminderNoSmsApp = "Brak aplikacji SMS. Skopiuj treść wiadomości.";
inline constexpr const char* kReminderBadEmail = "Podaj poprawny adres e-mail.";
inline constexpr const char* kReminderNoMailApp = "Brak programu pocztowego. Skopiuj treść.";
inline constexpr const char* kReminderCopied = "Skopiowano treść.";

}  // namespace korvina::invoices
