/*
 * Asks the user to confirm a test XML export of one invoice and then runs the export. The dialog
 * keeps a Fa3ExportForm that decides what is shown: either a list of issues or a scope tick that
 * feeds back into the form. The export button follows the form's canExport(), and accepting the
 * dialog hands the form's confirmation to askFa3Export(). exportInvoiceTestXml() joins the two
 * halves, waiting for the answer before it touches the commands.
 */
#include "app/invoices/screens/fa3_export_dialog.h"

#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

Fa3ExportDialog::Fa3ExportDialog(Fa3ExportForm form, QWidget* parent)
    : QDialog(parent), m_form(std::move(form)) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "fa3ExportDialog", QStringLiteral("KSeF · przygotowanie testowe"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 520, 8);
    QWidget* body = column->parentWidget();
    column->addWidget(ui::plainLabel(
        QStringLiteral("Eksport XML FA(3) do sprawdzenia. Dokument nie jest wysyłany do KSeF i "
                       "nie otrzymuje numeru KSeF ani UPO."),
        body));
    column->addSpacing(16);
    // The branch is chosen once, at construction. With issues no tick box is created, so m_scope
    // stays null and callers of scopeBox() must expect that.
    if (!m_form.offersConfirmation()) {
        for (const QString& issue : m_form.issues()) {
            auto* row = new QHBoxLayout;
            auto* icon = new QLabel(QStringLiteral("ℹ"), body);
            icon->setAlignment(Qt::AlignTop);
            row->addWidget(icon);
            row->addWidget(ui::plainLabel(issue, body), 1);
            column->addLayout(row);
        }
    } else {
        m_scope = new QCheckBox(QStringLiteral("Sprawdziłem zakres transakcji"), body);
        column->addWidget(m_scope);
        column->addWidget(ui::plainLabel(
            QStringLiteral("Zwykła transakcja krajowa VAT 23/8/5. Oznaczenie MPP i odbiorca są "
                           "pobierane z dokumentu. Bez metody kasowej, samofakturowania, "
                           "odwrotnego obciążenia, marży, JST, grup VAT i nowych środków "
                           "transportu. Ten eksport nie potwierdza nadania numerów KSeF "
                           "dokumentom powiązanym."),
            body));
        // The form must take the new tick before redraw(), which reads canExport() from it.
        connect(m_scope, &QCheckBox::toggled, this, [this](bool on) {
            m_form.setConfirmed(on);
            redraw();
        });
    }
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(close, "secondary");
    m_export = new QPushButton(QStringLiteral("Eksportuj testowy XML"), this);
    ui::setStyleRole(m_export, "primary");
    actions->addWidget(close);
    actions->addWidget(m_export);
    outer->addLayout(actions);
    ui::keepEnterFromButtons(*this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The form is asked again at the click, so accept() depends on its state at that moment and
    // not only on the button being enabled.
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_form.canExport()) accept();
    });
    redraw();
}

void Fa3ExportDialog::redraw() {
    m_export->setEnabled(m_form.canExport());
}

QCoro::Task<std::optional<bool>> askFa3Export(QWidget* screen, InvoiceDocument document) {
    QCoro::Task<std::optional<bool>> shown =
        ui::showModal(new Fa3ExportDialog(Fa3ExportForm(document), screen),
                      [](Fa3ExportDialog& d) { return d.form().confirmed(); });
    co_return co_await std::move(shown);
}

QCoro::Task<void> exportInvoiceTestXml(QWidget* screen, InvoiceOutputCommands* commands,
                                       InvoiceDocument document) {
    // The wait lasts as long as the dialog is open, and the screen or the commands may be
    // destroyed in that time. The QPointers turn null then, where the raw pointers would dangle.
    const QPointer<QWidget> shownScreen(screen);
    const QPointer<InvoiceOutputCommands> guard(commands);
    QCoro::Task<std::optional<bool>> asking = askFa3Export(screen, document);
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!confirmed || !*confirmed || !shownScreen || !guard) co_return;
    // The document is moved only here, because askFa3Export() above needed its own copy.
    QCoro::Task<void> exporting = guard->exportTestXml(std::move(document), *confirmed);
    co_await std::move(exporting);
}

}  // namespace korvina::invoices
