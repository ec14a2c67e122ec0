#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::shell {

// The account operations behind the sign-in and shop-creation screens. Each returns the
// Polish failure message, or none on success, and also leaves it as the state's last error;
// the screens show that, not the result.
class AccountActions {
public:
    virtual ~AccountActions() = default;

    // Owner sign-in with e-mail and password.
    virtual QCoro::Task<std::optional<QString>> signInAccount(QString email, QString password,
                                                              bool remember) = 0;
    // Employee sign-in with the employee code and the 6-digit PIN.
    virtual QCoro::Task<std::optional<QString>> signInStaffWithPin(QString code, QString pin,
                                                                   bool remember) = 0;
    // One-time activation of an employee code; signs the new staff account in.
    virtual QCoro::Task<std::optional<QString>> activateStaffAccount(bool acceptPrivacy,
                                                                     bool acceptTerms, QString code,
                                                                     QString fullName,
                                                                     QString pin) = 0;
    // Owner account creation.
    virtual QCoro::Task<std::optional<QString>> signUpOwner(QString email, QString password,
                                                            bool acceptPrivacy, bool acceptTerms,
                                                            bool productUpdates) = 0;
    // Creates the signed-in owner's shop.
    virtual QCoro::Task<std::optional<QString>> createCompany(QString name) = 0;
};

}  // namespace korvina::shell
