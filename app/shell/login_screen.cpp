#include "app/shell/login_screen.h"

#include "app/shell/access_screens.h"
#include "app/shell/brand_header.h"
#include "app/shell/filter_validator.h"
#include "app/shell/legal_documents.h"
#include "app/shell/login_view_model.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

QLabel* centredLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A check-box with a grey subtitle under its text.
QWidget* checkRow(QCheckBox* box, const QString& subtitle, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    auto* sub = new QLabel(subtitle, row);
    ui::setStyleRole(sub, "secondary");
    sub->setContentsMargins(30, 0, 0, 0);
    sub->setWordWrap(true);
    layout->addWidget(sub);
    return row;
}

// A consent row: check-box, prefix text, a link to the document and " *".
QWidget* consentRow(QCheckBox* box, const QString& prefix, const QString& link,
                    const LegalDocument& document, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    box->setText(prefix);
    auto* anchor = new QLabel(
        QStringLiteral("<a href='doc' style='color:#1656E8'>%1</a> *").arg(link.toHtmlEscaped()),
        row);
    anchor->setObjectName(box->objectName() + QStringLiteral("Link"));
    anchor->setTextFormat(Qt::RichText);
    anchor->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link works whatever the busy state: only the box is disabled.
    QObject::connect(anchor, &QLabel::linkActivated, row,
                     [row, &document] { showLegalDocument(row->window(), document); });
    layout->addWidget(box);
    layout->addWidget(anchor);
    layout->addStretch(1);
    return row;
}

}  // namespace

