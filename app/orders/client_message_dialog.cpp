#include "app/orders/client_message_dialog.h"

#include "app/core/app_state.h"
#include "app/orders/message_template.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_card_model.h"
#include "app/orders/order_writes.h"
#include "app/platform/app_error.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"
#include "app/platform/share_service.h"
#include "app/platform/url_launcher.h"
#include "app/ui/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace korvina::orders {

ClientMessageButtons clientMessageButtons(const QString& phone, const QString& message) {
    const bool hasMessage = !message.trimmed().isEmpty();
    return {hasMessage, hasMessage, !phone.trimmed().isEmpty()};
}

QString clientShareText(const QString& message, const QString& phone) {
    return message.trimmed() + QStringLiteral("\n\nNumer klienta: ") + phone.trimmed();
}

QUrl phoneLink(const QString& number) {
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number.trimmed());
    return url;
}

bool callPhoneNumber(UrlLauncher& launcher, const QString& number) {
    return launcher.openUrl(phoneLink(number));
}

ClientMessageDialog::ClientMessageDialog(const QString& phone, const QString& message,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("clientMessageDialog"));
    setWindowTitle(QStringLiteral("Wiadomość do klienta"));
    setFixedWidth(560);
    auto* layout = new QVBoxLayout(this);
    auto* info =
        new QLabel(QStringLiteral("Wiadomość zostanie wysłana z telefonu i rozliczona "
                                  "zgodnie z jego taryfą. Korvina nie nalicza opłat za SMS."),
                   this);
    info->setWordWrap(true);
    ui::setStyleRole(info, "notice");
    layout->addWidget(info);
    layout->addWidget(new QLabel(QStringLiteral("Numer telefonu"), this));
    m_phone = new QLineEdit(phone, this);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(m_phone);
    layout->addWidget(new QLabel(QStringLiteral("Treść SMS"), this));
    m_message = new QPlainTextEdit(message, this);
    m_message->setObjectName(QStringLiteral("messageField"));
    const int line = m_message->fontMetrics().lineSpacing();
    m_message->setMinimumHeight(4 * line + 12);
    m_message->setMaximumHeight(8 * line + 12);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_copy = new QPushButton(QStringLiteral("Kopiuj"), this);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_share = new QPushButton(QStringLiteral("Udostępnij"), this);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_send = new QPushButton(QStringLiteral("Wyślij przez telefon"), this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    ui::setStyleRole(m_send, "primary");
    for (QPushButton* b : {cancel, m_copy, m_share, m_send}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto choose = [this](const char* choice) {
        return [this, choice] {
            m_choice = QString::fromLatin1(choice);
            accept();
        };
    };
    connect(m_copy, &QPushButton::clicked, this, choose("copy"));
    connect(m_share, &QPushButton::clicked, this, choose("share"));
    connect(m_send, &QPushButton::clicked, this, choose("phone"));
    connect(m_phone, &QLineEdit::textChanged, this, &ClientMessageDialog::follow);
    connect(m_message, &QPlainTextEdit::textChanged, this, &ClientMessageDialog::follow);
    follow();
}

QString ClientMessageDialog::phone() const {
    return m_phone->text().trimmed();
}

QString ClientMessageDialog::message() const {
    return m_message->toPlainText().trimmed();
}

void ClientMessageDialog::follow() {
    const ClientMessageButtons b = clientMessageButtons(m_phone->text(), m_message->toPlainText());
    m_copy->setEnabled(b.copy);
    m_share->setEnabled(b.share);
    m_send->setEnabled(b.phone);
}

namespace {

QCoro::Task<void> actOnMessage(core::AppState* state, QPointer<QWidget> anchor, QString choice,
                               QString customerId, QString orderId, QString phone,
                               QString message) {
    try {
        if (choice == QLatin1String("copy")) {
            QGuiApplication::clipboard()->setText(message);
            showOrderMessage(anchor, QString::fromUtf8(kMessageCopied));
        } else if (choice == QLatin1String("share")) {
            PlatformRegistry* platform = orderActionPlatform();
            if (!platform) co_return;
            QCoro::Task<void> share = platform->share().shareText(
                clientShareText(message, phone), QStringLiteral("Wiadomość do klienta"));
            co_await std::move(share);
        } else if (choice == QLatin1String("phone")) {
            try {
                QCoro::Task<void> forward =
                    forwardSmsToPhone(*state, customerId, message, orderId, phone);
                co_await std::move(forward);
            } catch (...) {
                showOrderMessage(anchor, QString::fromUtf8(kMessageForwardFailed));
                co_return;
            }
            showOrderMessage(anchor, QString::fromUtf8(kMessageForwarded));
        }
    } catch (const AppError& e) {
        showOrderMessage(anchor, QString::fromUtf8(kMessagePlatformFailedPrefix) + e.userMessage());
    } catch (...) {
        showOrderMessage(anchor, QString::fromUtf8(kMessageForwardFailed));
    }
}

}  // namespace

void sendClientMessage(core::AppState& state, QWidget* anchor, const core::Order& order) {
    const core::Customer* customer = findCustomer(state.data(), order.customerId);
    if (!customer) return;
    const QString text =
        fillMessageTemplate(state.data().readySmsTemplate,
                            state.company().companyName.value_or(QString()), *customer, order);
    QPointer<QWidget> window = anchor ? anchor->window() : nullptr;
    auto* dialog = new ClientMessageDialog(customer->phone, text, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    core::AppState* s = &state;
    const QString customerId = customer->id;
    const QString orderId = order.id;
    QObject::connect(dialog, &QDialog::finished, s, [s, window, dialog, customerId, orderId] {
        if (dialog->choice().isEmpty() || !window) return;
        launchDetached(actOnMessage(s, window, dialog->choice(), customerId, orderId,
                                    dialog->phone(), dialog->message()),
                       QStringLiteral("Client message: "));
    });
    dialog->open();
}

}  // namespace korvina::orders
