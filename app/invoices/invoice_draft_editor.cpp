/*
 * Holds the editable form of an invoice draft, fills it from a document, the settings or an order,
 * and saves it locally after a pause in the edits. initInvoiceDraftEditor loads texts, choices and
 * rows; the setters then pass through scheduleDraftAutosave, which marks the form dirty and
 * restarts the timer. When the timer fires, queueInvoiceDraftSync has documentFromDraftEditor lay
 * the form over `editor.document` and puts the save on the editor's save chain. That save can
 * outlast the editor, so the coroutine looks at a shared alive flag before it touches the editor
 * again.
 */
#include "app/invoices/invoice_draft_editor.h"

#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_payments.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_settings.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace korvina::invoices {

namespace {

// Counted from the last edit, because restartAutosave starts the wait anew: edits at 0, 500 and
// 1000 ms lead to one save at 1900 ms.
constexpr std::chrono::milliseconds kAutosaveDelay{900};
// Far beyond every limit of the document check, which then refuses the value.
constexpr double kLargestScaled = 1e15;

const QString kSaved = QStringLiteral("Szkic zachowany na tym urządzeniu");
const QString kNotSaved =
    QStringLiteral("Nie zapisano szkicu. Pozostań na tym ekranie i spróbuj ponownie.");

// The keys of `extras` that make up an exchange rate. Loading copies them into `fx` and building a
// document erases them before writing `fx` back, so both sides must go by this one list.
const char* const kFxKeys[] = {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"};

// Half away from zero, like every rounding of typed decimals.
std::int64_t roundScaled(double value) {
    // Gives 3 for 2.5 and -3 for -2.5. NaN and infinity become 0, and the clamp comes before the
    // cast because converting a double outside the int64 range is undefined behaviour.
    const double r = std::round(value);
    if (!std::isfinite(r)) return 0;
    return static_cast<std::int64_t>(std::clamp(r, -kLargestScaled, kLargestScaled));
}

// A missing key and a value that is not text both read as ""; a caller that must tell them apart
// has to look the key up itself, as the `language` default does.
QString mapText(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->as_string()) : QString();
}

QDate dateOf(const QString& iso) {
    // A date that cannot be read becomes a null QDate, so a bad text does not stop the form from
    // opening.
    return calendarDateOf(iso).value_or(QDate());
}

// The prefix picks the form fields: "buyer" reads buyerName, buyerAddress and buyerNip. Outer
// spaces are cut here and not in setText, so the user can type a space between words without
// losing it.
json::object partyFrom(const InvoiceDraftEditor& editor, const QString& prefix) {
    return json::object{
        {"name", base::toJsonString(editor.text(prefix + QStringLiteral("Name")).trimmed())},
        {"address", base::toJsonString(editor.text(prefix + QStringLiteral("Address")).trimmed())},
        {"nip", base::toJsonString(editor.text(prefix + QStringLiteral("Nip")).trimmed())}};
}

// Throws for an entry that is not a line, which makes documentFromDraftEditor throw as well.
QList<InvoiceLine> referenceLines(const json::object& reference) {
    const json::array* items = base::optionalArray(reference, "lines");
    return items ? invoiceLinesFromJson(*items) : QList<InvoiceLine>{};
}

}  // namespace

// Copies of the five typed texts, in the order name, quantity, price, unit, discount; changing
// them does not change the row. VAT rate and price mode are set through setRowVat and
// setRowPriceMode.
std::array<QString, 5> lineRowControllers(const LineRowEditor& row) {
    return {row.name, row.quantity, row.price, row.unit, row.discount};
}

InvoiceDraftEditor::InvoiceDraftEditor(Clock& clock, InvoiceRegistry* registry)
    : m_clock(clock), m_registry(registry), m_autosave(clock.createTimer()) {
    // setText and loadTexts ignore keys that are not in the map, so without this seeding no text
    // could be stored.
    for (const QString& key : textFieldKeys()) m_texts.insert(key, QString());
    m_autosave->setCallback([this] {
        launchDetached(queueInvoiceDraftSync(*this), QStringLiteral("Invoice draft autosave: "));
    });
}

// Tells a queueInvoiceDraftSync still waiting for its save that the editor is gone.
InvoiceDraftEditor::~InvoiceDraftEditor() {
    *m_alive = false;
}

