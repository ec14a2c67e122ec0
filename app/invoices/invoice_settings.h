#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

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

}  // namespace korvina::invoices
