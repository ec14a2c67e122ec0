#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace korvina::test {

// What one statement gave back: the first column of the first row as text (JSON stays
// JSON text), or the database's error.
struct SqlOutcome {
    bool ok = false;
    QString value;
    QString code;     // SQLSTATE on failure
    QString message;  // the database's text on failure, with its detail
    [[nodiscard]] boost::json::value json() const;
};

std::ostream& operator<<(std::ostream& out, const SqlOutcome& outcome);

// A connection to the local backend's database, described by the file that the backend
// fixture writes. Statements run either as the administrator or as a signed-in user: then
// inside a transaction with the role "authenticated" and the user's token claims, the way the
// REST gateway runs them.
class SqlSession {
public:
    SqlSession();
    ~SqlSession();
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    // False when no local backend was started for this run (its info file is missing).
    [[nodiscard]] bool available() const { return m_available; }
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] QString openError() const { return m_error; }

    SqlOutcome asAdmin(const QString& sql, const QVariantList& binds = {});
    SqlOutcome asUser(const QString& userId, const QString& sql, const QVariantList& binds = {});

    // A new account in auth.users; returns its id.
    QString createUser();
    // A company created by the user (who becomes its owner); returns its id.
    QString createCompany(const QString& ownerId);
    // Adds a member with the given role and flags (e.g. {"can_view_prices", true}).
    void addMember(const QString& companyId, const QString& userId, const QString& role,
                   const QVariantMap& flags = {});

    // Records saved by the given user through the procedures the program calls.
    QString savePowder(const QString& userId, const QString& companyId, double quantityKg,
                       double unitCost = 0, bool primer = false);
    // An order with one item of the given area; extra columns as a JSON object text.
    QString saveOrder(const QString& userId, const QString& companyId, double areaM2,
                      const QString& extraColumns = QStringLiteral("{}"));

private:
    SqlOutcome run(const QString& sql, const QVariantList& binds);
    SqlOutcome run(QSqlQuery& query, const QString& sql, const QVariantList& binds);

    QString m_connection;
    QString m_error;
    bool m_available = false;
};

// Every test of this binary works on the live database; without one they cannot run.
class BackendSqlTest : public ::testing::Test {
protected:
    void SetUp() override;
    SqlSession db;
};

// A fresh company and its owner for every test.
class CompanySqlTest : public BackendSqlTest {
protected:
    void SetUp() override {
        BackendSqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        owner = db.createUser();
        company = db.createCompany(owner);
    }
    QString owner;
    QString company;
};

}  // namespace korvina::test
