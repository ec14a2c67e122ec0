// The invoice editor dialog against the local backend, headless: a VAT invoice typed in
// through its three steps and issued comes back numbered and lands in the registry.
#include "app/invoices/screens/invoice_editor_dialog.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_registry.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

template <typename W>
W* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<InvoiceEditorDialog*>(top) || !top->isVisible()) continue;
        for (W* w : top->findChildren<W*>(name))
            if (w->isVisibleTo(top)) return w;
    }
    return nullptr;
}

void type(const QString& field, const QString& text) {
    QLineEdit* edit = shown<QLineEdit>(field);
    ASSERT_TRUE(edit) << field.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void press(const QString& name) {
    QAbstractButton* button = shown<QAbstractButton>(name);
    ASSERT_TRUE(button) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

class InvoiceEditorWidget : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        client = test::signedInClient(backend, owner, network, clock);
        registry = std::make_unique<InvoiceRegistry>(invoiceRegistryPath(dir.path(), company),
                                                     company, client, clock);
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
    std::unique_ptr<InvoiceRegistry> registry;
};

TEST_F(InvoiceEditorWidget, aVatInvoiceIssuedThroughTheEditorIsNumberedInTheRegistry) {
    InvoiceEditorInputs in;
    in.clock = &clock;
    in.registry = registry.get();
    in.app.company.companyId = company;
    in.app.company.companyName = QStringLiteral("Lakiernia Korvina");
    in.draft.settings = json::object{{"sellerAddress", "ul. Polna 1, Warszawa"},
                                     {"sellerNip", "1234563218"},
                                     {"account", "PL61109010140000071219812874"}};
    QCoro::Task<std::optional<InvoiceDocument>> editing =
        showInvoiceEditorDialog(nullptr, std::move(in));
    QApplication::processEvents();

    type(QStringLiteral("buyerName"), QStringLiteral("Stal-Bud"));
    type(QStringLiteral("buyerAddress"), QStringLiteral("ul. Dluga 5, Krakow"));
    type(QStringLiteral("buyerNip"), QStringLiteral("5260250274"));
    press(QStringLiteral("editorPrimary"));
    ASSERT_TRUE(shown<QLineEdit>(QStringLiteral("row0Price")));  // "Pozycje i płatność"

    type(QStringLiteral("row0Quantity"), QStringLiteral("2"));
    type(QStringLiteral("row0Price"), QStringLiteral("150,50"));
    press(QStringLiteral("editorPrimary"));
    ASSERT_TRUE(shown<QCheckBox>(QStringLiteral("confirmIssue")));  // "Podgląd"
    EXPECT_FALSE(shown<QPushButton>(QStringLiteral("editorPrimary"))->isEnabled());

    press(QStringLiteral("confirmIssue"));
    QPushButton* issue = shown<QPushButton>(QStringLiteral("editorPrimary"));
    EXPECT_EQ(issue->text(), QStringLiteral("Wystaw fakturę"));
    press(QStringLiteral("editorPrimary"));
    const std::optional<InvoiceDocument> stored = test::waitFor(std::move(editing));

    const QString number = QStringLiteral("FV/0001/%1").arg(clock.now().date().year());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->number, number);
    EXPECT_EQ(stored->state, QStringLiteral("issued"));
    const QList<InvoiceDocument> documents = loadInvoiceRegistryDocuments(*registry);
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first().number, number);
    EXPECT_EQ(documents.first().buyer.at("nip"), json::value("5260250274"));
    EXPECT_EQ(documents.first().lines.first().price, 15050);
    EXPECT_EQ(backend.sql(QStringLiteral("select number from sales_invoices where id = $1::uuid"),
                          {stored->id}),
              number);
}

}  // namespace
}  // namespace korvina::invoices
