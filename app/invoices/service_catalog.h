#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina::invoices {

// The shop's own price list, kept in the invoice settings under `serviceCatalog`.

// The stored entries; none when absent. Throws base::JsonError for an entry that is no line.
[[nodiscard]] QList<InvoiceLine> serviceCatalogOf(const json::object& settings);
// "120,00 zł / m² · VAT 23 · netto".
[[nodiscard]] QString serviceCatalogSubtitle(const InvoiceLine& service);

// The "Nowa usługa" form.
struct NewServiceForm {
    QString name{};
    QString unit = QStringLiteral("m²");
    QString price{};
    QString vat = QStringLiteral("23");
    bool gross = false;
    std::optional<QString> error{};
};

// "Dodaj": the service of one unit when the name and unit are filled and the price reads as
// 0 to 10000000 zł; otherwise none, with "Uzupełnij nazwę, jednostkę i poprawną cenę." in the
// form's error.
[[nodiscard]] std::optional<InvoiceLine> serviceFromForm(NewServiceForm& form);

// The catalogue dialog's working list; nothing is stored until saveServiceCatalog.
struct ServiceCatalogTool {
    QList<InvoiceLine> services{};
    bool busy = false;
    bool shown = true;
};

[[nodiscard]] std::shared_ptr<ServiceCatalogTool> openServiceCatalog(const json::object& settings);
void addCatalogService(ServiceCatalogTool& tool, const InvoiceLine& service);
void removeCatalogService(ServiceCatalogTool& tool, qsizetype index);

// "Zapisz katalog": the working list as the single key `serviceCatalog` through
// `updateSettings` (updateInvoiceSettings against the screen's copy). Gives true when the dialog
// may close; a failure goes to `showSnack` as its mapped message and keeps the list.
[[nodiscard]] QCoro::Task<bool> saveServiceCatalog(
    std::shared_ptr<ServiceCatalogTool> tool,
    std::function<QCoro::Task<void>(json::object)> updateSettings,
    std::function<void(QString)> showSnack);

}  // namespace korvina::invoices
