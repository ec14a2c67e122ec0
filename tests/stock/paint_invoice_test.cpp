// The paint-invoice import: recognition of invoice texts, the PDF reading, the review's checks
// and the booking of its rows on a state without a connection.
#include "app/stock/paint_invoice.h"

#include "app/platform/app_error.h"
#include "tests/support/fake_platform.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

struct Expected {
    const char* name;
    const char* ral;
    const char* finish;
    double kg;
    double price;
    bool primer = false;
};

void expectLines(const QString& text, const std::vector<Expected>& expected) {
    const QList<ParsedPaintLine> lines = parsePaintInvoiceText(text);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size())) << text.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const ParsedPaintLine& l = lines[static_cast<qsizetype>(i)];
        const Expected& e = expected[i];
        EXPECT_EQ(l.name, QString::fromUtf8(e.name)) << i;
        EXPECT_EQ(l.ralColor, QString::fromUtf8(e.ral)) << i;
        EXPECT_EQ(l.finish, QString::fromUtf8(e.finish)) << i;
        EXPECT_DOUBLE_EQ(l.quantityKg, e.kg) << i;
        EXPECT_NEAR(l.unitPrice, e.price, 1e-9) << i;
        EXPECT_EQ(l.isPrimer, e.primer) << i;
    }
}