const QStringList& InvoiceDraftEditor::textFieldKeys() {
    // A key added here also needs its start text in initInvoiceDraftEditor and its place in
    // documentFromDraftEditor, or it opens empty and is not saved.
    static const QStringList keys{
        QStringLiteral("sellerName"),      QStringLiteral("sellerAddress"),
        QStringLiteral("sellerNip"),       QStringLiteral("buyerName"),
        QStringLiteral("buyerAddress"),    QStringLiteral("buyerNip"),
        QStringLiteral("account"),         QStringLiteral("notes"),
        QStringLiteral("exemption"),       QStringLiteral("reason"),
        QStringLiteral("duplicateReason"), QStringLiteral("recipientName"),
        QStringLiteral("recipientAddress")};
    return keys;
}

void InvoiceDraftEditor::setText(const QString& key, const QString& text) {
    auto it = m_texts.find(key);
    // Setting the same text again is no edit: it neither restarts the timer nor takes back
    // `confirmed`. An unknown key is ignored.
    if (it == m_texts.end() || *it == text) return;
    *it = text;
    scheduleDraftAutosave(*this);
}

// Schedules no autosave. Fields without an entry in `texts` keep what they hold.
void InvoiceDraftEditor::loadTexts(const QHash<QString, QString>& texts) {
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (m_texts.contains(it.key())) m_texts[it.key()] = it.value();
    }
}

// Does not count as an edit, since loading a document uses it too; a caller adding a row for the
// user has to call scheduleDraftAutosave afterwards, as fillDraftFromOrder does.
void InvoiceDraftEditor::appendRow(const InvoiceLine& line) {
    m_rows.append(lineRowOf(line));
}

void InvoiceDraftEditor::removeRow(qsizetype index) {
    if (index < 0 || index >= m_rows.size()) return;
    m_rows.removeAt(index);
    scheduleDraftAutosave(*this);
}

void InvoiceDraftEditor::setRowText(qsizetype index, LineRowField field, const QString& text) {
    if (index < 0 || index >= m_rows.size()) return;
    LineRowEditor& row = m_rows[index];
    // The switch must set this for the given field, because it is dereferenced right after; a new
    // LineRowField needs its own case.
    QString* target = nullptr;
    switch (field) {
        case LineRowField::Name:
            target = &row.name;
            break;
        case LineRowField::Quantity:
            target = &row.quantity;
            break;
        case LineRowField::Price:
            target = &row.price;
            break;
        case LineRowField::Unit:
            target = &row.unit;
            break;
        case LineRowField::Discount:
            target = &row.discount;
            break;
    }
    if (*target == text) return;
    *target = text;
    scheduleDraftAutosave(*this);
}

void InvoiceDraftEditor::setRowVat(qsizetype index, const QString& vat) {
    // The bounds come first in the condition, so the row is not read with a bad index.
    if (index < 0 || index >= m_rows.size() || m_rows[index].vat == vat) return;
    m_rows[index].vat = vat;
    scheduleDraftAutosave(*this);
}

// The typed price is left as it is and merely read differently: "100,0" net becomes "100,0" gross,
// with no conversion.
void InvoiceDraftEditor::setRowPriceMode(qsizetype index, const QString& mode) {
    if (index < 0 || index >= m_rows.size() || m_rows[index].priceMode == mode) return;
    m_rows[index].priceMode = mode;
    scheduleDraftAutosave(*this);
}

void InvoiceDraftEditor::setCurrency(const QString& value) {
    if (currency == value) return;
    currency = value;
    // The rate and its confirmation were for the old currency. Choosing the same currency again
    // returns above and keeps them.
    fxConfirmed = false;
    fx = json::object{};
    scheduleDraftAutosave(*this);
}

bool InvoiceDraftEditor::autosavePending() const {
    return m_autosave->isActive();
}

// Stops the waiting timer and nothing else: `dirty` stays set, and a save already on the chain
// still runs.
void InvoiceDraftEditor::cancelAutosave() {
    m_autosave->stop();
}

void InvoiceDraftEditor::restartAutosave() {
    m_autosave->stop();
    m_autosave->start(kAutosaveDelay, false);
}

QCoro::Task<void> InvoiceDraftEditor::waitForSaveChain() {
    // An empty job put behind the saves already queued; once it finishes, so have they. This
    // relies on the chain running its jobs in order, and saves queued later are not waited for.
    QCoro::Task<void> marker = m_saveChain.enqueue<void>([]() -> QCoro::Task<void> { co_return; });
    co_await std::move(marker);
}

void InvoiceDraftEditor::redraw() const {
    // An empty std::function throws when called, hence the second test.
    if (shown && onRedraw) onRedraw();
}

