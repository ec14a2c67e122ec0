/*
 * Holds the fixed texts of the invoice tools: the menu entries with their keys, and the paragraphs
 * about the supported scope. Both lists are built on first use and handed out by reference;
 * availableInvoiceTools copies out the entries the caller has tools for.
 */
#include "app/invoices/screens/invoice_tools.h"

namespace korvina::invoices {

const QList<InvoiceToolEntry>& invoiceToolEntries() {
    // Built once and kept until the program ends, so callers may hold on to the reference. The
    // order here is the order of the menu, and the keys are what availableInvoiceTools matches, so
    // a changed key must be changed on the caller's side too.
    static const QList<InvoiceToolEntry> entries{
        {QStringLiteral("catalog"), QStringLiteral("Katalog usług i cen")},
        {QStringLiteral("logo"), QStringLiteral("Logo lakierni na fakturach")},
        {QStringLiteral("bank"), QStringLiteral("Import wpłat z CSV")},
        {QStringLiteral("accountant"), QStringLiteral("Paczka dla księgowej")},
        {QStringLiteral("recurring"), QStringLiteral("Faktury cykliczne — szkice")},
        {QStringLiteral("vat"), QStringLiteral("Sprawdź kontrahenta i rachunek VAT")},
        {QStringLiteral("nbp"), QStringLiteral("Kursy walut NBP")},
        {QStringLiteral("purchases"), QStringLiteral("Zakupy z KSeF TEST")},
        {QStringLiteral("purchase"), QStringLiteral("Podgląd faktury zakupowej XML")},
        {QStringLiteral("readiness"), QStringLiteral("Gotowość KSeF i zakres obsługi")},
    };
    return entries;
}

// Walks the fixed list rather than the set, because a QSet has no order. With "vat", "logo" and an
// unknown key the result is "logo", then "vat": the unknown key matches no entry and is dropped.
// An empty set gives an empty menu.
QList<InvoiceToolEntry> availableInvoiceTools(const QSet<QString>& available) {
    QList<InvoiceToolEntry> shown;
    for (const InvoiceToolEntry& e : invoiceToolEntries()) {
        if (available.contains(e.key)) shown.append(e);
    }
    return shown;
}

const QStringList& invoiceScopeParagraphs() {
    // Each item is one whole paragraph; the adjacent literals inside it are joined, so the space
    // at the end of a piece is needed.
    static const QStringList paragraphs{
        QStringLiteral(
            "DOSTĘPNE: faktury krajowe PLN, proformy, zaliczki, końcowe, serie korekt, wpłaty i "
            "zwroty. Integracja KSeF dotyczy TEST — status i UPO nie potwierdzają wysyłki "
            "produkcyjnej."),
        QStringLiteral(
            "PRZED PRODUKCJĄ: uprawnienia właściwej firmy, certyfikat/token w bezpiecznym "
            "magazynie serwera, sprawdzenie odrębnej konfiguracji, kontroli NIP i procedur "
            "podatkowych, próba uzgodniona z księgowością. Obecny serwer TEST nie może zostać "
            "przełączony na produkcję samą zmianą adresu."),
        QStringLiteral(
            "OFFLINE24: wymagane certyfikaty KSeF (w tym typu 2), podpis drugiego kodu QR, "
            "terminy wysyłki i obsługa awarii. Sam szkic zapisany bez internetu nie jest "
            "fakturą offline24. Ten tryb jest zablokowany."),
        QStringLiteral(
            "WALUTY: PLN, EUR, USD, GBP, CHF i CZK dla zwykłych krajowych faktur VAT 23/8/5 i "
            "ich korekt, bez zleceń, zaliczek i MPP w walucie obcej. VAT w PLN według "
            "zapisanego kursu NBP. Nie obsługujemy procedur zagranicznych, różnic kursowych ani "
            "innych zasad przeliczania VAT. PDF może mieć nagłówki polsko-angielskie; własne "
            "nazwy usług i uwagi pozostają bez tłumaczenia."),
        QStringLiteral(
            "ZAKUPY: podgląd XML i pobieranie dokumentów z KSeF TEST z uprawnieniem "
            "InvoiceRead. Pobieranie produkcyjne czeka na konfigurację firmy; dokumenty nie są "
            "automatycznie księgowane ani dopisywane do magazynu. Import bankowy wymaga CSV w "
            "udokumentowanym formacie i zatwierdzenia każdej wpłaty."),
    };
    return paragraphs;
}

}  // namespace korvina::invoices
