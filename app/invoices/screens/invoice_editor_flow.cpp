/*
 * Drives a three-step invoice editor: client data, then items and payment, then a preview that
 * must be confirmed before issuing. The draft editor held in m_editor owns the values being typed,
 * and the methods here check, fill and read it, then ask it to redraw. Moving forward goes through
 * validation, while moving back does not. Company lookup, rate fetching, saving and closing are
 * coroutines: they refuse to start while the editor is loading or busy, and after a wait they test
 * a shared alive flag before touching the object again. A successful save or a completed close
 * ends in finish(), which hands the result to the caller.
 */
#include "app/invoices/screens/invoice_editor_flow.h"

#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_checks.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/invoice_settings.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/service_catalog.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace korvina::invoices {

namespace {

// One text covers a timeout, a missing lookup handler, a failed call and an answer that does not
// fit the NIP asked for.
const QString kLookupFailed = QStringLiteral(
    "Nie udało się pobrać danych firmy. Twoje wpisy pozostały zachowane — możesz uzupełnić je "
    "ręcznie.");
const QString kCorrection = QStringLiteral("correction");

// An absent key and a value that is not a string both give an empty string, so the preview can
// print incomplete data without failing.
QString mapText(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->as_string()) : QString();
}

// Text made only of spaces counts as empty. An empty optional means the field is valid, as in the
// other field checks here.
std::optional<QString> validateRequiredLineField(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Uzupełnij to pole.");
    return std::nullopt;
}

// The micro-units written with a point and without trailing zeros: 4280100 → "4.2801".
QString microsText(std::int64_t micros) {
    // Padding to six digits keeps the place value: 4012300 leaves 12300, which becomes "012300"
    // and then "0123", so the result is "4.0123" and not "4.123".
    QString fraction = QStringLiteral("%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString text = QString::number(micros / 1000000);
    // A whole rate loses every digit of its fraction, so 4000000 gives "4" with no trailing point.
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    return text;
}

}  // namespace

// The initialisers read m_inputs and not the moved-from parameter, so m_inputs has to be declared
// before m_editor and m_lookupTimer in the class.
InvoiceEditorFlow::InvoiceEditorFlow(InvoiceEditorInputs inputs)
    : m_inputs(std::move(inputs)),
      m_editor(std::make_unique<InvoiceDraftEditor>(*m_inputs.clock, m_inputs.registry)),
      m_lookupTimer(m_inputs.clock->createTimer()) {
    initInvoiceDraftEditor(*m_editor, m_inputs.app, m_inputs.draft);
    // Must follow the initialisation above, which sets up the draft; the seller section starts
    // open only when no seller NIP came with it.
    sellerExpanded = m_editor->text(QStringLiteral("sellerNip")).isEmpty();
}

// Suspended coroutines keep their own shared copy of this flag, so it outlives the object and
// tells them to return without touching members.
InvoiceEditorFlow::~InvoiceEditorFlow() {
    *m_alive = false;
}

// Ends the work while the object still exists: coroutines that resume later see the cleared flag
// and return, and neither a pending autosave nor the lookup timeout is left waiting.
void InvoiceEditorFlow::dispose() {
    *m_alive = false;
    m_editor->shown = false;
    m_editor->cancelAutosave();
    m_lookupTimer->stop();
}

void InvoiceEditorFlow::changed() {
    m_editor->redraw();
}

// The counter goes up before the redraw, so whatever reads it during the redraw already sees the
// new value. Used where code, not typing, may have replaced field texts, rows or the set of
// fields.
void InvoiceEditorFlow::refilled() {
    ++refillCount;
    changed();
}

// An empty result means the editor was closed without a saved document. allowClose is set before
// the callback so that it already holds when onClose runs.
void InvoiceEditorFlow::finish(std::optional<InvoiceDocument> result) {
    m_editor->cancelAutosave();
    allowClose = true;
    if (onClose) onClose(std::move(result));
}

// Any kind not named here, including a plain invoice, gets the last title.
QString InvoiceEditorFlow::title() const {
    const QString& k = m_editor->kind;
    if (k == kCorrection) return QStringLiteral("Popraw fakturę");
    if (k == QLatin1String("final")) return QStringLiteral("Faktura końcowa");
    if (k == QLatin1String("proforma")) return QStringLiteral("Wystaw proformę");
    return QStringLiteral("Wystaw fakturę");
}

// Steps count from 0 while labels count from 1, so step 0 reads "1. Klient".
QString InvoiceEditorFlow::stepChipLabel(int step) {
    static const QStringList names{QStringLiteral("Klient"), QStringLiteral("Pozycje i płatność"),
                                   QStringLiteral("Podgląd")};
    return QString::number(step + 1) + QStringLiteral(". ") + names.value(step);
}

// Amend mode is tested before the kind, so an amended correction gets the label for saving an
// amended version, not the one for issuing a correction.
QString InvoiceEditorFlow::primaryLabel() const {
    if (step() == 0) return QStringLiteral("Dalej: pozycje");
    if (step() == 1) return QStringLiteral("Sprawdź dokument");
    if (amendMode()) return QStringLiteral("Zapisz poprawioną wersję TEST");
    if (kind() == QLatin1String("proforma")) return QStringLiteral("Wystaw proformę");
    if (kind() == kCorrection) return QStringLiteral("Wystaw korektę");
    return QStringLiteral("Wystaw fakturę");
}