// The order matters: the document is completed first, then stored in the editor, and the rows come
// after that because isFinalOrFinalCorrection reads `editor.kind` and `editor.document`.
void initInvoiceDraftEditor(InvoiceDraftEditor& editor, const core::AppData& app,
                            const InvoiceDraftInputs& inputs) {
    editor.step = std::clamp(inputs.initialStep, 0, 2);
    editor.amendMode = inputs.amendMode;
    const json::object& settings = inputs.settings;

    InvoiceDocument document;
    if (inputs.document) {
        document = *inputs.document;
    } else {
        document = newInvoiceFromSettings(settings, app.company, editor.clock().now().date(),
                                          QStringLiteral("invoice"));
        document.exemption = invoiceSettingsText(settings, "exemption", QString());
    }

    editor.kind = document.kind;
    editor.currency = invoiceCurrencyOf(document);
    editor.language = mapText(document.extras, "language");
    // Applies to an absent key alone, so a language stored as "" stays "".
    if (!base::findValue(document.extras, "language")) editor.language = QStringLiteral("pl");
    const json::value* mpp = base::findValue(document.extras, "mpp");
    editor.mpp = mpp && mpp->is_bool() && mpp->as_bool();
    const json::value* fxConfirmed = base::findValue(document.extras, "fxConfirmed");
    editor.fxConfirmed = fxConfirmed && fxConfirmed->is_bool() && fxConfirmed->as_bool();
    editor.fx = json::object{};
    for (const char* key : kFxKeys) {
        if (const json::value* v = base::findValue(document.extras, key)) editor.fx[key] = *v;
    }

    const std::optional<QString> logo = invoiceSettingsText(settings, "invoiceLogo");
    // An issued document keeps its look. A draft that already has the `logo` key, even an empty
    // one, keeps that as well; otherwise the logo from the settings is copied into it.
    if (document.state == QLatin1String("draft") && !document.extras.contains("logo") && logo) {
        json::object extras = document.extras;
        extras["logo"] = base::toJsonString(*logo);
        document = copyInvoiceWithPatch(document, json::object{{"extras", extras}});
    }
    // A correction without its "before" lines takes them from the original among the given
    // documents. Lines already stored are not replaced, and if the original is not found the list
    // stays empty.
    if (document.kind == QLatin1String("correction") && document.originalLines.isEmpty()) {
        for (const InvoiceDocument& other : inputs.documents) {
            if (other.id != document.originalId) continue;
            document = copyInvoiceWithPatch(
                document, json::object{{"originalLines", invoiceLinesToJson(other.lines)},
                                       {"originalIssueDate", base::toJsonString(other.issueDate)}});
            break;
        }
    }
    editor.document = document;

    editor.method = document.method;
    editor.orderId = document.orderId;
    editor.orderNumber = document.orderNumber;
    editor.issueDate = dateOf(document.issueDate);
    editor.saleDate = dateOf(document.saleDate);
    editor.dueDate = dateOf(document.dueDate);

    // The start texts are no edits: they are written without scheduling the autosave.
    const QHash<QString, QString> start{
        {QStringLiteral("sellerName"), mapText(document.seller, "name")},
        {QStringLiteral("sellerAddress"), mapText(document.seller, "address")},
        {QStringLiteral("sellerNip"), mapText(document.seller, "nip")},
        {QStringLiteral("buyerName"), mapText(document.buyer, "name")},
        {QStringLiteral("buyerAddress"), mapText(document.buyer, "address")},
        {QStringLiteral("buyerNip"), mapText(document.buyer, "nip")},
        {QStringLiteral("account"), document.account},
        {QStringLiteral("notes"), document.notes},
        {QStringLiteral("exemption"), document.exemption},
        {QStringLiteral("reason"), document.reason},
        {QStringLiteral("duplicateReason"), document.duplicateReason},
        {QStringLiteral("recipientName"), mapText(document.extras, "recipientName")},
        {QStringLiteral("recipientAddress"), mapText(document.extras, "recipientAddress")}};
    editor.loadTexts(start);

    editor.clearRows();
    QList<InvoiceLine> lines;
    // `lines` of a final invoice also holds the subtracted reference lines, and that of a
    // correction the subtracted original ones. Showing them as rows would subtract them again on
    // the next build. The final test comes first because `replacementLines` of a final's
    // correction contains the reference lines too.
    if (isFinalOrFinalCorrection(editor)) {
        lines = contractLinesOf(document);
    } else if (document.kind == QLatin1String("correction")) {
        lines = document.replacementLines;
    } else {
        lines = document.lines;
    }
    for (const InvoiceLine& line : lines) editor.appendRow(line);
    // Gives a new draft one service line to fill in, quantity 1 at price 0. A correction may stay
    // without rows, as that means all lines are taken away.
    if (editor.rows().isEmpty() && document.kind != QLatin1String("correction")) {
        editor.appendRow(InvoiceLine{.name = QStringLiteral("Malowanie proszkowe"),
                                     .quantity = 1000,
                                     .unit = QStringLiteral("usł."),
                                     .price = 0,
                                     .vat = invoiceSettingsVat(settings),
                                     .discountBps = 0,
                                     .priceMode = QStringLiteral("net")});
    }
    // Comes last since it replaces the buyer and the rows loaded above. It also schedules an
    // autosave, which the rest of the loading does not.
    if (inputs.order) fillDraftFromOrder(editor, app, *inputs.order);
}

