#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace korvina::invoices {

// The invoice settings record (`InvoiceSettings`) is a JSON map with string keys; every save
// keeps the keys this program does not know. A default applies to a key that is absent or null.

// The text under `key`; none when absent, null or not a text.
[[nodiscard]] std::optional<QString> invoiceSettingsText(const json::object& settings,
                                                         std::string_view key);
// The text under `key`, or `fallback`.
[[nodiscard]] QString invoiceSettingsText(const json::object& settings, std::string_view key,
                                          const QString& fallback);
// `days`: the whole part of a number (or of a text reading as one); 14 otherwise.
[[nodiscard]] int invoiceSettingsDays(const json::object& settings);
// `vat`, "23" when absent.
[[nodiscard]] QString invoiceSettingsVat(const json::object& settings);

// The seller of new documents: `sellerName`, `sellerAddress`, `sellerNip`, each falling back to
// the company's name (empty without one), address and tax number.
[[nodiscard]] QString settingsSellerName(const json::object& settings,
                                         const core::CompanySettings& company);
[[nodiscard]] QString settingsSellerAddress(const json::object& settings,
                                            const core::CompanySettings& company);
[[nodiscard]] QString settingsSellerNip(const json::object& settings,
                                        const core::CompanySettings& company);

// A new draft of `kind` made on `today`: a new id, the company, issue and sale date today, due
// `days` calendar days later, the settings' seller, account and method ("Przelew"), an empty
// buyer and no lines. The settings' `exemption` is not taken. Throws AppError without a company.
[[nodiscard]] InvoiceDocument newInvoiceFromSettings(const json::object& settings,
                                                     const core::CompanySettings& company,
                                                     const QDate& today, const QString& kind);

// Sends the whole record as the invoice action "settings" and stores the backend's answer
// locally (with the two storage checks); gives the stored record.
[[nodiscard]] QCoro::Task<json::object> saveInvoiceSettings(InvoiceRegistry& registry,
                                                            json::object settings);

// The `vatChecks` log after an update: the stored entries, then those of `added` not among
// them, keeping the newest 100. Entries another device logged meanwhile stay.
[[nodiscard]] json::array mergeVatChecks(const json::value* stored, const json::value* added);

// Merges `changes` into a record read afresh from the backend and saves it; gives the record
// read again afterwards, the caller's new copy. Fails with AppError("Te ustawienia zmieniono na
// innym urządzeniu. Zamknij okno i odśwież dane przed ponowną edycją.") when a changed key
// (except `vatChecks`, which is merged) is stored differently from `loaded`, the caller's copy.
// A failed read fails the update: a local copy cannot confirm what the other devices stored.
[[nodiscard]] QCoro::Task<json::object> updateInvoiceSettings(InvoiceRegistry& registry,
                                                              json::object loaded,
                                                              json::object changes);

// The settings form "Ustawienia faktur".
inline constexpr int kInvoiceSettingsFormWidth = 540;

struct InvoiceSettingsField {
    QString key;
    QString label;
};
// The eleven text fields in the form's order.
[[nodiscard]] const QList<InvoiceSettingsField>& invoiceSettingsFields();
[[nodiscard]] const QStringList& invoiceSettingsVatChoices();
[[nodiscard]] const QStringList& invoiceSettingsMethodChoices();

struct InvoiceSettingsForm {
    QHash<QString, QString> texts{};
    QHash<QString, QString> fieldErrors{};  // the messages under the fields after a save attempt
    QString vat = QStringLiteral("23");
    QString method = QStringLiteral("Przelew");
    QString numberingMode = QStringLiteral("annual");
    std::optional<QString> error{};
    bool saving = false;
    bool shown = true;  // false once the form has closed
};

// The form's start values from the screen's copy of the settings and the company.
[[nodiscard]] std::shared_ptr<InvoiceSettingsForm> openInvoiceSettingsForm(
    const json::object& settings, const core::CompanySettings& company);
// The message for one text field, or none.
[[nodiscard]] std::optional<QString> validateInvoiceSettingsField(const QString& key,
                                                                  const QString& text);
// "Przykład: FV/0001/2026", or "Przykład: FV/0001/10/2026" for "monthly".
[[nodiscard]] QString invoiceNumberingExample(const QString& numberingMode);
// The form's own keys with their values (trimmed texts, whole numbers, the choices). Call it
// only when no field has a message.
[[nodiscard]] json::object invoiceSettingsFormValues(const InvoiceSettingsForm& form);

// "Zapisz ustawienia": checks every field, then merges the form's keys into a freshly loaded
// record with the conflict check of updateInvoiceSettings, so keys another device changed
// meanwhile survive. Gives the new copy of the settings when the form may close; none when a
// field has a message or the save failed (its mapped message in `error`).
[[nodiscard]] QCoro::Task<std::optional<json::object>> saveInvoiceSettingsForm(
    std::shared_ptr<InvoiceSettingsForm> form, InvoiceRegistry& registry, json::object loaded);

}  // namespace korvina::invoices
