#include "app/invoices/document_actions.h"

#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"

#include <QSet>

namespace korvina::invoices {

namespace {

const QString kAdvanceSettled =
    QStringLiteral("Zaliczka została rozliczona. Zmianę rozlicz korektą faktury końcowej.");
const QString kBaseMissing =
    QStringLiteral("Nie znaleziono korygowanego dokumentu. Odśwież listę dokumentów.");

bool isIssued(const InvoiceDocument& d) {
    return d.state == QLatin1String("issued");
}
bool isDraft(const InvoiceDocument& d) {
    return d.state == QLatin1String("draft");
}
bool isProforma(const InvoiceDocument& d) {
    return d.kind == QLatin1String("proforma");
}
bool isConverted(const InvoiceDocument& d) {
    return !d.convertedTo.isEmpty();
}

json::value text(const QString& s) {
    return json::value(base::toJsonString(s));
}

// The ids of the orders a document invoices: its own link and every entry of extras "orders".
QSet<QString> orderIdsOf(const InvoiceDocument& d) {
    QSet<QString> ids;
    if (!d.orderId.isEmpty()) ids.insert(d.orderId);
    if (const json::array* orders = base::optionalArray(d.extras, "orders")) {
        for (const json::value& entry : *orders) {
            if (!entry.is_object()) continue;
            const json::value* id = base::findValue(entry.as_object(), "id");
            if (id && id->is_string() && !id->as_string().empty())
                ids.insert(base::toQString(id->as_string()));
        }
    }
    return ids;
}

bool stillShown(const DocumentActionScreen& screen) {
    return !screen.isShown || screen.isShown();
}

void tell(const DocumentActionScreen& screen, const QString& message) {
    if (screen.showMessage && stillShown(screen)) screen.showMessage(message);
}

QCoro::Task<void> callWith(std::function<QCoro::Task<void>(InvoiceDocument)> hook,
                           InvoiceDocument document) {
    if (!hook) co_return;
    QCoro::Task<void> running = hook(std::move(document));
    co_await std::move(running);
}

// Runs `hook` for the document inside the screen's guard, once.
QCoro::Task<void> guarded(const DocumentActionScreen& screen,
                          std::function<QCoro::Task<void>(InvoiceDocument)> hook,
                          InvoiceDocument document) {
    if (!screen.runGuarded || !hook) co_return;
    QCoro::Task<void> running =
        screen.runGuarded([hook = std::move(hook), document = std::move(document)] {
            return callWith(hook, document);
        });
    co_await std::move(running);
}

QCoro::Task<void> deleteAfterConfirming(DocumentActionScreen screen, InvoiceDocument document) {
    if (!screen.confirmDelete) co_return;
    QCoro::Task<bool> asking = screen.confirmDelete();
    const bool yes = co_await std::move(asking);
    if (!yes || !stillShown(screen) || !screen.registry || !screen.runGuarded) co_return;
    InvoiceRegistry* registry = screen.registry;
    QCoro::Task<void> running = screen.runGuarded(
        [registry, id = document.id] { return deleteInvoiceDraft(*registry, id); });
    co_await std::move(running);
}

QDate todayOf(const DocumentActionScreen& screen) {
    return screen.today ? screen.today() : QDate::currentDate();
}

QCoro::Task<void> openCopy(DocumentActionScreen screen, InvoiceDocument source) {
    if (!screen.openEditor || !screen.newId) co_return;
    InvoiceDocument draft;
    try {
        draft = newDraftFromDocument(source, screen.newId(), todayOf(screen));
    } catch (...) {
        tell(screen, mapInvoiceErrorMessage(std::current_exception()));
        co_return;
    }
    QCoro::Task<void> opening = screen.openEditor(std::move(draft));
    co_await std::move(opening);
}

}  // namespace

QList<DocumentActionItem> documentActionItems(const InvoiceDocument& document,
                                              const QList<InvoiceDocument>& documents,
                                              const QString& role) {
    if (role != QLatin1String("owner")) return {};
    const bool issued = isIssued(document);
    const bool draft = isDraft(document);
    const bool proforma = isProforma(document);
    const bool converted = isConverted(document);
    const std::int64_t balance = issued ? balanceDueMinor(document) : 0;

    QList<DocumentActionItem> items{{QStringLiteral("view"), QStringLiteral("Podgląd")}};
    if (draft) items.append({QStringLiteral("edit"), QStringLiteral("Dokończ szkic")});
    if (issued && !proforma && balance > 0 && !converted)
        items.append({QStringLiteral("remind"), QStringLiteral("Przypomnij o płatności")});
    items.append(
        {{QStringLiteral("pdf"), QStringLiteral("Zapisz PDF")},
         {QStringLiteral("print"), QStringLiteral("Drukuj")},
         {QStringLiteral("share"), QStringLiteral("Udostępnij PDF")},
         {QStringLiteral("ksef_send"), QStringLiteral("KSeF TEST · wysyłka, status i UPO")},
         {QStringLiteral("ksef"), QStringLiteral("KSeF · sprawdź i eksportuj XML testowy")}});
    if (issued && refundableUnassignedMinor(document, documents) > 0)
        items.append(
            {QStringLiteral("refund_unallocated"), QStringLiteral("Zwróć nieprzypisaną wpłatę")});
    if (issued && balance != 0 && !converted)
        items.append({QStringLiteral("pay"), balance < 0 ? QStringLiteral("Zarejestruj zwrot")
                                                         : QStringLiteral("Dodaj wpłatę")});
    // With advances issued, the proforma is settled by its final invoice, not converted.
    const bool hasAdvances =
        proforma && !issuedAdvancesOfContract(document.id, documents).isEmpty();
    if (issued && document.kind != QLatin1String("correction") && !converted && !hasAdvances)
        items.append({QStringLiteral("copy"), proforma ? QStringLiteral("Faktura z proformy")
                                                       : QStringLiteral("Wystaw podobną")});
    static const QStringList correctable{QStringLiteral("invoice"), QStringLiteral("advance"),
                                         QStringLiteral("final"), QStringLiteral("correction")};
    if (issued && correctable.contains(document.kind))
        items.append({QStringLiteral("correct"), document.kind == QLatin1String("correction")
                                                     ? QStringLiteral("Wystaw kolejną korektę")
                                                     : QStringLiteral("Wystaw korektę")});
    if (issued && proforma && !converted) {
        items.append({QStringLiteral("advance"), QStringLiteral("Wystaw zaliczkową")});
        items.append(
            {QStringLiteral("final"), QStringLiteral("Rozlicz zaliczki — faktura końcowa")});
    }
    if (draft) items.append({QStringLiteral("delete"), QStringLiteral("Usuń szkic")});
    return items;
}

InvoiceDocument newDraftFromDocument(const InvoiceDocument& source, const QString& id,
                                     const QDate& today) {
    const bool proforma = isProforma(source);
    json::object extras = source.extras;
    // The orders are invoiced by the source already; a copy bills them only when picked again.
    extras.erase("orders");
    if (invoiceCurrencyOf(source) != QLatin1String("PLN")) {
        extras["fxConfirmed"] = false;
        extras["fxDate"] = "";
        extras["fxRateMicros"] = 0;
    }
    const json::object patch{
        {"id", text(id)},
        {"number", ""},
        {"state", "draft"},
        {"kind", "invoice"},
        {"revision", 0},
        {"pendingSync", false},
        {"convertedTo", ""},
        {"convertedNumber", ""},
        {"proformaId", text(proforma ? source.id : QString())},
        {"proformaNumber", text(proforma ? source.number : QString())},
        {"originalId", ""},
        {"originalNumber", ""},
        {"duplicateReason", ""},
        {"reason", ""},
        {"originalLines", json::array{}},
        {"replacementLines", json::array{}},
        {"settlement", json::object{}},
        {"extras", std::move(extras)},
        {"payments", json::array{}},
        {"issueDate", text(formatIsoDate(today))},
        {"saleDate", text(formatIsoDate(today))},
        {"dueDate", text(formatIsoDate(today.addDays(14)))},
    };
    return copyInvoiceWithPatch(source, patch);
}

std::optional<InvoiceDocument> correctionBaseOf(const InvoiceDocument& document,
                                                const QList<InvoiceDocument>& documents) {
    if (document.kind != QLatin1String("correction")) return document;
    for (const InvoiceDocument& d : documents) {
        if (d.id == document.originalId && d.companyId == document.companyId) return d;
    }
    return std::nullopt;
}

InvoiceDocument newCorrectionDraft(const InvoiceDocument& base,
                                   const QList<InvoiceDocument>& documents, const QString& id,
                                   const QString& date) {
    const std::optional<InvoiceDocument> previous = latestCorrectionOf(base, documents);
    const QList<InvoiceLine> before = previous ? previous->replacementLines : base.lines;
    const QList<InvoiceLine> contract = contractLinesOf(previous ? *previous : base);
    std::int64_t beforeGross = 0;
    for (const InvoiceLine& line : before)
        beforeGross = addMinor(beforeGross, lineGrossMinor(line));

    json::object settlement = base.settlement;
    settlement["originalKind"] = text(base.kind);
    settlement["originalGross"] = beforeGross;
    settlement["contractLines"] = invoiceLinesToJson(contract);
    settlement["originalContractLines"] = invoiceLinesToJson(contract);
    settlement["previousCorrectionId"] = text(previous ? previous->id : QString());
    settlement["previousCorrectionNumber"] = text(previous ? previous->number : QString());
    settlement["correctionSequence"] =
        static_cast<std::int64_t>(issuedCorrectionsOf(base, documents).size()) + 1;

    const json::object patch{
        {"id", text(id)},
        {"kind", "correction"},
        {"state", "draft"},
        {"number", ""},
        {"revision", 0},
        {"pendingSync", false},
        {"originalId", text(base.id)},
        {"originalNumber", text(base.number)},
        {"originalIssueDate", text(base.issueDate)},
        {"originalLines", invoiceLinesToJson(before)},
        {"replacementLines", invoiceLinesToJson(before)},
        {"lines", invoiceLinesToJson(negatedLines(before) + before)},
        {"issueDate", text(date)},
        {"dueDate", text(date)},
        {"reason", ""},
        {"payments", json::array{}},
        {"proformaId", ""},
        {"convertedTo", ""},
        {"settlement", std::move(settlement)},
    };
    return copyInvoiceWithPatch(base, patch);
}

InvoiceDocument newFinalInvoiceDraft(const InvoiceDocument& proforma,
                                     const QList<InvoiceDocument>& documents, const QString& id,
                                     const QDate& today) {
    const json::object patch{
        {"id", text(id)},
        {"kind", "final"},
        {"state", "draft"},
        {"number", ""},
        {"proformaId", ""},
        {"convertedTo", ""},
        {"convertedNumber", ""},
        {"revision", 0},
        {"pendingSync", false},
        {"issueDate", text(formatIsoDate(today))},
        {"saleDate", text(formatIsoDate(today))},
        {"dueDate", text(formatIsoDate(today.addDays(14)))},
        {"payments", json::array{}},
        {"settlement", json::object{{"contractId", text(proforma.id)},
                                    {"contractLines", invoiceLinesToJson(proforma.lines)}}},
    };
    return buildAdvanceOrFinalInvoice(copyInvoiceWithPatch(proforma, patch), documents);
}

QList<InvoiceDocument> sameOrderIssuedInvoices(const InvoiceDocument& document,
                                               const QList<InvoiceDocument>& documents) {
    const QSet<QString> orders = orderIdsOf(document);
    QList<InvoiceDocument> found;
    if (orders.isEmpty()) return found;
    for (const InvoiceDocument& d : documents) {
        if (d.id == document.id || !isIssued(d) || isProforma(d)) continue;
        if (orderIdsOf(d).intersects(orders)) found.append(d);
    }
    return found;
}

QString sameOrderWarning(const InvoiceDocument& document, const QList<InvoiceDocument>& documents) {
    QStringList numbers;
    for (const InvoiceDocument& d : sameOrderIssuedInvoices(document, documents))
        numbers.append(d.number);
    if (numbers.isEmpty()) return {};
    return QStringLiteral("To zlecenie ma już fakturę: ") + numbers.join(QStringLiteral(", "));
}

QCoro::Task<void> deleteInvoiceDraft(InvoiceRegistry& registry, QString id) {
    std::int64_t revision = 0;
    for (const InvoiceDocument& d : loadInvoiceRegistryDocuments(registry)) {
        if (d.id == id) {
            revision = d.revision;
            break;
        }
    }
    QCoro::Task<json::object> deleting = runInvoiceAction(
        registry, QStringLiteral("delete"), json::object{{"id", text(id)}, {"revision", revision}});
    (void)co_await std::move(deleting);
    // Read again under the write lock: what was saved while the backend answered stays.
    QCoro::Task<void> removing =
        runRegistryTransaction(registry, [id](QList<InvoiceDocument>& stored) {
            stored.removeIf([&id](const InvoiceDocument& d) { return d.id == id; });
        });
    co_await std::move(removing);
}

QCoro::Task<void> correctDocument(DocumentActionScreen screen, InvoiceDocument document) {
    const std::optional<InvoiceDocument> base = correctionBaseOf(document, screen.documents);
    if (!base) {
        tell(screen, kBaseMissing);
        co_return;
    }
    if (base->kind == QLatin1String("advance")) {
        const QString contract = contractIdOf(*base);
        for (const InvoiceDocument& d : screen.documents) {
            if (isIssued(d) && d.kind == QLatin1String("final") && contractIdOf(d) == contract) {
                tell(screen, kAdvanceSettled);
                co_return;
            }
        }
    }
    if (!screen.openEditor) co_return;
    for (const InvoiceDocument& d : screen.documents) {
        if (d.kind == QLatin1String("correction") && isDraft(d) && d.originalId == base->id) {
            QCoro::Task<void> opening = screen.openEditor(d);
            co_await std::move(opening);
            co_return;
        }
    }
    InvoiceDocument draft;
    try {
        draft = newCorrectionDraft(*base, screen.documents, screen.newId(),
                                   formatIsoDate(todayOf(screen)));
    } catch (...) {
        tell(screen, mapInvoiceErrorMessage(std::current_exception()));
        co_return;
    }
    QCoro::Task<void> opening = screen.openEditor(std::move(draft));
    co_await std::move(opening);
}

QCoro::Task<void> openFinalInvoiceDraft(DocumentActionScreen screen, InvoiceDocument proforma) {
    if (!screen.openEditor) co_return;
    InvoiceDocument draft;
    try {
        draft = newFinalInvoiceDraft(proforma, screen.documents, screen.newId(), todayOf(screen));
    } catch (...) {
        tell(screen, mapInvoiceErrorMessage(std::current_exception()));
        co_return;
    }
    try {
        QCoro::Task<void> opening = screen.openEditor(std::move(draft));
        co_await std::move(opening);
    } catch (...) {
        tell(screen, mapInvoiceErrorMessage(std::current_exception()));
    }
}

QCoro::Task<void> runDocumentAction(DocumentActionScreen screen, InvoiceDocument document,
                                    QString key) {
    QCoro::Task<void> running = [&]() -> QCoro::Task<void> {
        if (key == QLatin1String("view")) return callWith(screen.showHistory, document);
        if (key == QLatin1String("edit")) return callWith(screen.openEditor, document);
        if (key == QLatin1String("remind")) return callWith(screen.showReminder, document);
        // Each runs inside the guard once; a second guard inside would be refused as busy.
        if (key == QLatin1String("pdf")) return guarded(screen, screen.savePdf, document);
        if (key == QLatin1String("print")) return guarded(screen, screen.printPdf, document);
        if (key == QLatin1String("share")) return guarded(screen, screen.sharePdf, document);
        if (key == QLatin1String("ksef_send")) return callWith(screen.openKsef, document);
        if (key == QLatin1String("ksef")) return callWith(screen.exportKsefXml, document);
        if (key == QLatin1String("refund_unallocated") || key == QLatin1String("pay")) {
            if (!screen.showPayment) return callWith({}, document);
            return screen.showPayment(document, key == QLatin1String("refund_unallocated"));
        }
        if (key == QLatin1String("copy")) return openCopy(screen, document);
        if (key == QLatin1String("correct")) return correctDocument(screen, document);
        if (key == QLatin1String("advance")) return callWith(screen.showAdvance, document);
        if (key == QLatin1String("final")) return openFinalInvoiceDraft(screen, document);
        if (key == QLatin1String("delete")) return deleteAfterConfirming(screen, document);
        return callWith({}, document);
    }();
    co_await std::move(running);
}

}  // namespace korvina::invoices