void fillDraftFromOrder(InvoiceDraftEditor& editor, const core::AppData& app,
                        const core::Order& order) {
    // An internal order leaves the draft untouched, its order number included.
    if (order.isInternal) return;
    editor.orderId = order.id;
    editor.orderNumber = order.number;
    // If the customer is not found, the buyer texts stay as they were.
    if (const std::optional<core::Customer> customer = findCustomerById(app, order.customerId))
        fillBuyerFromCustomer(editor, *customer);
    editor.clearRows();
    // The rate the order was priced with, not the settings' default for new lines.
    for (const InvoiceLine& line : orderInvoiceLines(order)) addLineRow(editor, line);
    scheduleDraftAutosave(editor);
}

QList<InvoiceLine> orderInvoiceLines(const core::Order& order, const QString& vat) {
    // The order's prices are net when VAT is added on top of them, otherwise they already include
    // it.
    const QString mode = order.addVat ? QStringLiteral("net") : QStringLiteral("gross");
    QList<InvoiceLine> lines;
    auto add = [&](const QString& name, double quantity, double price, const QString& unit) {
        // Written as a negated "greater than" so that NaN is skipped along with zero and negative
        // values. 2.5 m² at 40.0 becomes quantity 2500 and price 4000.
        if (!(quantity > 0) || !(price > 0)) return;
        lines.append(InvoiceLine{.name = name,
                                 .quantity = roundScaled(quantity * 1000.0),
                                 .unit = unit,
                                 .price = roundScaled(price * 100.0),
                                 .vat = vat,
                                 .discountBps = 0,
                                 .priceMode = mode});
    };
    const QString m2 = QStringLiteral("m²");
    const QString hours = QStringLiteral("godz.");
    const QString pieces = QStringLiteral("szt.");
    const QString painting = QStringLiteral("Malowanie proszkowe — ") + order.itemName;
    // Billing by piece needs exactly "item"; another value means billing by area. Primer works the
    // same way, while preparation and sandblasting choose between "hour" and area.
    if (order.paintingBillingMode == QLatin1String("item")) {
        add(painting, order.quantity, order.paintingPricePerItem, pieces);
    } else {
        add(painting, order.areaM2, order.paintingPricePerM2, m2);
    }
    if (order.requiresSurfacePreparation) {
        const QString name = QStringLiteral("Przygotowanie elementów");
        if (order.surfacePreparationBillingMode == QLatin1String("hour")) {
            add(name, order.surfacePreparationHours, order.surfacePreparationHourlyRate, hours);
        } else {
            add(name, order.areaM2, order.surfacePreparationPricePerM2, m2);
        }
    }
    if (order.requiresSandblasting) {
        const QString name = QStringLiteral("Piaskowanie");
        if (order.sandblastingBillingMode == QLatin1String("hour")) {
            add(name, order.sandblastingHours, order.sandblastingHourlyRate, hours);
        } else {
            add(name, order.areaM2, order.sandblastingPricePerM2, m2);
        }
    }
    if (order.requiresPrimer) {
        const QString name = QStringLiteral("Malowanie podkładem");
        if (order.primerBillingMode == QLatin1String("item")) {
            add(name, order.quantity, order.primerPricePerItem, pieces);
        } else {
            add(name, order.areaM2, order.primerPricePerM2, m2);
        }
    }
    // With no priced step the order becomes one service line for its whole revenue, gross whatever
    // `addVat` says: 1230.0 gives quantity 1000 and price 123000. One priced step above is enough
    // to leave this out.
    if (lines.isEmpty()) {
        lines.append(InvoiceLine{.name = painting,
                                 .quantity = 1000,
                                 .unit = QStringLiteral("usł."),
                                 .price = roundScaled(order.revenueGross * 100.0),
                                 .vat = vat,
                                 .discountBps = 0,
                                 .priceMode = QStringLiteral("gross")});
    }
    return lines;
}

