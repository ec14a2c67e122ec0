#pragma once

// The register's document actions: the menu of each card and row, the detail, "Wystaw
// dokument" with its chooser and order selection, and the proforma's button.

#include "app/invoices/screens/invoice_register_screen.h"

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::invoices {

// Adds the document menu, the detail, the new-document flow and the proforma's button to
// `features`, on the platform's services (which must outlive the register). The editor and
// the KSeF TEST page come from the register's own hooks and features.
void addRegisterDocumentActions(InvoiceRegisterFeatures& features, const PlatformRegistry& platform,
                                const core::AppState& state);

}  // namespace korvina::invoices