// Only the preview step depends on the confirmation. saveInvoiceFromEditor() tests it again for
// issuing, so the rule does not rest on the button state alone.
bool InvoiceEditorFlow::primaryEnabled() const {
    return !busy() && (step() != 2 || m_editor->confirmed);
}

// Later steps are refused here, because the way forward is advanceEditorStep(), which validates
// the current step first.
bool InvoiceEditorFlow::canTapChip(int target) const {
    return !busy() && target >= 0 && target <= step();
}

// Going back skips validation and hides the field messages, so an unfinished step never traps the
// user. goBack() takes the same path.
void InvoiceEditorFlow::tapChip(int target) {
    if (!canTapChip(target) || target == step()) return;
    m_editor->step = target;
    showFieldErrors = false;
    ++scrollToTopCount;
    changed();
}

void InvoiceEditorFlow::goBack() {
    if (canGoBack()) tapChip(step() - 1);
}

EditorTotals InvoiceEditorFlow::totals() const {
    EditorTotals t;
    try {
        const InvoiceDocument d = documentFromDraftEditor(*m_editor);
        for (const InvoiceLine& line : d.lines) {
            t.net += lineNetMinor(line);
            t.vat += lineVatMinor(line);
        }
        t.gross = t.net + t.vat;
    } catch (...) {
        // A half-typed draft may not convert to a document. A fresh value is returned instead of
        // t, which could already hold the sums of some of the lines.
        return EditorTotals{};
    }
    return t;
}

QString InvoiceEditorFlow::money(std::int64_t minor) const {
    return formatMoneyMinor(minor, m_editor->currency);
}

// Corrections and final invoices keep their parties fixed. The same test also blocks choosing an
// order or customer, changing the mpp flag and changing the currency.
bool InvoiceEditorFlow::partiesLocked() const {
    return kind() == kCorrection || isFinalOrFinalCorrection(*m_editor);
}

bool InvoiceEditorFlow::fieldReadOnly(const QString& key) const {
    // In amend mode the seller NIP is locked even when the other party fields stay editable.
    if (amendMode() && key == QLatin1String("sellerNip")) return true;
    // Matching by prefix covers name, address and NIP together; a new key starting with one of
    // these prefixes is locked too.
    return partiesLocked() &&
           (key.startsWith(QLatin1String("buyer")) || key.startsWith(QLatin1String("seller")) ||
            key.startsWith(QLatin1String("recipient")));
}

// The required check comes first, so an empty required NIP gets the message about filling it in.
// An empty optional NIP passes, and a filled one must have a valid checksum.
std::optional<QString> InvoiceEditorFlow::fieldError(const EditorField& field) const {
    const QString text = m_editor->text(field.key).trimmed();
    if (field.required && text.isEmpty())
        return QStringLiteral("Uzupełnij ") + field.label + QLatin1Char('.');
    if (field.nip && !text.isEmpty() && !isValidPolishNip(text))
        return QStringLiteral("Sprawdź NIP — 10 cyfr i poprawna suma kontrolna.");
    return std::nullopt;
}

QList<EditorField> InvoiceEditorFlow::clientFields() const {
    // The recipient is optional as a whole, but once a name is entered its address becomes
    // required.
    const bool recipient = !m_editor->text(QStringLiteral("recipientName")).trimmed().isEmpty();
    return {
        {QStringLiteral("buyerName"), QStringLiteral("Nazwa lub imię i nazwisko"), true},
        {QStringLiteral("buyerAddress"), QStringLiteral("Adres klienta"), true},
        {QStringLiteral("buyerNip"), QStringLiteral("NIP klienta"), false, true,
         QStringLiteral("Dla osoby prywatnej pozostaw puste.")},
        {QStringLiteral("recipientName"), QStringLiteral("Nazwa odbiorcy")},
        {QStringLiteral("recipientAddress"), QStringLiteral("Adres odbiorcy"), recipient},
        {QStringLiteral("sellerName"), QStringLiteral("Nazwa sprzedawcy"), true},
        {QStringLiteral("sellerAddress"), QStringLiteral("Adres sprzedawcy"), true},
        {QStringLiteral("sellerNip"), QStringLiteral("NIP sprzedawcy"), true, true},
    };
}

// The list follows the current draft: a correction needs a reason, a transfer offers an account,
// and an exempt row needs a legal basis. Code that changes one of these inputs has to refill the
// view.
QList<EditorField> InvoiceEditorFlow::itemFields() const {
    QList<EditorField> fields;
    if (kind() == kCorrection)
        fields.append({QStringLiteral("reason"), QStringLiteral("Przyczyna korekty"), true});
    if (m_editor->method == QLatin1String("Przelew"))
        fields.append({QStringLiteral("account"), QStringLiteral("Rachunek bankowy"), false, false,
                       QStringLiteral("Sprawdź numer rachunku przed wysłaniem klientowi.")});
    if (hasExemptRow())
        fields.append(
            {QStringLiteral("exemption"), QStringLiteral("Podstawa zwolnienia z VAT"), true});
    fields.append({QStringLiteral("notes"), QStringLiteral("Uwagi na dokumencie")});
    return fields;
}

