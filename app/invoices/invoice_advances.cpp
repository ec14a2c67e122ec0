#include "app/invoices/invoice_advances.h"

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"

#include <QStringList>

#include <algorithm>

namespace korvina::invoices {

namespace {

__extension__ typedef __int128 Wide;

[[noreturn]] void refuse(const char* message) {
    throw AppError(QString::fromUtf8(message));
}

json::array linesToJson(const QList<InvoiceLine>& lines) {
    json::array array;
    for (const InvoiceLine& line : lines) array.push_back(invoiceLineToJson(line));
    return array;
}

// The rates of all the lines, in text order ("0" < "23" < "5" < "8").
QStringList sortedRatesOf(const QList<InvoiceLine>& lines) {
    QStringList rates = vatRatesOf(lines);
    std::sort(rates.begin(), rates.end());
    return rates;
}

std::int64_t grossOf(const QList<InvoiceLine>& lines) {
    std::int64_t sum = 0;
    for (const VatRateTotal& total : vatRateTotals(lines)) sum = addMinor(sum, total.grossMinor);
    return sum;
}

InvoiceLine advanceLine(const QString& vat, std::int64_t gross) {
    return InvoiceLine{
        .name = QStringLiteral("Otrzymana zaliczka — VAT ") + vat,
        .quantity = 1000,
        .unit = QStringLiteral("usł."),
        .price = gross,
        .vat = vat,
        .discountBps = 0,
        .priceMode = QStringLiteral("gross"),
    };
}

QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

QList<InvoiceLine> negatedLines(const QList<InvoiceLine>& lines) {
    QList<InvoiceLine> negated = lines;
    for (InvoiceLine& line : negated) line.price = -line.price;
    return negated;
}

json::array contractReferencesOf(const QList<InvoiceDocument>& documents) {
    json::array references;
    for (const InvoiceDocument& d : documents) {
        references.push_back(json::object{{"id", base::toJsonString(d.id)},
                                          {"number", base::toJsonString(d.number)},
                                          {"issueDate", base::toJsonString(d.issueDate)},
                                          {"kind", base::toJsonString(d.kind)},
                                          {"lines", linesToJson(d.lines)}});
    }
    return references;
}

QList<InvoiceLine> advanceLines(const QList<InvoiceLine>& contractLines,
                                const QList<InvoiceLine>& earlierAdvanceLines,
                                std::int64_t amount) {
    const QList<InvoiceLine> remaining = contractLines + negatedLines(earlierAdvanceLines);
    // Gross by rate, rounded once per rate like the documents themselves.
    const std::int64_t total = grossOf(remaining);
    if (amount < 1 || amount > total)
        refuse("Zaliczka musi mieścić się w pozostałej wartości transakcji.");
    if (amount == total) return remaining;

    struct Share {
        QString vat;
        std::int64_t share;
        Wide remainder;
    };
    QList<Share> shares;
    std::int64_t handedOut = 0;
    for (const QString& vat : sortedRatesOf(remaining)) {
        const std::int64_t gross = vatRateTotal(remaining, vat).grossMinor;
        if (gross < 0) refuse("Zmiana wartości wymaga korekty wcześniejszych zaliczek.");
        const Wide product = Wide{gross} * amount;
        const auto share = static_cast<std::int64_t>(product / total);
        shares.append(Share{vat, share, product % total});
        handedOut += share;
    }
    QList<qsizetype> order;
    for (qsizetype i = 0; i < shares.size(); ++i) order.append(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return shares[a].remainder > shares[b].remainder;
    });
    // With every rate taking part the leftover is below the number of rates.
    for (std::int64_t left = amount - handedOut, k = 0; left > 0; --left, ++k) {
        ++shares[order[k % order.size()]].share;
    }

