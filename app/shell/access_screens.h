#pragma once

#include "app/shell/sign_out_action.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::shell {

class AccountActions;
class CreateShopViewModel;
class ShellState;

// The shop-creation form of a signed-in owner without a shop.
class CreateShopScreen : public QWidget {
    Q_OBJECT
public:
    CreateShopScreen(ShellState& state, AccountActions& actions, QWidget* parent = nullptr);

    [[nodiscard]] CreateShopViewModel& viewModel() const { return *m_vm; }

private:
    void refresh();

    CreateShopViewModel* m_vm;
    QLineEdit* m_name;
    QLabel* m_error;
    QPushButton* m_button;
};

// "Brak dostępu do lakierni": a staff account that no longer belongs to a shop.
class NoShopAccessScreen : public QWidget {
    Q_OBJECT
public:
    NoShopAccessScreen(ShellState& state, SignOutAction::Confirm confirmSignOut,
                       QWidget* parent = nullptr);

private:
    void refresh();

    SignOutAction m_signOut;
    QPushButton* m_button;
};

// A centred card at most `maxWidth` wide inside a scrolling page; returns the card.
QFrame* addCentredCard(QWidget* page, int maxWidth);

}  // namespace korvina::shell
