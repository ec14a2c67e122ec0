/*
 * Puts a support request form on screen as a dialog and reports whether the request was sent.
 * Edits go from the widgets to the form object, and the form's changed signal brings kind, photo,
 * contact, error and sending state back through redraw. The subject and message texts flow one way
 * after construction: redraw does not write them into their fields. Pressing send runs the form's
 * coroutine, and the dialog accepts itself when that yields true, which is what
 * showSupportRequestDialog waits for.
 */
#include "app/services/support_dialog.h"

#include "app/platform/safe_launch.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace korvina::services {

SupportRequestDialog::SupportRequestDialog(SupportRequestForm* form, QWidget* parent)
    : QDialog(parent), m_form(form) {
    // showSupportRequestDialog creates the form without a parent, so this is what ties its life to
    // the dialog. The form's coroutines watch for its deletion with a QPointer.
    m_form->setParent(this);
    QVBoxLayout* outer = ui::beginDialog(this, "supportRequestDialog",
                                         ui::glyph::support + QStringLiteral(" Pomoc i kontakt"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 600, 12);
    QWidget* body = column->parentWidget();

    column->addWidget(
        ui::plainLabel(QStringLiteral("Napisz o problemie, zadaj pytanie lub prześlij "
                                      "sugestię. Odpowiedź otrzymasz na adres "
                                      "przypisany do konta."),
                       body));

    auto* kinds = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const std::pair<SupportRequestKind, QString> choices[] = {
        {SupportRequestKind::Problem, QStringLiteral("Problem")},
        {SupportRequestKind::Question, QStringLiteral("Pytanie")},
        {SupportRequestKind::Suggestion, QStringLiteral("Sugestia")}};
    // The order here must match the kinds array in redraw, since both index m_kinds.
    for (int i = 0; i < 3; ++i) {
        m_kinds[i] = new QRadioButton(choices[i].second, body);
        group->addButton(m_kinds[i], i);
        kinds->addWidget(m_kinds[i]);
        // Copied so the lambda holds its own value; choices is gone once the constructor returns.
        const SupportRequestKind kind = choices[i].first;
        // Choosing another kind toggles two buttons, the old one off and the new one on; only the
        // one turned on may set the kind.
        connect(m_kinds[i], &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on) m_form->setKind(kind);
        });
    }
    kinds->addStretch(1);
    column->addLayout(kinds);

    column->addWidget(ui::plainLabel(QStringLiteral("Temat"), body));
    // The prefilled text is set before textChanged is connected, so it is not sent back to the
    // form.
    m_subject = new QLineEdit(m_form->subjectText(), body);
    m_subject->setAccessibleName(QStringLiteral("Temat"));
    column->addWidget(m_subject);
    connect(m_subject, &QLineEdit::textChanged, m_form, &SupportRequestForm::setSubjectText);

    column->addWidget(ui::plainLabel(QStringLiteral("Opisz sprawę"), body));
    m_message = new QPlainTextEdit(m_form->messageText(), body);
    m_message->setAccessibleName(QStringLiteral("Opisz sprawę"));
    const int line = QFontMetrics(m_message->font()).lineSpacing();
    // Room for 5 to 10 lines plus 16 pixels: a line spacing of 18 gives a height between 106 and
    // 196.
    m_message->setMinimumHeight(line * 5 + 16);
    m_message->setMaximumHeight(line * 10 + 16);
    column->addWidget(m_message);
    // Unlike the QLineEdit signal, this textChanged carries no text, so the lambda reads the whole
    // document.
    connect(m_message, &QPlainTextEdit::textChanged, this,
            [this] { m_form->setMessageText(m_message->toPlainText()); });

    auto* photoRow = new QHBoxLayout;
    m_photo = new QPushButton(body);
    ui::setStyleRole(m_photo, "secondary");
    m_removePhoto = new QPushButton(QStringLiteral("Usuń zdjęcie"), body);
    m_removePhoto->setFlat(true);
    photoRow->addWidget(m_photo);
    photoRow->addWidget(m_removePhoto);
    photoRow->addStretch(1);
    column->addLayout(photoRow);
    // pickPhoto is a coroutine, so the click does not wait for it; its outcome arrives through
    // changed.
    connect(m_photo, &QPushButton::clicked, this,
            [this] { launchDetached(m_form->pickPhoto(), QStringLiteral("Support photo: ")); });
    connect(m_removePhoto, &QPushButton::clicked, m_form, &SupportRequestForm::removePhoto);

    m_contact = ui::plainLabel(QString(), body);
    column->addWidget(m_contact);
    m_error = ui::plainLabel(QString(), body);
    ui::setStyleRole(m_error, "error");
    column->addWidget(m_error);
    column->addStretch(1);

    // Added to the outer layout rather than the scrolling column, so the buttons do not scroll
    // away with the fields.
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ui::setStyleRole(cancel, "secondary");
    m_send = new QPushButton(QStringLiteral("Wyślij"), this);
    ui::setStyleRole(m_send, "primary");
    actions->addWidget(cancel);
    actions->addWidget(m_send);
    outer->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &SupportRequestDialog::send);
    ui::keepEnterFromButtons(*this);

    connect(m_form, &SupportRequestForm::changed, this, &SupportRequestDialog::redraw);
    // The form emits nothing when constructed, so this first call selects the kind and fills the
    // photo, contact and error widgets.
    redraw();
}

// Runs on every changed signal, so it may only set values that can be set repeatedly. Writing the
// subject or message here would move the cursor while the user types.
void SupportRequestDialog::redraw() {
    const SupportRequestKind kinds[] = {SupportRequestKind::Problem, SupportRequestKind::Question,
                                        SupportRequestKind::Suggestion};
    // With kind Question the three buttons get false, true, false. The toggled signal this may
    // raise calls setKind with the kind already held, which returns without another changed.
    for (int i = 0; i < 3; ++i) m_kinds[i]->setChecked(m_form->kind() == kinds[i]);
    m_photo->setText(m_form->photoButtonText());
    m_removePhoto->setVisible(m_form->photo().has_value());
    m_contact->setText(m_form->contactLine());
    m_error->setText(m_form->error());
    m_error->setVisible(!m_form->error().isEmpty());
    // One request per press: a second press while it goes out would send it twice.
    m_send->setEnabled(!m_form->isSending());
}

// The form guards against a second send and keeps the error text. On false the dialog stays open
// with the entered text, and redraw has already shown the error.
void SupportRequestDialog::send() {
    ui::whenDone(m_form->send(), this, [this](bool sent) {
        if (sent) accept();
    });
}

QCoro::Task<bool> showSupportRequestDialog(QWidget* parent, core::AppState& state,
                                           PhotoPicker pickPhoto, QString subject,
                                           QString message) {
    auto* form =
        new SupportRequestForm(state, std::move(pickPhoto), std::move(subject), std::move(message));
    auto* dialog = new SupportRequestDialog(form, parent);
    QCoro::Task<std::optional<bool>> shown =
        ui::showModal(dialog, [](SupportRequestDialog&) { return true; });
    // An empty result counts as not sent; the lambda above can only supply true.
    const std::optional<bool> sent = co_await std::move(shown);
    co_return sent.value_or(false);
}

}  // namespace korvina::services