TEST(PaintInvoiceText, singleLinesAreRecognisedAsTheShopReadsThem) {
    const std::pair<const char*, std::vector<Expected>> cases[] = {
        {"Farba RAL 7016 25 kg 31,50", {{"Farba", "RAL 7016", "Gładka matowa", 25, 31.5}}},
        {"Proszek drobna struktura ral-9005 20 KG 900,00",
         {{"Proszek drobna struktura", "RAL 9005", "Drobna struktura", 20, 45}}},
        {"RAL:9010 połysk 10,5 kg 28,90 303,45",
         {{"Farba z faktury", "RAL 9010", "Gładka połysk", 10.5, 28.9}}},
        {"RAL 7035 struktura gruba 25kg",
         {{"Farba z faktury", "RAL 7035", "Gruba struktura", 25, 0}}},
        {"RAL 7016 25 kg 31,5", {{"Farba z faktury", "RAL 7016", "Gładka matowa", 25, 0}}},
        {"RAL 7016 25 kilogramy 31,50",
         {{"Farba z faktury", "RAL 7016", "Gładka matowa", 25, 31.5}}},
        {"RAL 7016 25 kilogram 31,50",
         {{"Farba z faktury", "RAL 7016", "Gładka matowa", 25, 31.5}}},
        {"25 kg RAL 7016 31,50", {{"25 kg", "RAL 7016", "Gładka matowa", 25, 31.5}}},
        {"Interpon RAL 7016 i RAL 9005 5 kg 40,00",
         {{"Interpon", "RAL 7016", "Gładka matowa", 5, 40}}},
        {"Podkład epoksydowy RAL 7035 20 kg 22,00",
         {{"Podkład epoksydowy", "RAL 7035", "Gładka matowa", 20, 22, true}}},
        {"RAL 7016 bez ilości 31,50", {}},
        {"Farba 25 kg 31,50", {}},
        {"Farba RAL 7016 0 kg 31,50", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) expectLines(QString::fromUtf8(text), expected);
}

TEST(PaintInvoiceText, wholeInvoicesOfSeveralLayoutsGiveTheirPaintLines) {
    // A table copied out of a PDF: columns split by runs of spaces and tabs, CRLF line ends.
    expectLines(QString::fromUtf8(
                    "FAKTURA VAT nr FV/2026/03/117\r\n"
                    "Sprzedawca: Farby Proszkowe Sp. z o.o., NIP 5250001009\r\n"
                    "Lp.  Nazwa towaru             Ilość   j.m.  Cena netto  Wartość netto\r\n"
                    "1.   Interpon 610 RAL 9005 mat\t  25,000 kg    38,50     962,50\r\n"
                    "2.   Tiger Drylac RAL 7016 drobna struktura   20 kg   41,20  824,00\r\n"
                    "3.   Transport                              1 szt.  120,00  120,00\r\n"
                    "Razem do zapłaty: 2 186,88 PLN\r\n"),
                {{"1. Interpon 610", "RAL 9005", "Gładka matowa", 25, 38.5},
                 {"2. Tiger Drylac", "RAL 7016", "Drobna struktura", 20, 41.2}});
    // A layout with the line total only and the colour first.
    expectLines(QString::fromUtf8("Pozycje:\n"
                                  "RAL 3020 połysk Axalta Alesta 15 kg 652,50 zł\n"
                                  "RAL 7035 Podkład cynkowy 10 kg 389,00\n"
                                  "\n\nUwagi: dostawa paletowa\n"),
                {{"Farba z faktury", "RAL 3020", "Gładka połysk", 15, 43.5},
                 {"Farba z faktury", "RAL 7035", "Gładka matowa", 10, 38.9, true}});
    // A name longer than 80 characters keeps the part nearest the colour.
    const QString longName = QString(90, QLatin1Char('x')) + QStringLiteral(" Interpon");
    const auto lines = parsePaintInvoiceText(longName + QStringLiteral(" RAL 9016 5 kg 10,00"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front().name.size(), 80);
    EXPECT_TRUE(lines.front().name.endsWith(QStringLiteral(" Interpon")));
}

class PaintInvoiceFiles : public test::TempDirTest {
protected:
    QString writePdf(const QString& name, const QStringList& pages) {
        const QString file = path(name);
        QPdfWriter writer(file);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            if (!pages[i].isEmpty()) painter.drawText(QPointF(200, 400), pages[i]);
        }
        painter.end();
        return file;
    }
    QStringList leftovers() const {
        return QDir(root()).entryList({QStringLiteral("powder-invoice-*")}, QDir::Files);
    }
};

TEST_F(PaintInvoiceFiles, aPdfIsReadPageByPageFromItsPathOrFromItsBytes) {
    const QString file = writePdf(QStringLiteral("fv.pdf"),
                                  {QStringLiteral("Interpon RAL 9005 25 kg 38,50"), QString(),
                                   QStringLiteral("Tiger RAL 7016 20 kg 41,20")});
    const QString text = extractPdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("RAL 9005"))) << text.toStdString();
    EXPECT_EQ(parsePaintInvoiceText(text).size(), 2) << text.toStdString();

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const PaintInvoiceText fromBytes =
        readPaintInvoice({QStringLiteral("Faktura.PDF"), QString(), pdf.readAll()}, root());
    EXPECT_EQ(fromBytes.fileName, QStringLiteral("Faktura.PDF"));
    EXPECT_EQ(fromBytes.text, text.trimmed());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(PaintInvoiceFiles, whatIsNotAReadablePdfFailsWithItsReasonAndLeavesNoFile) {
    EXPECT_THROW(
        {
            try {
                (void)readPaintInvoice({QStringLiteral("zdjecie.png"), QString(), "png"}, root());
            } catch (const AppError& e) {
                EXPECT_EQ(e.userMessage(), kPhotoInvoiceMessage);
                throw;
            }
        },
        AppError);
    EXPECT_THROW((void)readPaintInvoice({QStringLiteral("zla.pdf"), QString(), "nie pdf"}, root()),
                 AppError);
    EXPECT_TRUE(leftovers().isEmpty());

    test::FakeFileDialogs dialogs;
    dialogs.answers.push_back(path(QStringLiteral("nie-ma.pdf")));
    dialogs.answers.push_back(std::nullopt);
    const InvoiceReadOutcome missing = test::waitFor(pickPaintInvoiceText(dialogs, root()));
    ASSERT_TRUE(missing.error);
    EXPECT_TRUE(missing.error->startsWith(kInvoiceReadFailedPrefix))
        << missing.error->toStdString();
    EXPECT_EQ(dialogs.titles.front(), QStringLiteral("Wybierz fakturę za farbę"));
    const InvoiceReadOutcome cancelled = test::waitFor(pickPaintInvoiceText(dialogs, root()));
    EXPECT_FALSE(cancelled.invoice);
    EXPECT_FALSE(cancelled.error);
}

core::Powder stockPowder(const char* id, const char* ral, const char* finish, bool primer,
                         double kg = 10, double cost = 30) {
    return test_support::testPowder(id, ral, kg, cost, primer, finish);
}