LoginScreen::LoginScreen(ShellState& state, AccountActions& actions, QWidget* parent)
    : QWidget(parent), m_vm(new LoginViewModel(state, actions, this)) {
    setObjectName(QStringLiteral("loginScreen"));
    auto* card = addCentredCard(this, 500);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(12);

    // Brand: the mark beside the product name.
    auto* brand = new QHBoxLayout;
    brand->addStretch(1);
    brand->addWidget(new BrandHeader(64, card));
    auto* wordmark = new QLabel(QStringLiteral("Korvina"), card);
    wordmark->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 800;"));
    brand->addWidget(wordmark);
    brand->addStretch(1);
    layout->addLayout(brand);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(6);
    m_employeeSegment = new QPushButton(QStringLiteral("Pracownik"), card);
    m_ownerSegment = new QPushButton(QStringLiteral("Właściciel"), card);
    m_employeeSegment->setObjectName(QStringLiteral("employeeSegment"));
    m_ownerSegment->setObjectName(QStringLiteral("ownerSegment"));
    auto* group = new QButtonGroup(this);
    for (auto* s : {m_employeeSegment, m_ownerSegment}) {
        s->setCheckable(true);
        ui::setStyleRole(s, "segment");
        group->addButton(s);
        segments->addWidget(s);
    }
    layout->addLayout(segments);
    connect(m_employeeSegment, &QPushButton::clicked, this, [this] { m_vm->setOwnerMode(false); });
    connect(m_ownerSegment, &QPushButton::clicked, this, [this] { m_vm->setOwnerMode(true); });

    m_title = centredLabel(card);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    m_explanation = centredLabel(card);
    ui::setStyleRole(m_explanation, "secondary");
    layout->addWidget(m_title);
    layout->addWidget(m_explanation);

    m_code = new QLineEdit(card);
    m_code->setObjectName(QStringLiteral("employeeCode"));
    m_code->setPlaceholderText(QStringLiteral("10 znaków otrzymanych od właściciela"));
    m_code->setValidator(new FilterValidator(filterEmployeeCodeInput, m_code));
    m_code->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    m_name = new QLineEdit(card);
    m_name->setObjectName(QStringLiteral("fullName"));
    m_name->setValidator(new FilterValidator(capitaliseWords, m_name));
    m_pin = new QLineEdit(card);
    m_pin->setObjectName(QStringLiteral("pin"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setValidator(new FilterValidator(filterPinInput, m_pin));
    m_pin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData |
                               Qt::ImhNoAutoUppercase);
    m_email = new QLineEdit(m_vm->email(), card);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Minimum 8 znaków"));
    m_password->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    m_codeRow = fieldRow(QStringLiteral("Kod pracownika"), m_code, ui::glyph::key);
    m_nameRow = fieldRow(QStringLiteral("Imię i nazwisko"), m_name, ui::glyph::person);
    m_pinRow = fieldRow(QStringLiteral("PIN"), m_pin, QString());
    m_pinLabel = m_pinRow->findChild<QLabel*>();
    m_emailRow = fieldRow(QStringLiteral("E-mail"), m_email, QString());
    m_passwordRow = fieldRow(QStringLiteral("Hasło"), m_password, QString());
    for (auto* row : {m_codeRow, m_nameRow, m_pinRow, m_emailRow, m_passwordRow})
        layout->addWidget(row);
    connect(m_code, &QLineEdit::textChanged, m_vm, &LoginViewModel::setEmployeeCode);
    connect(m_name, &QLineEdit::textChanged, m_vm, &LoginViewModel::setFullName);
    connect(m_pin, &QLineEdit::textChanged, m_vm, &LoginViewModel::setPin);
    connect(m_email, &QLineEdit::textChanged, m_vm, &LoginViewModel::setEmail);
    connect(m_password, &QLineEdit::textChanged, m_vm, &LoginViewModel::setPassword);

    m_remember = new QCheckBox(QStringLiteral("Zapamiętaj mnie"), card);
    m_remember->setObjectName(QStringLiteral("rememberLogin"));
    m_rememberRow = checkRow(
        m_remember, QStringLiteral("Następnym razem aplikacja zaloguje Cię automatycznie."), card);
    layout->addWidget(m_rememberRow);
    connect(m_remember, &QCheckBox::toggled, m_vm, &LoginViewModel::setRememberLogin);

    m_consentRows = new QWidget(card);
    auto* consents = new QVBoxLayout(m_consentRows);
    consents->setContentsMargins(0, 0, 0, 0);
    m_acceptTerms = new QCheckBox(card);
    m_acceptTerms->setObjectName(QStringLiteral("acceptTerms"));
    m_acceptPrivacy = new QCheckBox(card);
    m_acceptPrivacy->setObjectName(QStringLiteral("acceptPrivacy"));
    consents->addWidget(consentRow(m_acceptTerms, QStringLiteral("Akceptuję "),
                                   QStringLiteral("Regulamin"), termsOfUse(), m_consentRows));
    consents->addWidget(consentRow(m_acceptPrivacy, QStringLiteral("Zapoznałem/am się z "),
                                   QStringLiteral("Polityką prywatności"), privacyPolicy(),
                                   m_consentRows));
    layout->addWidget(m_consentRows);
    connect(m_acceptTerms, &QCheckBox::toggled, m_vm, &LoginViewModel::setAcceptTerms);
    connect(m_acceptPrivacy, &QCheckBox::toggled, m_vm, &LoginViewModel::setAcceptPrivacy);

    m_productUpdates =
        new QCheckBox(QStringLiteral("Chcę otrzymywać informacje o nowych funkcjach"), card);
    m_productUpdates->setObjectName(QStringLiteral("productUpdates"));
    m_updatesRow = checkRow(m_productUpdates, QStringLiteral("Zgoda dobrowolna"), card);
    layout->addWidget(m_updatesRow);
    connect(m_productUpdates, &QCheckBox::toggled, m_vm, &LoginViewModel::setProductUpdates);

    m_error = centredLabel(card);
    m_error->setObjectName(QStringLiteral("loginError"));
    ui::setStyleRole(m_error, "error");
    m_notice = centredLabel(card);
    m_notice->setObjectName(QStringLiteral("loginNotice"));
    ui::setStyleRole(m_notice, "notice");
    layout->addWidget(m_error);
    layout->addWidget(m_notice);

    m_primary = new QPushButton(card);
    m_primary->setObjectName(QStringLiteral("loginPrimary"));
    ui::setStyleRole(m_primary, "primary");
    m_toggle = new QPushButton(card);
    m_toggle->setObjectName(QStringLiteral("loginToggle"));
    ui::setStyleRole(m_toggle, "text");
    layout->addWidget(m_primary);
    layout->addWidget(m_toggle);
    connect(m_primary, &QPushButton::clicked, m_vm, &LoginViewModel::submit);
    connect(m_toggle, &QPushButton::clicked, m_vm, &LoginViewModel::toggleSubMode);
    for (auto* edit : {m_code, m_pin, m_email, m_password})
        connect(edit, &QLineEdit::returnPressed, m_primary, &QPushButton::click);

    connect(m_vm, &LoginViewModel::changed, this, &LoginScreen::refresh);
    refresh();
}

QWidget* LoginScreen::fieldRow(const QString& label, QLineEdit* edit, const QString& icon) {
    auto* row = new QWidget(edit->parentWidget());
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(icon.isEmpty() ? label : icon + QStringLiteral("  ") + label, row);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(44);
    return row;
}

void LoginScreen::refresh() {
    const bool enabled = m_vm->controlsEnabled();
    m_employeeSegment->setChecked(!m_vm->ownerMode());
    m_ownerSegment->setChecked(m_vm->ownerMode());
    m_employeeSegment->setEnabled(enabled);
    m_ownerSegment->setEnabled(enabled);
    m_title->setText(m_vm->title());
    m_explanation->setText(m_vm->explanation());

    m_codeRow->setVisible(m_vm->showsEmployeeFields());
    m_nameRow->setVisible(m_vm->showsFullName());
    m_pinRow->setVisible(m_vm->showsEmployeeFields());
    m_pinLabel->setText(m_vm->pinLabel());
    m_pin->setAccessibleName(m_vm->pinLabel());
    m_emailRow->setVisible(m_vm->showsOwnerFields());
    m_passwordRow->setVisible(m_vm->showsOwnerFields());

    m_rememberRow->setVisible(m_vm->showsRememberLogin());
    m_consentRows->setVisible(m_vm->showsConsents());
    m_updatesRow->setVisible(m_vm->showsProductUpdates());
    const std::pair<QCheckBox*, bool> boxes[] = {{m_remember, m_vm->rememberLogin()},
                                                 {m_acceptTerms, m_vm->acceptTerms()},
                                                 {m_acceptPrivacy, m_vm->acceptPrivacy()},
                                                 {m_productUpdates, m_vm->productUpdates()}};
    for (const auto& [box, value] : boxes) {
        const QSignalBlocker block(box);
        box->setChecked(value);
        box->setEnabled(enabled);
    }

    const auto error = m_vm->errorText();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value() && !error->isEmpty());
    const auto notice = m_vm->noticeText();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value() && !notice->isEmpty());

    m_primary->setText(m_vm->primaryLabel());
    m_primary->setEnabled(m_vm->primaryEnabled());
    m_toggle->setText(m_vm->toggleLabel());
    m_toggle->setEnabled(enabled);
}

}  // namespace korvina::shell
