#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace korvina::shell {

class AccountActions;
class ShellState;

// State and command of the shop-creation form.
class CreateShopViewModel : public QObject {
    Q_OBJECT
public:
    CreateShopViewModel(ShellState& state, AccountActions& actions, QObject* parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);

    [[nodiscard]] QString buttonLabel() const;
    // Not busy and the trimmed name has at least 2 characters.
    [[nodiscard]] bool buttonEnabled() const;
    [[nodiscard]] std::optional<QString> errorText() const;

    // Creates the shop; does nothing while the button is disabled.
    void submit();

Q_SIGNALS:
    void changed();

private:
    ShellState& m_state;
    AccountActions& m_actions;
    QString m_name;
};

}  // namespace korvina::shell