// Goes through setText, so a text that differs counts as an edit and schedules the autosave.
void fillBuyerFromCustomer(InvoiceDraftEditor& editor, const core::Customer& customer) {
    editor.setText(QStringLiteral("buyerName"), customer.name);
    editor.setText(QStringLiteral("buyerAddress"), customer.address);
    editor.setText(QStringLiteral("buyerNip"), customer.taxId);
}

// Returns a copy, which stays valid when `app` changes.
std::optional<core::Customer> findCustomerById(const core::AppData& app, const QString& id) {
    for (const core::Customer& c : app.customers) {
        if (c.id == id) return c;
    }
    return std::nullopt;
}

void addLineRow(InvoiceDraftEditor& editor, const InvoiceLine& line) {
    editor.appendRow(line);
}

// The form texts of a line: quantity 1500 gives "1,5", price 10000 "100,0" and discount 250 basis
// points "2,5". lineFromRow is the way back and must use the same factors 1000, 100 and 100.
LineRowEditor lineRowOf(const InvoiceLine& line) {
    return LineRowEditor{
        .name = line.name,
        .quantity = formatDecimalComma(static_cast<double>(line.quantity) / 1000),
        .price = formatDecimalComma(static_cast<double>(line.price) / 100),
        .unit = line.unit,
        .discount = formatDecimalComma(static_cast<double>(line.discountBps) / 100),
        .vat = line.vat,
        .priceMode = line.priceMode};
}

// Scaling a decimal can land just beside the whole number, as 19.99 * 100 may, so the product is
// rounded rather than cut off. A number that cannot be read becomes 0.
InvoiceLine lineFromRow(const LineRowEditor& row) {
    return InvoiceLine{.name = row.name.trimmed(),
                       .quantity = roundScaled(parseDecimalOrZero(row.quantity) * 1000.0),
                       .unit = row.unit.trimmed(),
                       .price = roundScaled(parseDecimalOrZero(row.price) * 100.0),
                       .vat = row.vat,
                       .discountBps = roundScaled(parseDecimalOrZero(row.discount) * 100.0),
                       .priceMode = row.priceMode};
}

double parseDecimalOrZero(const QString& text) {
    return parseDecimalText(text).value_or(0.0);
}

