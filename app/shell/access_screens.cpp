#include "app/shell/access_screens.h"

#include "app/shell/brand_header.h"
#include "app/shell/create_shop_view_model.h"
#include "app/shell/shell_state.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::shell {

QFrame* addCentredCard(QWidget* page, int maxWidth) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(16, 32, 16, 32);
    auto* row = new QHBoxLayout;
    auto* card = new QFrame(holder);
    ui::setStyleRole(card, "card");
    // Grows with the window up to its widest, then stays centred.
    card->setMaximumWidth(maxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    row->addWidget(card, 100);
    row->addStretch(1);
    centre->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    scroll->setWidget(holder);
    return card;
}

namespace {
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    return label;
}
QLabel* line(const QString& text, const char* role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    ui::setStyleRole(label, role);
    return label;
}
}  // namespace

CreateShopScreen::CreateShopScreen(ShellState& state, AccountActions& actions, QWidget* parent)
    : QWidget(parent), m_vm(new CreateShopViewModel(state, actions, this)) {
    setObjectName(QStringLiteral("createShopScreen"));
    auto* card = addCentredCard(this, 500);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(14);
    layout->addWidget(new BrandHeader(72, card), 0, Qt::AlignHCenter);
    layout->addWidget(heading(QStringLiteral("Utwórz swoją lakiernię"), card));
    layout->addWidget(line(QStringLiteral("Dane tej lakierni będą wspólne dla jej pracowników."),
                           "secondary", card));
    auto* caption = new QLabel(QStringLiteral("Nazwa lakierni"), card);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_name = new QLineEdit(card);
    m_name->setObjectName(QStringLiteral("shopName"));
    m_name->setAccessibleName(QStringLiteral("Nazwa lakierni"));
    m_name->setMinimumHeight(44);
    caption->setBuddy(m_name);
    layout->addWidget(caption);
    layout->addWidget(m_name);
    m_error = line(QString(), "error", card);
    m_error->setObjectName(QStringLiteral("createShopError"));
    layout->addWidget(m_error);
    m_button = new QPushButton(card);
    m_button->setObjectName(QStringLiteral("createShopButton"));
    ui::setStyleRole(m_button, "primary");
    layout->addWidget(m_button);

    connect(m_name, &QLineEdit::textChanged, m_vm, &CreateShopViewModel::setName);
    connect(m_name, &QLineEdit::returnPressed, m_vm, &CreateShopViewModel::submit);
    connect(m_button, &QPushButton::clicked, m_vm, &CreateShopViewModel::submit);
    connect(m_vm, &CreateShopViewModel::changed, this, &CreateShopScreen::refresh);
    refresh();
}

void CreateShopScreen::refresh() {
    const auto error = m_vm->errorText();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value() && !error->isEmpty());
    m_button->setText(m_vm->buttonLabel());
    m_button->setEnabled(m_vm->buttonEnabled());
}

NoShopAccessScreen::NoShopAccessScreen(ShellState& state, SignOutAction::Confirm confirmSignOut,
                                       QWidget* parent)
    : QWidget(parent), m_signOut(state, std::move(confirmSignOut)) {
    setObjectName(QStringLiteral("noShopAccessScreen"));
    auto* card = addCentredCard(this, 460);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(14);
    auto* icon = new QLabel(ui::glyph::personOff, card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 44px; color: #B32045;"));
    layout->addWidget(icon);
    layout->addWidget(heading(QStringLiteral("Brak dostępu do lakierni"), card));
    layout->addWidget(line(QStringLiteral("Konto pracownika nie jest już przypisane do lakierni. "
                                          "Skontaktuj się z właścicielem, aby otrzymać nowy kod."),
                           "secondary", card));
    m_button = new QPushButton(ui::glyph::logout + QStringLiteral("  Wyloguj"), card);
    m_button->setObjectName(QStringLiteral("noAccessSignOut"));
    ui::setStyleRole(m_button, "primary");
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { m_signOut.trigger(); });
    connect(&state, &ShellState::changed, this, &NoShopAccessScreen::refresh);
    refresh();
}

void NoShopAccessScreen::refresh() {
    m_button->setEnabled(m_signOut.enabled());
}

}  // namespace korvina::shell
