#include "app/knowledge/applicator_dialogs.h"

#include "app/knowledge/knowledge_widgets.h"

#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::knowledge {

namespace {

QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

int pickerColumns(int width) {
    return std::max(1, (width + 12) / (330 + 12));
}

}  // namespace

ApplicatorEditorDialog::ApplicatorEditorDialog(core::AppState& state,
                                               std::optional<core::Applicator> applicator,
                                               QWidget* parent)
    : QDialog(parent), m_model(new ApplicatorEditorModel(state, std::move(applicator), this)) {
    setObjectName(QStringLiteral("applicatorEditor"));
    setWindowTitle(m_model->title());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(m_model->title(), this, "heading"));

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_name = field(this, "applicatorName");
    form->addRow(wrappedLabel(QStringLiteral("Nazwa urządzenia *"), this), m_name);
    m_model_ = field(this, "applicatorModel");
    form->addRow(wrappedLabel(QStringLiteral("Producent i model"), this), m_model_);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("applicatorNotes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(2 * m_notes->fontMetrics().lineSpacing() + 16);
    form->addRow(wrappedLabel(QStringLiteral("Notatki"), this), m_notes);
    layout->addLayout(form);
    QLabel* serviceHeading = boldLabel(QStringLiteral("Kontakt do serwisu"), this);
    layout->addWidget(serviceHeading);
    auto* service = new QFormLayout;
    service->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_serviceName = field(this, "serviceContactName");
    service->addRow(wrappedLabel(QStringLiteral("Nazwa lub imię serwisanta"), this), m_serviceName);
    m_servicePhone = field(this, "serviceContactPhone");
    m_servicePhone->setPlaceholderText(QStringLiteral("np. +48 600 000 000"));
    m_servicePhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    service->addRow(wrappedLabel(QStringLiteral("Numer telefonu serwisanta"), this),
                    m_servicePhone);
    layout->addLayout(service);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ui::setStyleRole(cancel, "text");
    auto* save = new QPushButton(QStringLiteral("Zapisz"), this);
    save->setObjectName(QStringLiteral("saveApplicator"));
    ui::setStyleRole(save, "primary");
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addStretch(1);
    layout->addLayout(buttons);
    m_snack = new ui::SnackBar(this);

    setFields(m_model->initialFields());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &ApplicatorEditorDialog::pressSave);
    connect(m_model, &ApplicatorEditorModel::saved, this, &QDialog::accept);
    connect(m_model, &ApplicatorEditorModel::refused, m_snack,
            [this](const QString& message) { m_snack->showMessage(message, true); });
    resize(430, sizeHint().height());
}

ApplicatorFormFields ApplicatorEditorDialog::fields() const {
    return {m_name->text(), m_model_->text(), m_notes->toPlainText(), m_serviceName->text(),
            m_servicePhone->text()};
}

void ApplicatorEditorDialog::setFields(const ApplicatorFormFields& f) {
    m_name->setText(f.name);
    m_model_->setText(f.model);
    m_notes->setPlainText(f.notes);
    m_serviceName->setText(f.serviceContactName);
    m_servicePhone->setText(f.serviceContactPhone);
}

void ApplicatorEditorDialog::pressSave() {
    m_model->save(fields());
}

ApplicatorPickerDialog::ApplicatorPickerDialog(core::AppState& state, QWidget* parent)
    : QDialog(parent), m_model(new ApplicatorPickerModel(state, this)) {
    setObjectName(QStringLiteral("applicatorPicker"));
    setWindowTitle(QStringLiteral("Wybierz aplikator"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(QStringLiteral("Wybierz aplikator"), this, "heading"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new ResponsiveGrid(pickerColumns, 12);
    for (const PickerTile& tile : m_model->tiles()) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("pickerTile"));
        ui::setStyleRole(card, "card");
        card->setMaximumWidth(330);
        card->setFixedHeight(250);
        auto* column = new QVBoxLayout(card);
        column->addWidget(new PictureBox(tile.entry.imageAsset, 110, card));
        column->addWidget(boldLabel(tile.entry.maker, card));
        column->addWidget(wrappedLabel(tile.entry.model, card));
        column->addStretch(1);
        auto* add =
            new QPushButton(tile.saved ? QStringLiteral("Dodany") : QStringLiteral("Dodaj"), card);
        add->setObjectName(QStringLiteral("addFromCatalogue"));
        add->setEnabled(!tile.saved);
        ui::setStyleRole(add, "primary");
        const ApplicatorCatalogueEntry entry = tile.entry;
        connect(add, &QPushButton::clicked, this, [this, entry] { m_model->add(entry); });
        column->addWidget(add);
        grid->addItem(card);
    }
    scroll->setWidget(grid);
    scroll->setMinimumHeight(200);
    layout->addWidget(scroll, 1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(close, "text");
    layout->addWidget(close, 0, Qt::AlignRight);
    m_snack = new ui::SnackBar(this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_model, &ApplicatorPickerModel::added, this, &QDialog::accept);
    connect(m_model, &ApplicatorPickerModel::refused, m_snack,
            [this](const QString& message) { m_snack->showMessage(message, true); });
    resize(760, 660);
}

ApplicatorEditorDialog* showApplicatorEditor(QWidget* screen, core::AppState& state,
                                             std::optional<core::Applicator> applicator) {
    auto* dialog = new ApplicatorEditorDialog(state, std::move(applicator), screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ApplicatorPickerDialog* showApplicatorPicker(QWidget* screen, core::AppState& state) {
    auto* dialog = new ApplicatorPickerDialog(state, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace korvina::knowledge
