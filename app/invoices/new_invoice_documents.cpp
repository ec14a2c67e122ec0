#include "app/invoices/new_invoice_documents.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/document_actions.h"
#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_draft_editor.h"
#include "app/invoices/invoice_settings.h"
#include "app/platform/app_error.h"

#include <cmath>

namespace korvina::invoices {

namespace {

const QString kNoBundles = QStringLiteral(
    "Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z internetem i sprawdź "
    "aktualizację zaplecza.");
const QString kBundleMismatch = QStringLiteral(
    "Stawki VAT lub zaokrąglenia nie zgadzają się z kwotami zleceń. Rozlicz je osobno po "
    "sprawdzeniu wycen.");

json::object buyerOf(const std::optional<core::Customer>& customer) {
    return json::object{{"name", base::toJsonString(customer ? customer->name : QString())},
                        {"address", base::toJsonString(customer ? customer->address : QString())},
                        {"nip", base::toJsonString(customer ? customer->taxId : QString())}};
}

bool listsOrder(const InvoiceDocument& document, const QString& orderId) {
    const json::array* orders = base::optionalArray(document.extras, "orders");
    if (!orders) return false;
    for (const json::value& entry : *orders) {
        if (!entry.is_object()) continue;
        const json::value* id = base::findValue(entry.as_object(), "id");
        if (id && id->is_string() && base::toQString(id->as_string()) == orderId) return true;
    }
    return false;
}

bool stillShown(const NewDocumentScreen& screen) {
    return !screen.isShown || screen.isShown();
}

}  // namespace

std::optional<core::Customer> customerOfOrder(const core::AppData& app, const core::Order& order) {
    return findCustomerById(app, order.customerId);
}

bool isOrderInvoiced(const core::Order& order, const QList<InvoiceDocument>& documents) {
    for (const InvoiceDocument& d : documents) {
        if (d.state != QLatin1String("issued") || d.kind == QLatin1String("proforma")) continue;
        if (d.orderId == order.id || listsOrder(d, order.id)) return true;
    }
    return false;
}

bool isBundleEligibleOrder(const core::Order& order, const QList<InvoiceDocument>& documents) {
    return !order.isInternal && order.amountPaid == 0.0 && order.revenueGross > 0 &&
           !isOrderInvoiced(order, documents);
}

core::RecordList<core::Order> bundleCandidates(const core::RecordList<core::Order>& orders,
                                               const QList<InvoiceDocument>& documents) {
    core::RecordList<core::Order> candidates;
    for (const core::Order& order : orders) {
        if (isBundleEligibleOrder(order, documents)) candidates.append(order);
    }
    return candidates;
}

QString bundleLineName(const QString& orderNumber, const QString& name) {
    return orderNumber + QStringLiteral(" — ") + name;
}

std::int64_t orderGrossMinor(const core::Order& order) {
    return static_cast<std::int64_t>(std::round(order.revenueGross * 100.0));
}

std::int64_t ordersGrossMinor(const core::RecordList<core::Order>& orders) {
    std::int64_t sum = 0;
    for (const core::Order& order : orders) sum = addMinor(sum, orderGrossMinor(order));
    return sum;
}

InvoiceDocument invoiceForOrder(const json::object& settings, const core::AppData& app,
                                const QDate& today, const core::Order& order) {
    InvoiceDocument d =
        newInvoiceFromSettings(settings, app.company, today, QStringLiteral("invoice"));
    d.orderId = order.id;
    d.orderNumber = order.number;
    d.lines = orderInvoiceLines(order);
    d.buyer = buyerOf(customerOfOrder(app, order));
    return d;
}

InvoiceDocument bundleInvoice(const json::object& settings, const core::AppData& app,
                              const QDate& today, const core::RecordList<core::Order>& selected) {
    QList<InvoiceLine> lines;
    QStringList numbers;
    json::array orders;
    for (const core::Order& order : selected) {
        for (InvoiceLine line : orderInvoiceLines(order)) {
            line.name = bundleLineName(order.number, line.name);
            lines.append(line);
        }
        numbers.append(order.number);
        orders.emplace_back(json::object{{"id", base::toJsonString(order.id)},
                                         {"number", base::toJsonString(order.number)},
                                         {"gross", orderGrossMinor(order)}});
    }
    std::int64_t linesGross = 0;
    for (const InvoiceLine& line : lines) linesGross = addMinor(linesGross, lineGrossMinor(line));
    if (linesGross != ordersGrossMinor(selected)) throw AppError(kBundleMismatch);

    InvoiceDocument d =
        newInvoiceFromSettings(settings, app.company, today, QStringLiteral("invoice"));
    // A customer removed since keeps the buyer empty; the editor's client step asks for it.
    d.buyer = buyerOf(selected.isEmpty() ? std::nullopt : customerOfOrder(app, selected.first()));
    d.lines = lines;
    d.extras = json::object{{"orders", std::move(orders)}};
    d.notes = QStringLiteral("Zlecenia: ") + numbers.join(QStringLiteral(", ")) +
              QStringLiteral(". Wpłaty i zwroty rozdzielane proporcjonalnie do wartości zleceń.");
    return d;
}

QCoro::Task<bool> backendSupportsOrderBundles(core::backend::BackendClient* client,
                                              QString companyId) {
    if (!client) co_return false;
    try {
        QCoro::Task<json::value> asking = client->rpc(
            "invoice_tools_capabilities", json::object{{"company", base::toJsonString(companyId)}});
        const json::value answer = co_await std::move(asking);
        if (!answer.is_object()) co_return false;
        const json::value* bundles = base::findValue(answer.as_object(), "orderBundles");
        co_return bundles && bundles->is_bool() && bundles->as_bool();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> startNewInvoiceDocument(NewDocumentScreen screen) {
    QCoro::Task<std::optional<QString>> choosing = screen.chooseDocument();
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!choice || !stillShown(screen)) co_return;
    if (*choice == QLatin1String("bundle")) {
        QCoro::Task<void> bundle = createBundleInvoice(std::move(screen));
        co_await std::move(bundle);
        co_return;
    }
    InvoiceDocument document;
    if (*choice == QLatin1String("order")) {
        core::RecordList<core::Order> orders;
        for (const core::Order& order : screen.app.orders) {
            if (!order.isInternal) orders.append(order);
        }
        QCoro::Task<std::optional<core::Order>> picking = screen.pickOrder(orders);
        const std::optional<core::Order> order = co_await std::move(picking);
        if (!order || !stillShown(screen)) co_return;
        document = invoiceForOrder(screen.settings, screen.app, screen.today, *order);
        // The picker lists invoiced orders too: say so before a second invoice is started.
        const QString warning = sameOrderWarning(document, screen.documents);
        if (!warning.isEmpty() && screen.showSnack) screen.showSnack(warning);
    } else {
        document =
            newInvoiceFromSettings(screen.settings, screen.app.company, screen.today, *choice);
    }
    QCoro::Task<void> opening = screen.openEditor(std::move(document));
    co_await std::move(opening);
}

QCoro::Task<void> createBundleInvoice(NewDocumentScreen screen) {
    QCoro::Task<bool> checking = backendSupportsOrderBundles(screen.client, screen.companyId);
    const bool supported = co_await std::move(checking);
    if (!stillShown(screen)) co_return;
    if (!supported) {
        screen.showSnack(kNoBundles);
        co_return;
    }
    const core::RecordList<core::Order> candidates =
        bundleCandidates(screen.app.orders, screen.documents);
    QCoro::Task<std::optional<QStringList>> picking = screen.pickBundle(candidates);
    const std::optional<QStringList> ids = co_await std::move(picking);
    if (!ids || !stillShown(screen)) co_return;
    core::RecordList<core::Order> selected;
    for (const core::Order& order : candidates) {
        if (ids->contains(order.id)) selected.append(order);
    }
    if (selected.isEmpty()) co_return;
    InvoiceDocument document;
    try {
        document = bundleInvoice(screen.settings, screen.app, screen.today, selected);
    } catch (const AppError& e) {
        screen.showSnack(e.userMessage());
        co_return;
    }
    QCoro::Task<void> opening = screen.openEditor(std::move(document));
    co_await std::move(opening);
}

}  // namespace korvina::invoices
