#pragma once

#include <QObject>

#include <boost/json/object.hpp>

namespace korvina::shell {

class ShellState;

// The four screens that can fill the window.
enum class RootScreen { SignIn, NoShopAccess, CreateShop, Main };

// True when the session user's metadata holds `staff_account` with the value true.
[[nodiscard]] bool isStaffAccountMetadata(const boost::json::object& metadata);

// A session exists but no company is set.
[[nodiscard]] bool signedInWithoutCompany(const ShellState& state);

// Which screen the state calls for: sign-in without a session; without a company the no-access
// screen for a staff account, else shop creation; otherwise the main window.
[[nodiscard]] RootScreen chooseRootScreen(const ShellState& state);

// Follows the state and tells when the root screen must change.
class RootViewModel : public QObject {
    Q_OBJECT
public:
    explicit RootViewModel(ShellState& state, QObject* parent = nullptr);

    [[nodiscard]] RootScreen screen() const { return m_screen; }

Q_SIGNALS:
    // The previous screen is to be replaced (and disposed).
    void screenChanged(korvina::shell::RootScreen screen);

private:
    void update();

    ShellState& m_state;
    RootScreen m_screen;
};

}  // namespace korvina::shell
