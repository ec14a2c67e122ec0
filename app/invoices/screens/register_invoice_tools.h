#pragma once

// The register's tools that open their own dialogs: exchange rates, the VAT white list,
// recurring drafts, KSeF TEST purchases and the purchase XML preview, the service catalogue,
// the logo, the accountant's package, "Ustawienia faktur", and the KSeF TEST page.

#include "app/core/app_data.h"
#include "app/invoices/screens/invoice_register_screen.h"

namespace korvina {
class Clock;
class FileDialogs;
class ShareService;
class StandardDirectories;
}  // namespace korvina

namespace korvina::invoices {

struct RegisterToolServices {
    Clock* clock = nullptr;
    FileDialogs* dialogs = nullptr;                    // none: the file tools stay out
    const StandardDirectories* directories = nullptr;  // none: nothing is saved
    core::CompanySettings company{};
    ShareService* share = nullptr;  // none: a UPO file is written only
};

// Adds the tools above to `features`; a tool whose services are missing stays out.
void addRegisterInvoiceTools(InvoiceRegisterFeatures& features, RegisterToolServices services);

}  // namespace korvina::invoices
