#include "app/shell/pending_account_actions.h"

#include "app/core/app_state_task.h"
#include "app/platform/app_error.h"

namespace korvina::shell {

namespace {
QCoro::Task<void> refuse() {
    throw AppError(PendingAccountActions::message(), QStringLiteral("account operations missing"));
    co_return;
}
}  // namespace

QString PendingAccountActions::message() {
    return QStringLiteral(
        "Logowanie i zakładanie kont nie są jeszcze dostępne w tej wersji "
        "programu.");
}

QCoro::Task<std::optional<QString>> PendingAccountActions::unavailable() {
    return core::runAppStateTask(m_state, &refuse);
}

QCoro::Task<std::optional<QString>> PendingAccountActions::signInAccount(QString, QString, bool) {
    return unavailable();
}
QCoro::Task<std::optional<QString>> PendingAccountActions::signInStaffWithPin(QString, QString,
                                                                              bool) {
    return unavailable();
}
QCoro::Task<std::optional<QString>> PendingAccountActions::activateStaffAccount(bool, bool, QString,
                                                                                QString, QString) {
    return unavailable();
}
QCoro::Task<std::optional<QString>> PendingAccountActions::signUpOwner(QString, QString, bool, bool,
                                                                       bool) {
    return unavailable();
}
QCoro::Task<std::optional<QString>> PendingAccountActions::createCompany(QString) {
    return unavailable();
}

}  // namespace korvina::shell
