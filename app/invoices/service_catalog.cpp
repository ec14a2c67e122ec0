#include "app/invoices/service_catalog.h"

#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"

#include <cmath>

namespace korvina::invoices {

namespace {
constexpr double kHighestPrice = 10000000.0;
}  // namespace

QList<InvoiceLine> serviceCatalogOf(const json::object& settings) {
    const json::value* list = base::findValue(settings, "serviceCatalog");
    if (!list || list->is_null()) return {};
    return invoiceLinesFromJson(base::asArray(*list, "serviceCatalog"));
}

QString serviceCatalogSubtitle(const InvoiceLine& service) {
    return formatMoneyMinor(service.price) + QStringLiteral(" / ") + service.unit +
           QStringLiteral(" · VAT ") + service.vat + QStringLiteral(" · ") +
           (service.priceMode == QLatin1String("gross") ? QStringLiteral("brutto")
                                                        : QStringLiteral("netto"));
}

std::optional<InvoiceLine> serviceFromForm(NewServiceForm& form) {
    QString priceText = form.price;
    priceText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool read = false;
    const double price = priceText.trimmed().toDouble(&read);
    const QString name = form.name.trimmed();
    const QString unit = form.unit.trimmed();
    if (name.isEmpty() || unit.isEmpty() || !read || !std::isfinite(price) || price < 0 ||
        price > kHighestPrice) {
        form.error = QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę.");
        return std::nullopt;
    }
    form.error.reset();
    return InvoiceLine{.name = name,
                       .quantity = 1000,
                       .unit = unit,
                       .price = static_cast<std::int64_t>(std::round(price * 100.0)),
                       .vat = form.vat,
                       .discountBps = 0,
                       .priceMode = form.gross ? QStringLiteral("gross") : QStringLiteral("net")};
}

std::shared_ptr<ServiceCatalogTool> openServiceCatalog(const json::object& settings) {
    auto tool = std::make_shared<ServiceCatalogTool>();
    tool->services = serviceCatalogOf(settings);
    return tool;
}

void addCatalogService(ServiceCatalogTool& tool, const InvoiceLine& service) {
    if (tool.shown) tool.services.append(service);
}

void removeCatalogService(ServiceCatalogTool& tool, qsizetype index) {
    if (index >= 0 && index < tool.services.size()) tool.services.removeAt(index);
}

QCoro::Task<bool> saveServiceCatalog(std::shared_ptr<ServiceCatalogTool> tool,
                                     std::function<QCoro::Task<void>(json::object)> updateSettings,
                                     std::function<void(QString)> showSnack) {
    if (tool->busy) co_return false;
    tool->busy = true;
    bool saved = false;
    try {
        QCoro::Task<void> updating =
            updateSettings(json::object{{"serviceCatalog", invoiceLinesToJson(tool->services)}});
        co_await std::move(updating);
        saved = true;
    } catch (...) {
        if (showSnack) showSnack(mapInvoiceErrorMessage(std::current_exception()));
    }
    tool->busy = false;
    co_return saved;
}

}  // namespace korvina::invoices