TEST(PaintInvoiceReviewRows, theReviewShowsTheMatchOfTheSameKind) {
    const core::RecordList<core::Powder> powders{
        stockPowder("nawierzchnia", "RAL 7035", "Gładka matowa", false),
        stockPowder("podklad", "ral 7035", "gładka matowa ", true)};
    const PaintInvoiceText invoice{QStringLiteral("fv.pdf"), QString()};
    const PaintInvoiceReview review = paintInvoiceReviewFor(
        invoice,
        parsePaintInvoiceText(QStringLiteral("Podkład RAL 7035 10 kg 20,00\nFarba RAL 7035 5 kg "
                                             "30,00\nFarba RAL 7035 drobna 5 kg 30,00")),
        true);
    ASSERT_EQ(review.rows.size(), 3);
    EXPECT_EQ(review.rows[0].quantityKg, QStringLiteral("10.000"));
    EXPECT_EQ(review.rows[0].unitPrice, QStringLiteral("20.00"));
    EXPECT_EQ(matchingPowder(review.rows[0], powders)->id, QStringLiteral("podklad"));
    EXPECT_EQ(matchingPowder(review.rows[1], powders)->id, QStringLiteral("nawierzchnia"));
    EXPECT_EQ(reviewMatchText(review.rows[1], powders),
              QStringLiteral("Dopisze do: RAL 7035 • nawierzchnia (Gładka matowa)"));
    EXPECT_EQ(reviewMatchText(review.rows[2], powders),
              QStringLiteral("Nowa farba nawierzchniowa"));

    const PaintInvoiceReview hidden = paintInvoiceReviewFor(
        invoice, parsePaintInvoiceText(QStringLiteral("RAL 7035 10 kg 20,00")), false);
    EXPECT_FALSE(hidden.pricesVisible);
    EXPECT_TRUE(hidden.rows.front().unitPrice.isEmpty());
}

TEST(PaintInvoiceReviewRows, unreadableAndNegativeNumbersAreInputErrors) {
    PaintInvoiceReview review;
    review.pricesVisible = true;
    auto row = [](const char* kg, const char* price, const char* name = "Farba") {
        return PaintInvoiceReviewRow{QString::fromUtf8(name),           QStringLiteral("7016"),
                                     QStringLiteral(" Gładka matowa "), QString::fromUtf8(kg),
                                     QString::fromUtf8(price),          false};
    };
    review.rows = {row("25,000", "31,50"), row("10", ""),    row("0", "5"),    row("5", "5", "  "),
                   row("2O", "5"),         row("5", "3l,5"), row("5", "-2,00")};
    const InvoiceReviewCheck check = checkPaintInvoiceReview(review);
    EXPECT_EQ(check.errors,
              (QStringList{
                  QStringLiteral("Pozycja 5: Nieprawidłowa wartość w polu „Ilość”: 2O"),
                  QStringLiteral("Pozycja 6: Nieprawidłowa wartość w polu „Cena netto/kg”: 3l,5"),
                  QStringLiteral("Pozycja 7: cena nie może być ujemna.")}));
    ASSERT_EQ(check.rows.size(), 2);
    EXPECT_EQ(check.rows[0].ralColor, QStringLiteral("RAL 7016"));
    EXPECT_EQ(check.rows[0].finish, QStringLiteral("Gładka matowa"));
    EXPECT_DOUBLE_EQ(check.rows[0].unitPrice, 31.5);
    EXPECT_DOUBLE_EQ(check.rows[1].unitPrice, 0.0);  // an empty price
}

class OfflineInvoiceImport : public test_support::OfflineStockTest {
protected:
    void SetUp() override {
        OfflineStockTest::SetUp();
        state->change([](core::AppData& d) {
            d.powders = {stockPowder("podklad", "RAL 7035", "Gładka matowa", true, 20, 24)};
        });
    }
    PaintInvoiceReview reviewOf(const char* text) const {
        PaintInvoiceReview r = paintInvoiceReviewFor({QStringLiteral("fv-117.pdf"), {}},
                                                     parsePaintInvoiceText(QString::fromUtf8(text)),
                                                     state->member().canViewPrices);
        r.supplier = QStringLiteral(" Farby Proszkowe ");
        r.invoiceNumber = QStringLiteral("FV/117");
        return r;
    }
};