// A further document for an order that already has an issued invoice must state its extra scope.
// With an empty list the preview step has no fields to validate.
QList<EditorField> InvoiceEditorFlow::previewFields() const {
    if (kind() == kCorrection || sameOrderIssuedNumbers().isEmpty()) return {};
    return {{QStringLiteral("duplicateReason"),
             QStringLiteral("Za jaki dodatkowy zakres wystawiasz dokument?"), true}};
}

// Positions in this list are what chooseOrder() expects. With an internal order followed by A and
// B, index 0 means A.
core::RecordList<core::Order> InvoiceEditorFlow::clientOrders() const {
    core::RecordList<core::Order> orders;
    for (const core::Order& order : m_inputs.app.orders) {
        if (!order.isInternal) orders.append(order);
    }
    return orders;
}

void InvoiceEditorFlow::chooseOrder(qsizetype index) {
    // The list is filtered again in the same way, so the index is checked and used against client
    // orders and not against the full order list.
    const core::RecordList<core::Order> orders = clientOrders();
    if (busy() || partiesLocked() || index < 0 || index >= orders.size()) return;
    fillDraftFromOrder(*m_editor, m_inputs.app, orders[index]);
    refilled();
}

void InvoiceEditorFlow::chooseCustomer(qsizetype index) {
    const auto& customers = m_inputs.app.customers;
    if (!fieldsEnabled() || partiesLocked() || index < 0 || index >= customers.size()) return;
    fillBuyerFromCustomer(*m_editor, customers[index]);
    refilled();
}

QString InvoiceEditorFlow::lookupButtonLabel() const {
    return loading ? QStringLiteral("Pobieranie danych…") : QStringLiteral("Pobierz dane po NIP");
}

// Fills the buyer from a company lookup. Three things can end the wait: an answer, the timer, or
// the editor going away; the run number and the alive flag decide which of them may still change
// the editor.
QCoro::Task<void> InvoiceEditorFlow::lookupBuyerByNip() {
    if (loading || busy() || kind() == kCorrection) co_return;
    // Kept as a copy because the answer must be compared with the NIP that was asked for, not with
    // what the field holds after the wait.
    const QString typed = m_editor->text(QStringLiteral("buyerNip")).trimmed();
    if (!isValidPolishNip(typed)) {
        errorText = QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy.");
        changed();
        co_return;
    }
    loading = true;
    errorText.reset();
    changed();

    // A lookup that hangs would hold the editor: the timer gives it up and the late answer
    // is dropped by its run number.
    const int run = ++m_lookupRun;
    m_lookupTimer->setCallback([this, run] {
        if (run != m_lookupRun || !loading) return;
        // Raising the number makes the waiting coroutine fail its run check, so an answer after
        // the timeout cannot overwrite what the user has typed since.
        ++m_lookupRun;
        loading = false;
        errorText = kLookupFailed;
        changed();
    });
    m_lookupTimer->start(kEditorLookupTimeout, false);

    // The coroutine holds its own copy of the pointer, because m_alive itself cannot be read once
    // the object is gone.
    const std::shared_ptr<const bool> alive = m_alive;
    std::optional<core::CompanyLookupResult> result;
    try {
        // Thrown inside the try block so that a missing handler ends the same way as a failed
        // call.
        if (!m_inputs.lookup) throw AppError(kLookupFailed);
        QCoro::Task<core::CompanyLookupResult> asking = m_inputs.lookup(typed);
        result = co_await std::move(asking);
    } catch (...) {
        result.reset();
    }
    // The flag has to be tested first, since m_lookupRun is a member. A stale run leaves before
    // stopping the timer, which may by then serve a newer lookup.
    if (!*alive || run != m_lookupRun) co_return;
    m_lookupTimer->stop();

    const bool named = result && !result->name.trimmed().isEmpty();
    // An answer without a NIP is accepted. Otherwise only the digits are compared, so "12-34" and
    // "1234" count as equal while a different company is refused.
    const bool sameNip = result && (result->nip.isEmpty() ||
                                    core::digitsOnly(result->nip) == core::digitsOnly(typed));
    if (named && sameNip) {
        m_editor->setText(QStringLiteral("buyerName"), result->name);
        // An answer without an address leaves the typed one in place.
        if (!result->address.trimmed().isEmpty())
            m_editor->setText(QStringLiteral("buyerAddress"), result->address);
        m_editor->setText(QStringLiteral("buyerNip"), result->nip.isEmpty() ? typed : result->nip);
        errorText.reset();
        if (onNotice)
            onNotice(
                QStringLiteral("Pobrano dane firmy. Sprawdź nazwę i adres przed wystawieniem."));
    } else {
        errorText = kLookupFailed;
    }
    loading = false;
    refilled();
}

