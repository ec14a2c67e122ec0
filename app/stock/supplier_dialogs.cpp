#include "app/stock/supplier_dialogs.h"

#include "app/stock/powder_makers.h"
#include "app/stock/stock_widgets.h"

#include "app/core/app_state.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/paint_maker_logo_badge.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::stock {

namespace {

// The badge drawn into an icon for the drop-down's entries.
QIcon badgeIcon(const QString& id, int size) {
    ui::PaintMakerLogoBadge badge(paintMakerLogoOf(id), size);
    badge.resize(size, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    badge.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return QIcon(pixmap);
}

}  // namespace

PaintSupplierEditorDialog::PaintSupplierEditorDialog(PaintSupplierEditor editor, QWidget* parent)
    : QDialog(parent), m_editor(std::move(editor)) {
    QVBoxLayout* outer = beginStockDialog(this, "paintSupplierEditor", m_editor.title(), 520);
    QVBoxLayout* col = addScrollColumn(outer);
    QWidget* host = col->parentWidget();

    m_nip = stockLineEdit(QString(), "supplierNip", host);
    addLabelled(col, QStringLiteral("NIP dostawcy"), m_nip);
    col->addWidget(ui::plainLabel(QStringLiteral("Pole opcjonalne"), host, "secondary"));
    m_lookup = new QPushButton(host);
    m_lookup->setObjectName(QStringLiteral("supplierLookup"));
    col->addWidget(m_lookup);
    m_info = ui::plainLabel(QString(), host, "notice");
    m_info->setObjectName(QStringLiteral("supplierInfo"));
    col->addWidget(m_info);

    m_logo = new QComboBox(host);
    m_logo->setObjectName(QStringLiteral("supplierLogo"));
    m_logo->setIconSize(QSize(42, 42));
    for (const SupplierLogoChoice& choice : paintSupplierLogoChoices())
        m_logo->addItem(badgeIcon(choice.id, 42), choice.label, choice.id);
    addLabelled(col, QStringLiteral("Logo marki farby"), m_logo);
    col->addWidget(
        ui::plainLabel(QStringLiteral("Wybierz markę lub pozostaw bez logo."), host, "secondary"));

    m_name = stockLineEdit(QString(), "supplierName", host);
    addLabelled(col, QStringLiteral("Nazwa firmy *"), m_name);
    m_address = stockTextArea(QString(), "supplierAddress", 2, host);
    addLabelled(col, QStringLiteral("Adres firmy"), m_address);
    m_contact = stockLineEdit(QString(), "supplierContact", host);
    addLabelled(col, QStringLiteral("Osoba kontaktowa"), m_contact);
    m_phone = stockLineEdit(QString(), "supplierPhone", host);
    addLabelled(col, QStringLiteral("Numer telefonu *"), m_phone);
    m_email = stockLineEdit(QString(), "supplierEmail", host);
    addLabelled(col, QStringLiteral("E-mail"), m_email);
    m_notes = stockTextArea(QString(), "supplierNotes", 3, host);
    addLabelled(col, QStringLiteral("Notatki"), m_notes);
    col->addStretch(1);

    m_save = addDialogButtons(this, outer, QStringLiteral("Zapisz"), "save");
    connect(m_save, &QPushButton::clicked, this, [this] {
        pullFields();
        if (m_editor.confirm()) {
            pushFields();
            accept();
        } else {
            redrawState();
        }
    });
    connect(m_lookup, &QPushButton::clicked, this, [this] {
        pullFields();
        Q_EMIT lookupRequested();
    });
    pushFields();
    ui::keepEnterFromButtons(*this);
}

void PaintSupplierEditorDialog::pushFields() {
    m_nip->setText(m_editor.nip);
    m_name->setText(m_editor.name);
    m_address->setPlainText(m_editor.address);
    m_contact->setText(m_editor.contactPerson);
    m_phone->setText(m_editor.phone);
    m_email->setText(m_editor.email);
    m_notes->setPlainText(m_editor.notes);
    m_logo->setCurrentIndex(std::max(0, m_logo->findData(m_editor.logoId)));
    redrawState();
}

void PaintSupplierEditorDialog::pullFields() {
    m_editor.nip = m_nip->text();
    m_editor.name = m_name->text();
    m_editor.address = m_address->toPlainText();
    m_editor.contactPerson = m_contact->text();
    m_editor.phone = m_phone->text();
    m_editor.email = m_email->text();
    m_editor.notes = m_notes->toPlainText();
    m_editor.logoId = m_logo->currentData().toString();
}

void PaintSupplierEditorDialog::redrawState() {
    const bool busy = m_editor.lookupInProgress;
    m_nip->setEnabled(!busy);
    m_lookup->setEnabled(!busy);
    m_lookup->setText(busy ? QStringLiteral("Pobieranie danych…")
                           : QStringLiteral("Pobierz dane po NIP"));
    m_save->setEnabled(!busy);
    m_info->setText(m_editor.infoMessage.value_or(QString()));
    m_info->setVisible(m_editor.infoMessage.has_value());
}

PaintSuppliersDialog::PaintSuppliersDialog(core::AppState& state, bool canManage, QWidget* parent)
    : QDialog(parent), m_state(state), m_canManage(canManage) {
    QVBoxLayout* outer =
        beginStockDialog(this, "paintSuppliersDialog", QStringLiteral("Dostawcy farb"), 560);
    m_rows = addScrollColumn(outer);
    QHBoxLayout* buttons = addCloseRow(this, outer);
    if (m_canManage) {
        auto* add = new QPushButton(QStringLiteral("+ Dodaj dostawcę"), this);
        add->setObjectName(QStringLiteral("addSupplier"));
        ui::setStyleRole(add, "primary");
        connect(add, &QPushButton::clicked, this, &PaintSuppliersDialog::addRequested);
        buttons->addWidget(add);
    }
    connect(&m_state, &core::AppState::changed, this, &PaintSuppliersDialog::rebuild);
    rebuild();
    ui::keepEnterFromButtons(*this);
}

void PaintSuppliersDialog::rebuild() {
    clearLayout(m_rows);
    QWidget* host = m_rows->parentWidget();
    const core::RecordList<core::PaintSupplier>& suppliers = m_state.data().paintSuppliers;
    if (suppliers.isEmpty()) {
        auto* none =
            ui::plainLabel(QStringLiteral("Nie dodano jeszcze dostawcy farb."), host, "secondary");
        none->setObjectName(QStringLiteral("noPaintSuppliers"));
        m_rows->addWidget(none);
    }
    for (const core::PaintSupplier& s : suppliers) {
        auto* row = new QFrame(host);
        row->setObjectName(QStringLiteral("paintSupplierRow"));
        auto* line = new QHBoxLayout(row);
        line->addWidget(new ui::PaintMakerLogoBadge(paintMakerLogoOf(s.logoId), 48, row), 0,
                        Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* name = ui::plainLabel(s.name, row);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(name);
        const QString details = paintSupplierDetailsLine(s);
        if (!details.isEmpty()) texts->addWidget(ui::plainLabel(details, row, "secondary"));
        line->addLayout(texts, 1);
        if (m_canManage) {
            auto* options = new QToolButton(row);
            options->setObjectName(QStringLiteral("supplierOptions"));
            options->setText(QStringLiteral("⋮"));
            options->setAccessibleName(QStringLiteral("Opcje dostawcy"));
            options->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(options);
            QAction* edit = menu->addAction(QStringLiteral("Edytuj"));
            edit->setData(QStringLiteral("edit"));
            QAction* remove = menu->addAction(QStringLiteral("Usuń"));
            remove->setData(QStringLiteral("delete"));
            connect(edit, &QAction::triggered, this, [this, s] { Q_EMIT editRequested(s); });
            connect(remove, &QAction::triggered, this, [this, s] { Q_EMIT deleteRequested(s); });
            options->setMenu(menu);
            line->addWidget(options, 0, Qt::AlignTop);
        }
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
}

WorkshopSupplierEditorDialog::WorkshopSupplierEditorDialog(
    std::optional<core::WorkshopSupplier> supplier, QWidget* parent)
    : QDialog(parent), m_edited(std::move(supplier)) {
    const WorkshopSupplierForm form = workshopSupplierFormFor(m_edited);
    QVBoxLayout* outer = beginStockDialog(
        this, "workshopSupplierEditor",
        m_edited ? QStringLiteral("Edytuj dostawcę") : QStringLiteral("Nowy dostawca"), 560);
    QVBoxLayout* col = addScrollColumn(outer);
    QWidget* host = col->parentWidget();
    m_name = stockLineEdit(form.name, "workshopName", host);
    addLabelled(col, QStringLiteral("Nazwa firmy *"), m_name);
    m_nameError = ui::plainLabel(QString(), host, "error");
    m_nameError->setObjectName(QStringLiteral("workshopNameError"));
    m_nameError->hide();
    col->addWidget(m_nameError);
    m_category = new QComboBox(host);
    m_category->setObjectName(QStringLiteral("workshopCategory"));
    const QStringList categories = workshopSupplierCategories().mid(1);
    m_category->addItems(categories);
    m_category->setCurrentIndex(categories.indexOf(form.category));
    addLabelled(col, QStringLiteral("Kategoria"), m_category);
    m_contact = stockLineEdit(form.contactPerson, "workshopContact", host);
    addLabelled(col, QStringLiteral("Osoba kontaktowa"), m_contact);
    m_phone = stockLineEdit(form.phone, "workshopPhone", host);
    addLabelled(col, QStringLiteral("Telefon"), m_phone);
    m_email = stockLineEdit(form.email, "workshopEmail", host);
    addLabelled(col, QStringLiteral("E-mail"), m_email);
    m_website = stockLineEdit(form.website, "workshopWebsite", host);
    addLabelled(col, QStringLiteral("Strona internetowa"), m_website);
    m_taxId = stockLineEdit(form.taxId, "workshopTaxId", host);
    addLabelled(col, QStringLiteral("NIP"), m_taxId);
    m_address = stockLineEdit(form.address, "workshopAddress", host);
    addLabelled(col, QStringLiteral("Adres"), m_address);
    m_notes = stockTextArea(form.notes, "workshopNotes", 3, host);
    addLabelled(col, QStringLiteral("Asortyment i notatki"), m_notes);
    m_preferred = new QCheckBox(QStringLiteral("Preferowany dostawca"), host);
    m_preferred->setObjectName(QStringLiteral("workshopPreferred"));
    m_preferred->setChecked(form.preferred);
    col->addWidget(m_preferred);
    col->addStretch(1);
    QPushButton* save = addDialogButtons(this, outer, QStringLiteral("Zapisz"), "save");
    connect(save, &QPushButton::clicked, this, &WorkshopSupplierEditorDialog::confirm);
    ui::keepEnterFromButtons(*this);
}

WorkshopSupplierForm WorkshopSupplierEditorDialog::form() const {
    WorkshopSupplierForm f;
    f.name = m_name->text();
    // No choice made: "Inne" (workshopSupplierFromForm).
    f.category = m_category->currentIndex() >= 0 ? m_category->currentText() : QString();
    f.contactPerson = m_contact->text();
    f.phone = m_phone->text();
    f.email = m_email->text();
    f.website = m_website->text();
    f.taxId = m_taxId->text();
    f.address = m_address->text();
    f.notes = m_notes->toPlainText();
    f.preferred = m_preferred->isChecked();
    return f;
}

void WorkshopSupplierEditorDialog::confirm() {
    const std::optional<QString> error = workshopSupplierFormError(form());
    m_nameError->setText(error.value_or(QString()));
    m_nameError->setVisible(error.has_value());
    if (!error) accept();
}

}  // namespace korvina::stock
