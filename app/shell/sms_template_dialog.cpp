#include "app/shell/sms_template_dialog.h"

#include "app/ui/dialog_frame.h"
#include "app/ui/theme.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

SmsTemplateDialog::SmsTemplateDialog(const QString& currentTemplate, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)) {
    QVBoxLayout* layout =
        ui::beginDialog(this, "smsTemplateDialog", QStringLiteral("Szablon wiadomości SMS"));
    auto* fields = new QLabel(QStringLiteral("Dostępne pola: {klient}, {zlecenie}, {elementy}, "
                                             "{lakiernia}"),
                              this);
    ui::setStyleRole(fields, "secondary");
    fields->setWordWrap(true);
    layout->addWidget(fields);

    // The field is always prefilled, so its name stands above it rather than as a placeholder.
    auto* caption = new QLabel(QStringLiteral("Domyślna treść"), this);
    caption->setObjectName(QStringLiteral("smsTemplateCaption"));
    layout->addWidget(caption);
    m_text->setObjectName(QStringLiteral("smsTemplateText"));
    m_text->setPlaceholderText(QStringLiteral("Domyślna treść"));
    m_text->setAccessibleName(caption->text());
    m_text->setPlainText(currentTemplate);
    caption->setBuddy(m_text);
    // Five to ten lines high.
    const int line = QFontMetrics(m_text->font()).lineSpacing();
    m_text->setMinimumHeight(line * 5 + 24);
    m_text->setMaximumHeight(line * 10 + 24);
    layout->addWidget(m_text);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* save = buttons->addButton(QStringLiteral("Zapisz szablon"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("smsTemplateSave"));
    ui::setStyleRole(save, "primary");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // At most 620 wide: a narrow screen gets a narrower dialog.
    setMaximumWidth(620);
    resize(620, sizeHint().height());
}

QString SmsTemplateDialog::text() const {
    return m_text->toPlainText();
}

}  // namespace korvina::shell