QString InvoiceEditorFlow::sellerSummary() const {
    return m_editor->text(QStringLiteral("sellerName")) + QLatin1Char('\n') +
           m_editor->text(QStringLiteral("sellerAddress")) + QStringLiteral("\nNIP: ") +
           m_editor->text(QStringLiteral("sellerNip"));
}

// An index outside the rows reports no error, so a view still holding a removed row gets a
// harmless answer.
std::optional<QString> InvoiceEditorFlow::rowError(qsizetype index, LineRowField field) const {
    if (index < 0 || index >= m_editor->rows().size()) return std::nullopt;
    const LineRowEditor& row = m_editor->rows()[index];
    switch (field) {
        case LineRowField::Name:
            return validateRequiredLineField(row.name);
        case LineRowField::Unit:
            return validateRequiredLineField(row.unit);
        case LineRowField::Quantity:
            // The two flags mean "must be above zero" and "is a percentage": a quantity of 0 is
            // refused, a price of 0 is allowed, and a discount must lie between 0 and 100.
            return validateDecimalField(row.quantity, true, false);
        case LineRowField::Price:
            return validateDecimalField(row.price, false, false);
        case LineRowField::Discount:
            return validateDecimalField(row.discount, false, true);
    }
    return std::nullopt;
}

QString InvoiceEditorFlow::rowGross(qsizetype index) const {
    if (index < 0 || index >= m_editor->rows().size()) return {};
    const InvoiceLine line = lineFromRow(m_editor->rows()[index]);
    return money(lineNetMinor(line) + lineVatMinor(line)) + QStringLiteral(" brutto");
}

QString InvoiceEditorFlow::priceLabel(qsizetype index) const {
    // The bounds are tested before the row is read; an index outside the rows gets the net label.
    const bool gross = index >= 0 && index < m_editor->rows().size() &&
                       m_editor->rows()[index].priceMode == QLatin1String("gross");
    return gross ? QStringLiteral("Cena brutto") : QStringLiteral("Cena netto");
}

// The last row must stay, except in a correction, which may end up with no rows.
bool InvoiceEditorFlow::canRemoveRow() const {
    return !busy() && (m_editor->rows().size() >= 2 || kind() == kCorrection);
}

void InvoiceEditorFlow::removeRow(qsizetype index) {
    if (!canRemoveRow()) return;
    m_editor->removeRow(index);
    refilled();
}

void InvoiceEditorFlow::addEmptyLineRow() {
    if (busy()) return;
    // Quantities are stored in thousandths, so 1000 is one unit, and the discount is in hundredths
    // of a percent. The VAT rate comes from the settings.
    addLineRow(*m_editor, InvoiceLine{.name = QString(),
                                      .quantity = 1000,
                                      .unit = QStringLiteral("usł."),
                                      .price = 0,
                                      .vat = invoiceSettingsVat(settings()),
                                      .discountBps = 0,
                                      .priceMode = QStringLiteral("net")});
    scheduleDraftAutosave(*m_editor);
    refilled();
}

QList<InvoiceLine> InvoiceEditorFlow::catalogue() const {
    // Catalogue prices are offered only for PLN drafts, as nothing here converts them to another
    // currency.
    if (m_editor->currency != QLatin1String("PLN")) return {};
    try {
        return serviceCatalogOf(settings());
    } catch (...) {
        return {};  // a damaged catalogue offers nothing rather than stopping the editor
    }
}

void InvoiceEditorFlow::addCatalogueLine(qsizetype position) {
    const QList<InvoiceLine> lines = catalogue();
    if (busy() || position < 0 || position >= lines.size()) return;
    // A single row with a price of zero is treated as the placeholder and replaced, so the first
    // catalogue line does not land below an empty one.
    if (m_editor->rows().size() == 1 && lineFromRow(m_editor->rows().first()).price == 0)
        m_editor->clearRows();
    addLineRow(*m_editor, lines[position]);
    scheduleDraftAutosave(*m_editor);
    refilled();
}

// Collects up to five distinct line names from issued invoices in the draft's currency. A repeated
// name keeps its first place but takes the later values: A, B, then A again gives the newer A
// followed by B.
QList<InvoiceLine> InvoiceEditorFlow::lineSuggestions() const {
    QList<InvoiceLine> recorded;
    QHash<QString, qsizetype> places;
    for (const InvoiceDocument& d : documents()) {
        if (d.state != QLatin1String("issued") || d.kind != QLatin1String("invoice") ||
            invoiceCurrencyOf(d) != m_editor->currency)
            continue;
        for (const InvoiceLine& line : d.lines) {
            // Negative prices are left out because the price field would refuse them.
            if (line.price < 0) continue;
            const auto it = places.constFind(line.name);
            if (it != places.constEnd()) {
                recorded[*it] = line;
            } else {
                places.insert(line.name, recorded.size());
                recorded.append(line);
            }
        }
    }
    return recorded.mid(0, 5);
}

