/*
 * Two dialogs for the service catalogue: a form that makes one service line, and a list that adds,
 * removes and asks to save. The list works on a shared tool object and rebuilds its rows from it
 * after each edit. It does not save by itself but emits a signal, and the code that opened it runs
 * the save and calls refresh again. The tool's busy flag locks the buttons and blocks closing by
 * reject, so whoever changes that flag must refresh the dialog afterwards.
 */
#include "app/invoices/screens/service_catalog_dialogs.h"

#include "app/invoices/invoice_settings.h"
#include "app/invoices/screens/dialog_actions.h"
#include "app/invoices/service_catalog.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::invoices {

// The form supplies the starting values and takes the input back, so it must outlive the dialog.
NewServiceDialog::NewServiceDialog(NewServiceForm& form, QWidget* parent)
    : QDialog(parent), m_form(form) {
    QVBoxLayout* column = ui::beginDialog(this, "newServiceDialog", QStringLiteral("Nowa usługa"));
    setFixedWidth(kNewServiceDialogWidth);
    m_name = new QLineEdit(form.name, this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Nazwa usługi"));
    m_unit = new QLineEdit(form.unit, this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setPlaceholderText(QStringLiteral("Jednostka, np. m², szt., godz."));
    m_price = new QLineEdit(form.price, this);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setPlaceholderText(QStringLiteral("Cena PLN"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The captions are copied from the placeholders, which therefore have to be set before this
    // loop.
    for (QLineEdit* edit : {m_name, m_unit, m_price}) {
        column->addWidget(new QLabel(edit->placeholderText(), this));
        column->addWidget(edit);
    }
    auto* vatRow = new QFormLayout;
    m_vat = new QComboBox(this);
    m_vat->setObjectName(QStringLiteral("vat"));
    // The choices must be added before the current one is set: a list that can't be edited ignores
    // a text it does not contain and would stay on its first entry.
    m_vat->addItems(invoiceSettingsVatChoices());
    m_vat->setCurrentText(form.vat);
    vatRow->addRow(QStringLiteral("VAT"), m_vat);
    column->addLayout(vatRow);
    m_gross = new QCheckBox(QStringLiteral("Cena brutto"), this);
    m_gross->setObjectName(QStringLiteral("gross"));
    m_gross->setChecked(form.gross);
    column->addWidget(m_gross);

    const DialogActions actions = addDialogActions(this, column);
    m_error = actions.error;
    actions.main->setText(QStringLiteral("Dodaj"));
    m_error->setVisible(false);
    connect(actions.cancel, &QPushButton::clicked, this, &NewServiceDialog::reject);
    connect(actions.main, &QPushButton::clicked, this, &NewServiceDialog::add);
}

// The fields are copied to the form as typed and judged there as a whole. If no service comes out,
// the dialog stays open with the form's error and the input untouched, and the next click tries
// again.
void NewServiceDialog::add() {
    m_form.name = m_name->text();
    m_form.unit = m_unit->text();
    m_form.price = m_price->text();
    m_form.vat = m_vat->currentText();
    m_form.gross = m_gross->isChecked();
    m_service = serviceFromForm(m_form);
    // The dialog is accepted only here, so an accepted dialog has a service to hand over.
    if (m_service) {
        accept();
        return;
    }
    m_error->setText(m_form.error.value_or(QString()));
    m_error->setVisible(true);
}

QCoro::Task<std::optional<InvoiceLine>> askForNewService(QWidget* parent) {
    // The dialog holds a reference to this form, and the coroutine frame keeps it alive while the
    // dialog is shown.
    auto form = std::make_shared<NewServiceForm>();
    // The outer optional tells whether the dialog gave a result, the inner one is its service.
    // Both kinds of empty become a plain empty answer: a cancelled dialog gives none, an accepted
    // one gives its line.
    QCoro::Task<std::optional<std::optional<InvoiceLine>>> asking = ui::showModal(
        new NewServiceDialog(*form, parent), [](NewServiceDialog& d) { return d.service(); });
    const std::optional<std::optional<InvoiceLine>> answer = co_await std::move(asking);
    co_return answer ? *answer : std::nullopt;
}

// The tool is shared with the code that opened the dialog. Additions and removals change it at
// once, but they are not stored until a save is requested.
ServiceCatalogDialog::ServiceCatalogDialog(std::shared_ptr<ServiceCatalogTool> tool,
                                           QWidget* parent)
    : QDialog(parent), m_tool(std::move(tool)) {
    QVBoxLayout* column =
        ui::beginDialog(this, "serviceCatalogDialog", QStringLiteral("Katalog usług i cen"));
    auto* intro = new QLabel(
        QStringLiteral("Zapisz własne stawki. W formularzu faktury wybierz „Z katalogu”. Ceny "
                       "pozostają do sprawdzenia."),
        this);
    intro->setWordWrap(true);
    intro->setFixedWidth(kServiceCatalogListWidth);
    column->addWidget(intro);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("services"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedSize(kServiceCatalogListWidth, kServiceCatalogListHeight);
    auto* content = new QWidget(scroll);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item and keeps a short list at the top; refresh relies on it
    // being there.
    m_rows->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll);

    m_add = new QPushButton(QStringLiteral("Dodaj usługę"), this);
    m_add->setObjectName(QStringLiteral("addService"));
    column->addWidget(m_add, 0, Qt::AlignLeft);

    const DialogActions actions = addDialogActions(this, column);
    // The error line is not used in this dialog and stays hidden.
    actions.error->setVisible(false);
    m_cancel = actions.cancel;
    m_save = actions.main;
    m_save->setText(QStringLiteral("Zapisz katalog"));

    connect(m_add, &QPushButton::clicked, this, [this] {
        ui::whenDone(askForNewService(this), this,
                     [this](const std::optional<InvoiceLine>& service) {
                         // A cancelled form leaves the catalogue and the rows as they are.
                         if (!service) return;
                         addCatalogService(*m_tool, *service);
                         refresh();
                     });
    });
    connect(m_cancel, &QPushButton::clicked, this, &ServiceCatalogDialog::reject);
    // Saving does not close the dialog; the receiver of the signal decides that when the save has
    // ended.
    connect(m_save, &QPushButton::clicked, this, &ServiceCatalogDialog::saveRequested);
    refresh();
}

void ServiceCatalogDialog::refresh() {
    // Stops at one item to spare the stretch: three services make four items, of which three are
    // taken.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        // A row's own delete button may be the sender still running: let the loop delete it.
        if (QWidget* row = item->widget()) {
            // Hidden and detached at once, because the real deletion comes later and the new rows
            // reuse the same object names.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        // The layout item is separate from its widget, so deleting it here leaves the row to its
        // own deferred deletion.
        delete item;
    }
    for (qsizetype i = 0; i < m_tool->services.size(); ++i) {
        const InvoiceLine& service = m_tool->services.at(i);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("service%1").arg(i));
        auto* line = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(service.name, row);
        title->setObjectName(QStringLiteral("title"));
        title->setWordWrap(true);
        auto* subtitle = new QLabel(serviceCatalogSubtitle(service), row);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        subtitle->setWordWrap(true);
        ui::setStyleRole(subtitle, "secondary");
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto* remove = new QPushButton(QStringLiteral("Usuń"), row);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setToolTip(QStringLiteral("Usuń z katalogu"));
        remove->setEnabled(!m_tool->busy);
        line->addWidget(remove);
        // The index is valid only until the list changes, so each change must be followed by a
        // refresh. After removing index 1 of three, the former index 2 gets a new row with index
        // 1.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            removeCatalogService(*m_tool, i);
            refresh();
        });
        // Inserts before the stretch: with only the stretch left the first row goes to 0, the next
        // to 1, which keeps the catalogue's order.
        m_rows->insertWidget(m_rows->count() - 1, row);
    }
    m_add->setEnabled(!m_tool->busy);
    m_cancel->setEnabled(!m_tool->busy);
    m_save->setEnabled(!m_tool->busy);
}

// Escape and the window's close button also end up here, so they are ignored during a save just
// like the disabled cancel button. Accept is not blocked, which lets a finished save close the
// dialog.
void ServiceCatalogDialog::reject() {
    if (!m_tool->busy) QDialog::reject();
}

}  // namespace korvina::invoices