    QList<InvoiceLine> lines;
    for (const Share& s : shares) {
        if (s.share > 0) lines.append(advanceLine(s.vat, s.share));
    }
    return lines;
}

InvoiceDocument buildAdvanceOrFinalInvoice(const InvoiceDocument& draft,
                                           const QList<InvoiceDocument>& documents) {
    const QString contractId = contractIdOf(draft);
    const auto proformaAt = std::find_if(documents.begin(), documents.end(), [&](const auto& d) {
        return d.id == contractId && d.kind == QLatin1String("proforma") &&
               d.state == QLatin1String("issued") && d.companyId == draft.companyId;
    });
    if (proformaAt == documents.end() || !proformaAt->convertedTo.isEmpty())
        refuse("Proforma została rozliczona lub nie istnieje.");
    const InvoiceDocument& proforma = *proformaAt;

    for (const InvoiceDocument& d : documents) {
        if (d.state == QLatin1String("issued") && d.kind == QLatin1String("final") &&
            contractIdOf(d) == proforma.id && d.id != draft.id)
            refuse("Ta transakcja ma już fakturę końcową.");
    }
    if (base::serializeJson(draft.seller) != base::serializeJson(proforma.seller) ||
        base::serializeJson(draft.buyer) != base::serializeJson(proforma.buyer) ||
        draft.orderId != proforma.orderId)
        refuse("Dane stron i zlecenia muszą odpowiadać proformie.");

    const bool advance = draft.kind == QLatin1String("advance");
    const QList<InvoiceDocument> advances = issuedAdvancesOfContract(proforma.id, documents);
    QList<InvoiceLine> earlier;
    for (const InvoiceDocument& d : advances) earlier += d.lines;
    const QList<InvoiceLine> contract = advance ? proforma.lines : contractLinesOf(draft);

    QList<InvoiceLine> lines;
    json::array payments;
    QString saleDate = draft.saleDate;
    if (advance) {
        const std::int64_t amount = base::optionalInt(draft.settlement, "amount").value_or(0);
        if (availableForAdvancesMinor(proforma, documents) < amount)
            refuse(
                "Najpierw zapisz otrzymaną wpłatę na proformie. Nie można wystawić zaliczki "
                "na nieotrzymane środki.");
        lines = advanceLines(contract, earlier, amount);
        saleDate.clear();
        for (json::object portion :
             takeReceipts(unassignedReceiptsOf(proforma, documents), amount)) {
            const QString source = textOf(portion, "sourcePaymentId");
            const QString date = textOf(portion, "date");
            if (date > draft.issueDate ||
                textOf(portion, "receiptType") == QLatin1String("opening"))
                refuse("Sprawdź rzeczywiste daty wpłat zaliczki.");
            portion["id"] = base::toJsonString(QStringLiteral("advance-") + draft.id +
                                               QLatin1Char('-') + source);
            portion["type"] = "advance_transfer";
            saleDate = std::max(saleDate, date);
            payments.push_back(std::move(portion));
        }
    } else {
        if (advances.isEmpty()) refuse("Brak zaliczek — wystaw zwykłą fakturę z proformy.");
        lines = contract + negatedLines(earlier);
        if (grossOf(lines) < 1)
            refuse(
                "Zaliczki obejmują całą wartość albo ją przekraczają. Nie twórz zbędnej faktury "
                "końcowej; zmianę wartości rozlicz korektą.");
    }

    // Every rate on the document, also one left only on an earlier advance.
    for (const QString& vat : vatRatesOf(lines)) {
        const VatRateTotal total = vatRateTotal(lines, vat);
        if (total.netMinor < 0 || total.vatMinor < 0)
            refuse(
                "Rozbieżność VAT po zaokrągleniach lub zmianie stawek. Najpierw skoryguj "
                "zaliczki; nie wystawimy dokumentu z ujemną podstawą lub VAT.");
    }
    if (lines.size() > 200 || advances.size() > 100)
        refuse("Przekroczono limit 200 pozycji rozliczenia lub 100 dokumentów zaliczkowych.");

    json::object settlement = draft.settlement;
    settlement["contractNumber"] = base::toJsonString(proforma.number);
    settlement["contractLines"] = linesToJson(contract);
    settlement["references"] = contractReferencesOf(advances);
    return copyInvoiceWithPatch(draft, json::object{{"lines", linesToJson(lines)},
                                                    {"payments", std::move(payments)},
                                                    {"saleDate", base::toJsonString(saleDate)},
                                                    {"settlement", std::move(settlement)}});
}

}  // namespace korvina::invoices