// Copies name, unit, price, VAT and price mode, and resets the discount; the quantity already in
// the row is kept.
void InvoiceEditorFlow::applyLineSuggestion(qsizetype row, const InvoiceLine& line) {
    if (busy() || row < 0 || row >= m_editor->rows().size()) return;
    m_editor->setRowText(row, LineRowField::Name, line.name);
    m_editor->setRowText(row, LineRowField::Unit, line.unit);
    m_editor->setRowText(row, LineRowField::Price,
                         formatDecimalComma(static_cast<double>(line.price) / 100));
    m_editor->setRowText(row, LineRowField::Discount, QStringLiteral("0"));
    m_editor->setRowVat(row, line.vat);
    m_editor->setRowPriceMode(row, line.priceMode);
    scheduleDraftAutosave(*m_editor);
    refilled();
}

bool InvoiceEditorFlow::hasExemptRow() const {
    for (const LineRowEditor& row : m_editor->rows()) {
        if (row.vat == QLatin1String("zw")) return true;
    }
    return false;
}

// Setting the same method again does nothing, which avoids a needless autosave. A real change
// needs a refill because the account field appears only for a transfer.
void InvoiceEditorFlow::setMethod(const QString& method) {
    if (m_editor->method == method) return;
    m_editor->method = method;
    scheduleDraftAutosave(*m_editor);
    refilled();
}

void InvoiceEditorFlow::setKind(const QString& value) {
    if (!showsKindPicker() || m_editor->kind == value) return;
    m_editor->kind = value;
    scheduleDraftAutosave(*m_editor);
    refilled();
}

void InvoiceEditorFlow::setMpp(bool mpp) {
    if (partiesLocked() || m_editor->mpp == mpp) return;
    m_editor->mpp = mpp;
    scheduleDraftAutosave(*m_editor);
}

void InvoiceEditorFlow::setLanguage(const QString& language) {
    if (m_editor->language == language) return;
    m_editor->language = language;
    scheduleDraftAutosave(*m_editor);
}

void InvoiceEditorFlow::setFxConfirmed(bool confirmed) {
    if (kind() == kCorrection || m_editor->fxConfirmed == confirmed) return;
    m_editor->fxConfirmed = confirmed;
    scheduleDraftAutosave(*m_editor);
}

// This date and the sale date feed fxBasisDate(). If that result changes while a rate is being
// fetched, the arriving rate is discarded.
void InvoiceEditorFlow::setIssueDate(const QDate& day) {
    m_editor->issueDate = day;
    scheduleDraftAutosave(*m_editor);
    refilled();
}

void InvoiceEditorFlow::setSaleDate(const QDate& day) {
    m_editor->saleDate = day;
    scheduleDraftAutosave(*m_editor);
    refilled();
}

void InvoiceEditorFlow::setDueDate(const QDate& day) {
    m_editor->dueDate = day;
    scheduleDraftAutosave(*m_editor);
    refilled();
}

// Only a plain invoice with no link to an order may change currency, and not while a lookup, rate
// fetch or save is running. Orders can be linked through orderId or through the extras list, so
// both are tested.
bool InvoiceEditorFlow::canChangeCurrency() const {
    const json::array* orders = base::optionalArray(m_editor->document.extras, "orders");
    return kind() == QLatin1String("invoice") && !partiesLocked() && m_editor->orderId.isEmpty() &&
           !(orders && !orders->empty()) && !loading && !busy();
}

void InvoiceEditorFlow::chooseCurrency(const QString& currency) {
    if (!canChangeCurrency() || m_editor->currency == currency) return;
    m_editor->setCurrency(currency);
    refilled();
}

// The earlier of the two dates counts: issued on the 10th and sold on the 8th gives the 8th.
QString InvoiceEditorFlow::fxBasisDate() const {
    const QDate& issue = m_editor->issueDate;
    const QDate& sale = m_editor->saleDate;
    return formatIsoDate(issue < sale ? issue : sale);
}

QString InvoiceEditorFlow::rateText() const {
    const json::object& fx = m_editor->fx;
    // The presence of fxDate decides whether a rate is shown at all; a rate that is not stored as
    // an integer is then printed as 0.
    if (!fx.contains("fxDate")) return {};
    const json::value* micros = base::findValue(fx, "fxRateMicros");
    const std::int64_t value = micros && micros->is_int64() ? micros->as_int64() : 0;
    return QStringLiteral("Kurs: ") + microsText(value) + QStringLiteral(" PLN · ") +
           mapText(fx, "fxTable") + QStringLiteral(" · ") + mapText(fx, "fxDate");
}