TEST_F(OfflineInvoiceImport, aRefusedRowStopsTheImportBeforeAnyPowderIsMade) {
    PaintInvoiceReview review =
        reviewOf("Interpon RAL 9005 25 kg 38,50\nTiger RAL 7016 5 kg 41,20");
    review.rows[1].unitPrice = QStringLiteral("-41,20");
    const InvoiceImportResult result = test::waitFor(importPaintInvoiceReview(*state, review));
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Pozycja 2: cena nie może być ujemna.")});
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(state->data().powders.size(), 1);
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

TEST_F(OfflineInvoiceImport, rowsAddToTheirKindAndTwoRowsOfOneNewColourMakeOnePowder) {
    const PaintInvoiceReview review = reviewOf(
        "Podkład RAL 7035 10 kg 30,00\nInterpon RAL 9005 25 kg 38,50\nAlesta RAL 9005 5 kg 32,50\n"
        "Farba RAL 7035 5 kg 20,00");
    const InvoiceImportResult result = test::waitFor(importPaintInvoiceReview(*state, review));
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(result.added, 4);
    EXPECT_EQ(result.message, QStringLiteral("Dodano 4 pozycje do magazynu."));

    const auto& powders = state->data().powders;
    ASSERT_EQ(powders.size(), 3);  // the primer, a new top coat RAL 7035 and a new RAL 9005
    const core::Powder primer = *core::findPowderById(powders, QStringLiteral("podklad"));
    EXPECT_DOUBLE_EQ(primer.quantityKg, 30.0);
    EXPECT_DOUBLE_EQ(primer.unitCost, 26.0);
    for (const core::Powder& p : powders) {
        if (p.id == primer.id) continue;
        EXPECT_FALSE(p.isPrimer);
        EXPECT_DOUBLE_EQ(p.minimumKg, 5.0);
        if (p.ralColor == QStringLiteral("RAL 9005")) {
            EXPECT_EQ(p.name, QStringLiteral("Interpon"));
            EXPECT_DOUBLE_EQ(p.quantityKg, 30.0);
            EXPECT_DOUBLE_EQ(p.unitCost, (25 * 38.5 + 5 * 32.5) / 30);
        } else {
            EXPECT_EQ(p.ralColor, QStringLiteral("RAL 7035"));
            EXPECT_DOUBLE_EQ(p.quantityKg, 5.0);
        }
    }
    // Two new powders and four purchases, queued in the order they were made.
    QStringList types;
    for (const json::object& op : state->data().pendingOperations)
        types << base::toQString(op.at("type").as_string());
    EXPECT_EQ(types, (QStringList{"record_powder_purchase", "upsert", "record_powder_purchase",
                                  "record_powder_purchase", "upsert", "record_powder_purchase"}));
    const json::object& first = state->data().pendingOperations.front().at("payload").as_object();
    EXPECT_EQ(first.at("supplier_name").as_string(), "Farby Proszkowe");
    EXPECT_EQ(first.at("invoice_number").as_string(), "FV/117");
    EXPECT_EQ(first.at("source_filename").as_string(), "fv-117.pdf");
}

TEST_F(OfflineInvoiceImport, withoutThePriceRightNoPriceIsSentAndTheAverageStays) {
    state->change([](core::AppData& d) { d.member.canViewPrices = false; });
    const InvoiceImportResult result =
        test::waitFor(importPaintInvoiceReview(*state, reviewOf("Podkład RAL 7035 10 kg 99,00")));
    EXPECT_EQ(result.added, 1);
    const core::Powder primer = state->data().powders.front();
    EXPECT_DOUBLE_EQ(primer.quantityKg, 30.0);
    EXPECT_DOUBLE_EQ(primer.unitCost, 24.0);
    const json::object& payload = state->data().pendingOperations.front().at("payload").as_object();
    EXPECT_FALSE(payload.contains("purchase_unit_cost"));
}

}  // namespace
}  // namespace korvina::stock
