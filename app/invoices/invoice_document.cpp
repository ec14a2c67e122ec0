/*
 * Turns documents and their lines into JSON maps and back, and reads single values out of the
 * loosely typed `settlement` and `extras` maps. Reading goes through the small helpers at the top,
 * which throw base::JsonError for a field of the wrong shape, while the accessors at the end
 * mostly fall back to a default. copyInvoiceWithPatch writes a document, lays the patch over it
 * and reads it again, so writer and reader must name the same keys: a field missing from either is
 * lost or refused on the next copy.
 */
#include "app/invoices/invoice_document.h"

#include <string>

namespace korvina::invoices {

namespace {

using base::findValue;
using base::JsonError;

// [[noreturn]] lets the callers use a value right after its check without an else branch. The key
// "payments" gives: field "payments" holds an entry that is not an object.
[[noreturn]] void fail(std::string_view key, const char* expected) {
    std::string text = "field \"";
    text.append(key).append("\" ").append(expected);
    throw JsonError(text);
}

QString optionalText(const json::object& o, std::string_view key) {
    return base::optionalString(o, key).value_or(QString());
}

// A map of texts such as `seller`; every value must be text.
json::object requireTextMap(const json::object& o, std::string_view key) {
    // The check covers the values, not the keys: an empty map passes, so a reader of `seller` or
    // `buyer` must cope with a missing `name` or `nip`.
    const json::object& map = base::requireObject(o, key);
    for (const auto& entry : map) {
        if (!entry.value().is_string()) fail(key, "holds a value that is not text");
    }
    return map;
}

json::object optionalObject(const json::object& o, std::string_view key) {
    const json::value* v = findValue(o, key);
    // An absent map reads as an empty one; a text or a list in its place throws instead of being
    // dropped.
    if (!v) return {};
    if (!v->is_object()) fail(key, "is not an object");
    return v->get_object();
}

// One bad entry fails the whole list, so a document is not read with some of its lines gone. `key`
// serves the message for an entry that is not an object; a fault inside a line is reported under
// the line's own field.
QList<InvoiceLine> linesFromArray(const json::array& items, std::string_view key) {
    QList<InvoiceLine> lines;
    lines.reserve(static_cast<qsizetype>(items.size()));
    for (const json::value& item : items) {
        if (!item.is_object()) fail(key, "holds an entry that is not an object");
        lines.append(invoiceLineFromJson(item.get_object()));
    }
    return lines;
}

QList<InvoiceLine> optionalLines(const json::object& o, std::string_view key) {
    const json::array* items = base::optionalArray(o, key);
    // A null pointer stands for an absent list, which therefore reads the same as an empty one.
    return items ? linesFromArray(*items, key) : QList<InvoiceLine>{};
}

json::array linesToJson(const QList<InvoiceLine>& lines) {
    json::array items;
    items.reserve(static_cast<std::size_t>(lines.size()));
    for (const InvoiceLine& line : lines) items.emplace_back(invoiceLineToJson(line));
    return items;
}

json::array requirePayments(const json::object& o) {
    const json::array& items = base::requireArray(o, "payments");
    // The entries stay raw JSON and are tested for being objects, no more; code that uses `amount`
    // has to check its type itself.
    for (const json::value& item : items) {
        if (!item.is_object()) fail("payments", "holds an entry that is not an object");
    }
    return items;
}

QString textOr(const json::object& map, std::string_view key, const QString& fallback) {
    const json::value* v = findValue(map, key);
    // The fallback is for an absent key alone. A currency stored as the number 5 gives "", not
    // "PLN", so a damaged value does not pass for the default.
    if (!v) return fallback;
    return v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

InvoiceLine newInvoiceLine() {
    return InvoiceLine{};
}

json::object invoiceLineToJson(const InvoiceLine& line) {
    base::JsonWriter w(7);
    w.put("name", line.name)
        .put("quantity", line.quantity)
        .put("unit", line.unit)
        .put("price", line.price)
        .put("vat", line.vat)
        .put("discountBps", line.discountBps)
        .put("priceMode", line.priceMode);
    return w.take();
}

InvoiceLine invoiceLineFromJson(const json::object& o) {
    // Designated initialisers run in order, so the first unreadable field in this order is the one
    // reported. Values are taken without a range check: a negative quantity or an unknown `vat`
    // text passes.
    return InvoiceLine{
        .name = base::requireString(o, "name"),
        .quantity = base::requireInt(o, "quantity"),
        .unit = base::requireString(o, "unit"),
        .price = base::requireInt(o, "price"),
        .vat = base::requireString(o, "vat"),
        .discountBps = base::optionalInt(o, "discountBps").value_or(0),
        .priceMode = base::optionalString(o, "priceMode").value_or(QStringLiteral("net")),
    };
}

json::object invoiceDocumentToJson(const InvoiceDocument& d) {
    // 33 is the number of keys put below; a new field needs its put here, its initialiser in
    // invoiceDocumentFromJson and a new count.
    base::JsonWriter w(33);
    w.put("id", d.id)
        .put("companyId", d.companyId)
        .put("issueDate", d.issueDate)
        .put("saleDate", d.saleDate)
        .put("dueDate", d.dueDate)
        .put("seller", json::value(d.seller))
        .put("buyer", json::value(d.buyer))
        .put("lines", json::value(linesToJson(d.lines)))
        .put("number", d.number)
        .put("kind", d.kind)
        .put("state", d.state)
        .put("orderId", d.orderId)
        .put("orderNumber", d.orderNumber)
        .put("account", d.account)
        .put("method", d.method)
        .put("notes", d.notes)
        .put("exemption", d.exemption)
        .put("originalId", d.originalId)
        .put("originalNumber", d.originalNumber)
        .put("reason", d.reason)
        .put("payments", json::value(d.payments))
        .put("revision", d.revision)
        .put("pendingSync", d.pendingSync)
        .put("proformaId", d.proformaId)
        .put("convertedTo", d.convertedTo)
        .put("proformaNumber", d.proformaNumber)
        .put("convertedNumber", d.convertedNumber)
        .put("originalIssueDate", d.originalIssueDate)
        .put("duplicateReason", d.duplicateReason)
        .put("originalLines", json::value(linesToJson(d.originalLines)))
        .put("replacementLines", json::value(linesToJson(d.replacementLines)))
        .put("settlement", json::value(d.settlement))
        .put("extras", json::value(d.extras));
    return w.take();
}

InvoiceDocument invoiceDocumentFromJson(const json::object& o) {
    return InvoiceDocument{
        .id = base::requireString(o, "id"),
        .companyId = base::requireString(o, "companyId"),
        .issueDate = base::requireString(o, "issueDate"),
        .saleDate = base::requireString(o, "saleDate"),
        .dueDate = base::requireString(o, "dueDate"),
        .seller = requireTextMap(o, "seller"),
        .buyer = requireTextMap(o, "buyer"),
        .lines = linesFromArray(base::requireArray(o, "lines"), "lines"),
        .number = base::requireString(o, "number"),
        .kind = base::requireString(o, "kind"),
        .state = base::requireString(o, "state"),
        .orderId = base::requireString(o, "orderId"),
        .orderNumber = base::requireString(o, "orderNumber"),
        .account = base::requireString(o, "account"),
        .method = base::requireString(o, "method"),
        .notes = base::requireString(o, "notes"),
        .exemption = base::requireString(o, "exemption"),
        .originalId = base::requireString(o, "originalId"),
        .originalNumber = base::requireString(o, "originalNumber"),
        .reason = base::requireString(o, "reason"),
        .payments = requirePayments(o),
        .revision = base::optionalInt(o, "revision").value_or(0),
        .pendingSync = base::optionalBool(o, "pendingSync").value_or(false),
        .proformaId = optionalText(o, "proformaId"),
        .convertedTo = optionalText(o, "convertedTo"),
        .proformaNumber = optionalText(o, "proformaNumber"),
        .convertedNumber = optionalText(o, "convertedNumber"),
        .originalIssueDate = optionalText(o, "originalIssueDate"),
        .duplicateReason = optionalText(o, "duplicateReason"),
        .originalLines = optionalLines(o, "originalLines"),
        .replacementLines = optionalLines(o, "replacementLines"),
        .settlement = optionalObject(o, "settlement"),
        .extras = optionalObject(o, "extras"),
    };
}

json::array invoiceLinesToJson(const QList<InvoiceLine>& lines) {
    return linesToJson(lines);
}

QList<InvoiceLine> invoiceLinesFromJson(const json::array& items) {
    // An entry that is not an object is reported under "lines", even when the caller took the
    // array from another field.
    return linesFromArray(items, "lines");
}

InvoiceDocument copyInvoiceWithPatch(const InvoiceDocument& document, const json::object& patch) {
    json::object merged = invoiceDocumentToJson(document);
    // Overwrites at the top level and does not merge nested maps: to change one key of `extras`,
    // pass a copy of the whole map with that key changed, as initInvoiceDraftEditor does for
    // `logo`.
    for (const auto& entry : patch) merged[entry.key()] = entry.value();
    return invoiceDocumentFromJson(merged);
}

QString invoiceCurrencyOf(const InvoiceDocument& document) {
    return textOr(document.extras, "currency", QStringLiteral("PLN"));
}

std::int64_t fxRateMicrosOf(const InvoiceDocument& document) {
    // Tested first, so a rate left in `extras` has no effect on a PLN document. For EUR a stored
    // 4300000 means 4.30 PLN per euro.
    if (invoiceCurrencyOf(document) == QLatin1String("PLN")) return 1000000;
    const json::value* v = findValue(document.extras, "fxRateMicros");
    if (!v) return 0;
    if (v->is_int64()) return v->as_int64();
    // The bound is compared as unsigned before the cast, so a value above INT64_MAX gives 0
    // instead of turning negative. A decimal such as 4.3 also ends at the 0 below.
    if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v->as_uint64());
    return 0;
}

QString originalKindOf(const InvoiceDocument& document) {
    return textOr(document.settlement, "originalKind", QStringLiteral("invoice"));
}

QString contractIdOf(const InvoiceDocument& document) {
    return textOr(document.settlement, "contractId", QString());
}

QList<InvoiceLine> contractLinesOf(const InvoiceDocument& document) {
    const json::value* v = findValue(document.settlement, "contractLines");
    // Absence alone selects the document's own lines; a `contractLines` list that is present but
    // empty gives no lines.
    if (!v) return document.lines;
    if (!v->is_array()) fail("contractLines", "is not a list");
    return linesFromArray(v->get_array(), "contractLines");
}

QList<json::object> invoiceReferencesOf(const InvoiceDocument& document) {
    QList<json::object> references;
    const json::value* v = findValue(document.settlement, "references");
    if (!v || !v->is_array()) return references;
    for (const json::value& item : v->get_array()) {
        // Entries that are not maps are skipped, whereas contractLinesOf throws for a bad entry.
        if (item.is_object()) references.append(item.get_object());
    }
    return references;
}

bool isCorrectionWithVersions(const InvoiceDocument& document) {
    // One filled list is enough: a correction that takes all lines away has empty
    // `replacementLines` and still counts.
    return document.kind == QLatin1String("correction") &&
           (!document.originalLines.isEmpty() || !document.replacementLines.isEmpty());
}

}  // namespace korvina::invoices