// Currency and basis date are copied before the wait, so the answer can be matched with the draft
// as it stands afterwards.
QCoro::Task<void> InvoiceEditorFlow::fetchNbpRateForEditor() {
    if (loading || busy() || kind() == kCorrection) co_return;
    const QString currency = m_editor->currency;
    const QString basis = fxBasisDate();
    loading = true;
    changed();
    const std::shared_ptr<const bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        if (!m_inputs.fetchRate) throw AppError(QStringLiteral("Nie udało się pobrać kursu NBP."));
        QCoro::Task<NbpRate> asking = m_inputs.fetchRate(currency, basis);
        const NbpRate rate = co_await std::move(asking);
        if (!*alive) co_return;
        // If the currency or the basis date changed meanwhile, the rate no longer fits and is
        // dropped without a message; loading is still cleared below.
        if (m_editor->currency == currency && fxBasisDate() == basis) {
            const std::int64_t micros = parseRateMicros(rate.rate);
            m_editor->fx = json::object{{"fxRateMicros", micros},
                                        {"fxDate", base::toJsonString(rate.date)},
                                        {"fxTable", base::toJsonString(rate.table)},
                                        {"fxBasisDate", base::toJsonString(basis)}};
            // A confirmation given for the previous rate must not carry over to the new one.
            m_editor->fxConfirmed = false;
            scheduleDraftAutosave(*m_editor);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed in addition to the check inside the try block, because a failed request jumps past
    // that one.
    if (!*alive) co_return;
    if (failure) errorText = mapInvoiceErrorMessage(failure);
    loading = false;
    refilled();
}

QStringList InvoiceEditorFlow::sameOrderIssuedNumbers() const {
    QStringList numbers;
    // Without this return, a draft with no order would match every issued invoice that has no
    // order either.
    if (m_editor->orderId.isEmpty()) return numbers;
    for (const InvoiceDocument& d : documents()) {
        if (d.state == QLatin1String("issued") && d.kind == QLatin1String("invoice") &&
            d.orderId == m_editor->orderId)
            numbers.append(d.number);
    }
    return numbers;
}

// Builds the preview as a list of paragraphs, with headings marked by a flag. It only reads the
// draft, so it can be called on any redraw.
QList<PreviewParagraph> InvoiceEditorFlow::previewSummary() const {
    InvoiceDocument d;
    try {
        d = documentFromDraftEditor(*m_editor);
    } catch (...) {
        // When the current input cannot form a document, the preview falls back to the document
        // the editor last held.
        d = m_editor->document;
    }
    QList<PreviewParagraph> out;
    auto add = [&out](const QString& text, bool heading = false) {
        out.append(PreviewParagraph{text, heading});
    };
    if (amendMode())
        add(QStringLiteral(
            "Poprawiona wersja KSeF TEST: numer i wpłaty pozostaną zachowane. Poprzednia wersja "
            "zostanie zarchiwizowana. Zapis nie wysyła dokumentu — po zapisie sprawdź go i wyślij "
            "osobno."));
    add(invoiceKindTitle(d) + QStringLiteral(" · numer zostanie nadany po zatwierdzeniu"), true);
    if (!d.proformaId.isEmpty())
        add(QStringLiteral("Faktura z proformy ") + d.proformaNumber +
            QStringLiteral(". Przy wystawieniu przeniesiemy zapisane wpłaty i zablokujemy ponowne "
                           "przekształcenie proformy. Sprawdź daty i wartość dokumentu."));
    if (isFinalOrFinalCorrection(*m_editor)) {
        add(QStringLiteral("Rozliczenie ") + mapText(d.settlement, "contractNumber"));
        for (const json::object& reference : invoiceReferencesOf(d))
            add(QStringLiteral("Odliczenie zaliczki: ") + mapText(reference, "number"));
        add(
            QStringLiteral("Pozycje obejmują pełną wartość prac. W podsumowaniu odliczamy "
                           "wystawione zaliczki, bez ponownego naliczania ich podatku lub wpłat."));
    }
    add(QStringLiteral("Sprzedawca: ") + mapText(d.seller, "name") + QLatin1Char('\n') +
        mapText(d.seller, "address") + QStringLiteral(" · NIP ") + mapText(d.seller, "nip"));
    const QString buyerNip = mapText(d.buyer, "nip");
    add(QStringLiteral("Klient: ") + mapText(d.buyer, "name") + QLatin1Char('\n') +
        mapText(d.buyer, "address") + QLatin1Char('\n') +
        (buyerNip.isEmpty() ? QStringLiteral("Osoba prywatna")
                            : QStringLiteral("NIP ") + buyerNip));
    // Summed from d and not taken from totals(), so the sums agree with the lines listed even when
    // the fallback document is shown.
    std::int64_t net = 0;
    std::int64_t vat = 0;
    for (const InvoiceLine& line : d.lines) {
        net += lineNetMinor(line);
        vat += lineVatMinor(line);
        add(line.name, true);
        // Stored integers are scaled back for display: a quantity of 1500 is 1.5 and a discount of
        // 1250 is 12.5%.
        add(previewDecimal(line.quantity, 1000) + QLatin1Char(' ') + line.unit +
            QStringLiteral(" × ") + money(line.price) + QLatin1Char(' ') +
            (line.priceMode == QLatin1String("net") ? QStringLiteral("netto")
                                                    : QStringLiteral("brutto")) +
            QStringLiteral(" · VAT ") + line.vat + QStringLiteral(" · rabat ") +
            previewDecimal(line.discountBps, 100) + QLatin1Char('%'));
        add(money(lineNetMinor(line) + lineVatMinor(line)));
    }
    add(QStringLiteral("Netto: ") + money(net) + QStringLiteral("\nVAT: ") + money(vat));
    // For a foreign currency the VAT amount is also shown in PLN.
    if (invoiceCurrencyOf(d) != QLatin1String("PLN"))
        add(QStringLiteral("VAT w PLN: ") + formatMoneyMinor(vatTotalPlnMinor(d)));
    add(QStringLiteral("Razem brutto: ") + money(net + vat), true);
    add(QStringLiteral("Termin: ") + formatDatePl(d.dueDate) + QStringLiteral(" · ") + d.method +
        QLatin1Char('\n') + d.account);
    if (!d.notes.isEmpty()) add(d.notes);
    if (!d.orderId.isEmpty())
        add(
            QStringLiteral("Wcześniejsze wpłaty ze zlecenia zostaną uwzględnione przy wystawieniu. "
                           "Nie zapisuj ich ponownie."));
    if (kind() == kCorrection && !d.orderId.isEmpty())
        add(QStringLiteral(
            "Korekta zmienia saldo faktury. Wpłaty i zwroty trafią także do zlecenia. Wycena "
            "zlecenia pozostaje osobna — jeśli zmienił się zakres prac, sprawdź ją w zleceniu."));
    return out;
}

void InvoiceEditorFlow::setConfirmed(bool confirmed) {
    if (busy()) return;
    m_editor->confirmed = confirmed;
    changed();
}

// Checks the current step and leaves the result in the fields or in errorText. Field and row
// problems are marked together; the check of the whole document runs only once these pass.
bool InvoiceEditorFlow::validateEditorStep() {
    if (loading) return false;
    bool valid = true;
    const QList<EditorField> fields = step() == 0   ? clientFields()
                                      : step() == 1 ? itemFields()
                                                    : previewFields();
    // The loop goes on after the first problem so that each folded party section with an error is
    // opened.
    for (const EditorField& field : fields) {
        if (!fieldError(field)) continue;
        valid = false;
        // A message inside a folded section would go unseen.
        if (field.key.startsWith(QLatin1String("recipient"))) recipientExpanded = true;
        if (field.key.startsWith(QLatin1String("seller"))) sellerExpanded = true;
        if (step() == 1 && field.key != QLatin1String("reason") &&
            field.key != QLatin1String("exemption") && field.key != QLatin1String("account"))
            moreOptionsExpanded = true;
    }
    if (step() == 1) {
        for (qsizetype i = 0; i < m_editor->rows().size(); ++i) {
            for (LineRowField f : {LineRowField::Name, LineRowField::Quantity, LineRowField::Unit,
                                   LineRowField::Price, LineRowField::Discount}) {
                if (rowError(i, f)) valid = false;
            }
        }
    }
    if (!valid) {
        showFieldErrors = true;
        refilled();
        return false;
    }
    // Rules that span several fields are checked on leaving the items step, so the preview starts
    // from a document that passed them. Such a failure has no single field and goes to errorText.
    if (step() == 1) {
        try {
            validateInvoiceDocument(documentFromDraftEditor(*m_editor));
            if (kind() == kCorrection &&
                m_editor->text(QStringLiteral("reason")).trimmed().isEmpty())
                throw AppError(QStringLiteral("Podaj przyczynę korekty."));
        } catch (...) {
            errorText = mapInvoiceErrorMessage(std::current_exception());
            changed();
            return false;
        }
    }
    errorText.reset();
    showFieldErrors = false;
    changed();
    return true;
}

// On the preview step the button issues the document and the step number stays as it is; a
// successful save closes the editor through finish().
QCoro::Task<void> InvoiceEditorFlow::advanceEditorStep() {
    if (busy() || !validateEditorStep()) co_return;
    if (step() == 2) {
        QCoro::Task<void> saving = saveInvoiceFromEditor(true);
        co_await std::move(saving);
        co_return;
    }
    ++m_editor->step;
    ++scrollToTopCount;
    refilled();
}

// With issue false, a draft is stored without the confirmation and without the validation here. In
// amend mode the flag does not reach the amending call, which does its own validation.
QCoro::Task<void> InvoiceEditorFlow::saveInvoiceFromEditor(bool issue) {
    if (busy() || loading || (issue && !m_editor->confirmed)) co_return;
    // Cancelling the pending autosave and then waiting for the saves already under way keeps an
    // older draft from being written after this document.
    m_editor->cancelAutosave();
    // Set before the first wait, so a second tap during the save returns at once.
    m_editor->busy = true;
    errorText.reset();
    changed();
    const std::shared_ptr<const bool> alive = m_alive;
    std::exception_ptr failure;
    InvoiceDocument stored;
    try {
        QCoro::Task<void> waiting = m_editor->waitForSaveChain();
        co_await std::move(waiting);
        if (!*alive) co_return;
        InvoiceDocument d = documentFromDraftEditor(*m_editor);
        if (issue) validateInvoiceDocument(d);
        if (!m_inputs.registry)
            throw AppError(QStringLiteral("Najpierw wybierz lakiernię."),
                           QStringLiteral("invoice editor without a registry"));
        if (amendMode()) {
            QCoro::Task<InvoiceDocument> amending =
                amendIssuedInvoiceBeforeKsef(*m_inputs.registry, std::move(d));
            stored = co_await std::move(amending);
        } else {
            QCoro::Task<InvoiceDocument> saving =
                saveInvoiceDocument(*m_inputs.registry, std::move(d), issue);
            stored = co_await std::move(saving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Both success and failure pass here, and neither may touch members after the editor is gone.
    if (!*alive) co_return;
    m_editor->busy = false;
    if (failure) {
        errorText = mapInvoiceErrorMessage(failure);
        changed();
        co_return;
    }
    // The stored version replaces the draft's document and the dirty mark is cleared before
    // finish(), so the close callback finds a settled editor.
    m_editor->document = stored;
    m_editor->dirty = false;
    finish(stored);
}

// A clean editor closes at once. With unsaved changes the user is asked first: an amendment is
// then discarded, while a draft is saved before closing.
QCoro::Task<void> InvoiceEditorFlow::closeInvoiceEditor() {
    if (busy() || loading) co_return;
    const std::shared_ptr<const bool> alive = m_alive;
    if (m_editor->dirty) {
        const bool amend = amendMode();
        // Stays false when no question handler is set, so unsaved changes keep the editor open
        // instead of being dropped.
        bool yes = false;
        if (ask) {
            QCoro::Task<bool> asking =
                amend ? ask(QStringLiteral("Odrzucić niezapisane poprawki?"),
                            QStringLiteral("Dotychczasowa faktura i historia KSeF pozostaną bez "
                                           "zmian."),
                            QStringLiteral("Wróć"), QStringLiteral("Odrzuć poprawki"))
                      : ask(QStringLiteral("Zachować szkic?"),
                            QStringLiteral("Możesz dokończyć dokument później. Nie otrzyma numeru, "
                                           "dopóki go nie wystawisz."),
                            QStringLiteral("Wróć do edycji"), QStringLiteral("Zachowaj i zamknij"));
            yes = co_await std::move(asking);
        }
        if (!*alive || !yes) co_return;
        if (!amend) {
            QCoro::Task<void> syncing = queueInvoiceDraftSync(*m_editor);
            co_await std::move(syncing);
            if (!*alive) co_return;
            QCoro::Task<void> waiting = m_editor->waitForSaveChain();
            co_await std::move(waiting);
            if (!*alive) co_return;
            // The status text is the only sign of a failed save read here, so this prefix must
            // match the wording the draft editor uses. On failure the editor stays open and keeps
            // the entries.
            if (m_editor->statusText.startsWith(QLatin1String("Nie zapisano"))) {
                changed();
                co_return;
            }
        }
    }
    finish(std::nullopt);
}

// Sends the amended document and returns the version parsed from the reply, which is also what
// goes into the registry. The registry is held by reference and must outlive the whole task; the
// document is the coroutine's own copy.
QCoro::Task<InvoiceDocument> amendIssuedInvoiceBeforeKsef(InvoiceRegistry& registry,
                                                          InvoiceDocument document) {
    // Runs before anything is sent, so an invalid document throws without reaching the registry
    // action.
    validateInvoiceDocument(document);
    json::object data = invoiceDocumentToJson(document);
    data["demo_confirmed"] = true;
    QCoro::Task<json::object> sending =
        runInvoiceAction(registry, QStringLiteral("amend_before_ksef"), std::move(data));
    const json::object reply = co_await std::move(sending);
    InvoiceDocument stored = invoiceDocumentFromJson(reply);
    QCoro::Task<void> storing = upsertInvoiceIfNewer(registry, stored);
    co_await std::move(storing);
    co_return stored;
}

// Works on digits and not on floating point, so no rounding creeps in: "4,2801" splits into 4 and
// "2801", padded to "280100", which gives 4280100.
std::int64_t parseRateMicros(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Signs, inner spaces and a seventh decimal are refused. At most five whole digits keep the
    // result below 100000000000, far inside the 64-bit range.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch()) throw AppError(QStringLiteral("Sprawdź kurs waluty."));
    QString fraction = m.captured(2);
    while (fraction.size() < 6) fraction += QLatin1Char('0');
    const std::int64_t micros = m.captured(1).toLongLong() * 1000000 + fraction.toLongLong();
    // The pattern allows no minus sign, so this catches a rate of zero, such as "0,00".
    if (micros <= 0) throw AppError(QStringLiteral("Kurs waluty musi być dodatni."));
    return micros;
}

// Accepts a comma or a point as the decimal mark. An empty field does not parse and is refused
// like any other bad number.
std::optional<QString> validateDecimalField(const QString& text, bool positive, bool percent) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    const bool refused = !ok || !std::isfinite(value) || value < 0 || (positive && value == 0) ||
                         (percent && value > 100);
    if (refused)
        return percent ? QStringLiteral("Od 0 do 100%.") : QStringLiteral("Podaj poprawną liczbę.");
    // The limit itself is allowed: 1000000 passes and 1000000.01 does not.
    if (value > 1000000) return QStringLiteral("Wartość jest zbyt duża.");
    return std::nullopt;
}

// Divides a stored integer by its scale and shows it with a point instead of a comma: 2500 at
// scale 1000 stands for 2.5.
QString previewDecimal(std::int64_t value, int scale) {
    QString text = formatDecimalComma(static_cast<double>(value) / scale);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

}  // namespace korvina::invoices
