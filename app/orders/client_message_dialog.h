#pragma once

#include "app/core/records/order.h"

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvina {
class UrlLauncher;
}

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kMessageCopied = "Treść wiadomości skopiowano.";
inline constexpr auto kMessageForwarded = "Wiadomość przekazano do Korvina na telefonie.";
inline constexpr auto kMessagePlatformFailedPrefix = "Nie udało się otworzyć SMS: ";
inline constexpr auto kMessageForwardFailed =
    "Nie udało się przekazać wiadomości. Sprawdź połączenie i spróbuj ponownie.";

// Which of the dialog's buttons work: copying and sharing need a message, sending through
// the phone a number.
struct ClientMessageButtons {
    bool copy = false;
    bool share = false;
    bool phone = false;
    friend bool operator==(const ClientMessageButtons&, const ClientMessageButtons&) = default;
};
[[nodiscard]] ClientMessageButtons clientMessageButtons(const QString& phone,
                                                        const QString& message);

// The shared text: the trimmed message, a blank line and "Numer klienta: " with the number.
[[nodiscard]] QString clientShareText(const QString& message, const QString& phone);

// A "tel:" link with the trimmed number as its path.
[[nodiscard]] QUrl phoneLink(const QString& number);
// Opens the phone program on the number; whether a program took it.
bool callPhoneNumber(UrlLauncher& launcher, const QString& number);

// "Wiadomość do klienta": the phone number and the message, editable; `choice` is "copy",
// "share" or "phone" once a button closed it, empty when cancelled.
class ClientMessageDialog : public QDialog {
    Q_OBJECT
public:
    ClientMessageDialog(const QString& phone, const QString& message, QWidget* parent = nullptr);

    [[nodiscard]] QString phone() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] const QString& choice() const { return m_choice; }

private:
    void follow();

    QLineEdit* m_phone;
    QPlainTextEdit* m_message;
    QPushButton* m_copy;
    QPushButton* m_share;
    QPushButton* m_send;
    QString m_choice;
};

// The client message flow of an order: the dialog filled from the shop's template, then
// copying, sharing or handing the message to the shop's phone.
void sendClientMessage(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                       const core::Order& order);

}  // namespace korvina::orders