QString formatDecimalComma(double number) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 12.5 gives "12,5" without stray digits.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (ec != std::errc()) return QStringLiteral("0,0");
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
    // A whole number gets one digit after the comma: 3 becomes "3,0". Infinity and NaN are left
    // without it.
    if (std::isfinite(number) && !text.contains(QLatin1Char('.')) &&
        !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool isFinalOrFinalCorrection(const InvoiceDraftEditor& editor) {
    return editor.kind == QLatin1String("final") ||
           (editor.kind == QLatin1String("correction") &&
            originalKindOf(editor.document) == QLatin1String("final"));
}

// The common path of the edits. `confirmed` applied to the contents before the edit, so it is
// taken back, and without `dirty` queueInvoiceDraftSync would return without saving.
void scheduleDraftAutosave(InvoiceDraftEditor& editor) {
    editor.dirty = true;
    editor.confirmed = false;
    editor.restartAutosave();
    editor.redraw();
}

// Lays the form over the stored document and returns a new one; `editor.document` is not changed.
// Fields outside the patch, such as `id`, `number`, `state`, `payments` and `originalLines`, keep
// their values. Throws when a reference line or the result cannot be read.
InvoiceDocument documentFromDraftEditor(const InvoiceDraftEditor& editor) {
    const InvoiceDocument& document = editor.document;
    QList<InvoiceLine> rowLines;
    for (const LineRowEditor& row : editor.rows()) rowLines.append(lineFromRow(row));
    QList<InvoiceLine> own = rowLines;
    const bool finalish = isFinalOrFinalCorrection(editor);
    if (finalish) {
        for (const json::object& reference : invoiceReferencesOf(document))
            own += negatedLines(referenceLines(reference));
    }
    const bool correction = editor.kind == QLatin1String("correction");
    QList<InvoiceLine> all = own;
    // The document's lines are then the difference: 100,00 before and 80,00 after give -100,00 and
    // 80,00, together -20,00.
    if (correction) all = negatedLines(document.originalLines) + own;

    // Starts from the stored map because the patch replaces `extras` whole; keys the form does not
    // know, such as `logo`, would be lost otherwise.
    json::object extras = document.extras;
    extras["mpp"] = editor.mpp;
    extras["language"] = base::toJsonString(editor.language);
    extras["currency"] = base::toJsonString(editor.currency);
    // The rate belongs to the currency it was fetched for: the editor's rate fields replace the
    // stored ones entirely, so a change of currency leaves no old rate behind.
    for (const char* key : kFxKeys) extras.erase(key);
    for (const auto& entry : editor.fx) extras[entry.key()] = entry.value();
    extras["fxConfirmed"] = editor.fxConfirmed;
    extras["recipientName"] =
        base::toJsonString(editor.text(QStringLiteral("recipientName")).trimmed());
    extras["recipientAddress"] =
        base::toJsonString(editor.text(QStringLiteral("recipientAddress")).trimmed());

    auto trimmed = [&](const char* key) {
        return base::toJsonString(editor.text(QString::fromLatin1(key)).trimmed());
    };
    json::object patch;
    patch["kind"] = base::toJsonString(editor.kind);
    patch["extras"] = std::move(extras);
    patch["orderId"] = base::toJsonString(editor.orderId);
    patch["orderNumber"] = base::toJsonString(editor.orderNumber);
    patch["issueDate"] = base::toJsonString(formatIsoDate(editor.issueDate));
    patch["saleDate"] = base::toJsonString(formatIsoDate(editor.saleDate));
    patch["dueDate"] = base::toJsonString(formatIsoDate(editor.dueDate));
    patch["seller"] = partyFrom(editor, QStringLiteral("seller"));
    patch["buyer"] = partyFrom(editor, QStringLiteral("buyer"));
    patch["lines"] = invoiceLinesToJson(all);
    if (finalish) {
        json::object settlement = document.settlement;
        // The rows alone, without the subtracted references, so that initInvoiceDraftEditor can
        // show them again as typed. The rest of `settlement`, including `references`, is kept.
        settlement["contractLines"] = invoiceLinesToJson(rowLines);
        patch["settlement"] = std::move(settlement);
    }
    // Other kinds write an empty list, which clears lines left from a time when the document was a
    // correction.
    patch["replacementLines"] = invoiceLinesToJson(correction ? own : QList<InvoiceLine>{});
    patch["method"] = base::toJsonString(editor.method);
    patch["account"] = trimmed("account");
    patch["notes"] = trimmed("notes");
    patch["exemption"] = trimmed("exemption");
    patch["reason"] = trimmed("reason");
    patch["duplicateReason"] = trimmed("duplicateReason");
    return copyInvoiceWithPatch(document, patch);
}

QCoro::Task<void> queueInvoiceDraftSync(InvoiceDraftEditor& editor) {
    // Returning here keeps `dirty` set and starts no new timer, so the next edit or another call
    // has to bring the save about.
    if (editor.amendMode || editor.busy || !editor.dirty) co_return;
    InvoiceDocument draft;
    try {
        // Built before the first suspension, so the save gets the form as it is now and later
        // edits do not reach it.
        draft = copyInvoiceWithPatch(documentFromDraftEditor(editor),
                                     json::object{{"pendingSync", true}});
    } catch (...) {
        co_return;  // an unreadable form is no draft yet
    }
    // Fetched before waiting, because the editor may be destroyed by the time the save ends.
    const std::shared_ptr<const bool> alive = editor.aliveToken();
    InvoiceRegistry* registry = editor.registry();
    QCoro::Task<InvoiceDocument> saving =
        editor.saveChain().enqueue<InvoiceDocument>([registry, draft]() {
            if (!registry) throw AppError(kNotSaved);
            return saveInvoiceDraftLocally(*registry, draft);
        });
    bool saved = true;
    try {
        (void)co_await std::move(saving);
    } catch (...) {
        // The reason for the failure is not kept; the user sees the general text.
        saved = false;
    }
    // The flag must be read first: once it is false, `editor` refers to a destroyed object and
    // even reading `shown` would be invalid.
    if (!*alive || !editor.shown) co_return;
    editor.statusText = saved ? kSaved : kNotSaved;
    editor.redraw();
}

}  // namespace korvina::invoices
