#include "tests/backend_sql/sql_session.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "tests/support/local_backend.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <ostream>

namespace korvina::test {

namespace json = boost::json;

namespace {

std::atomic<int> connectionCounter{0};

SqlOutcome failure(const QSqlError& error) {
    SqlOutcome out;
    out.code = error.nativeErrorCode();
    out.message = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return out;
}

}  // namespace

json::value SqlOutcome::json() const {
    return base::parseJson(value.toUtf8());
}

std::ostream& operator<<(std::ostream& out, const SqlOutcome& outcome) {
    if (outcome.ok) return out << "ok: " << outcome.value.toStdString();
    return out << "error " << outcome.code.toStdString() << ": " << outcome.message.toStdString();
}

SqlSession::SqlSession()
    : m_connection(QStringLiteral("backend_sql_%1").arg(connectionCounter.fetch_add(1))) {
    const auto info = readLocalBackendInfo(&m_error);
    m_available = localBackendInfoPresent();
    if (!info) return;
    auto conn = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    conn.setHostName(info->dbHost);
    conn.setPort(info->dbPort);
    conn.setDatabaseName(info->dbName);
    conn.setUserName(info->dbUser);
    if (!conn.open()) m_error = conn.lastError().text();
}

SqlSession::~SqlSession() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool SqlSession::isOpen() const {
    return m_error.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen();
}

SqlOutcome SqlSession::run(const QString& sql, const QVariantList& binds) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return run(query, sql, binds);
}

SqlOutcome SqlSession::run(QSqlQuery& query, const QString& sql, const QVariantList& binds) {
    // Statements such as "set local role" cannot be prepared; they take no values anyway.
    if (binds.isEmpty()) {
        if (!query.exec(sql)) return failure(query.lastError());
    } else {
        if (!query.prepare(sql)) return failure(query.lastError());
        for (const auto& value : binds) query.addBindValue(value);
        if (!query.exec()) return failure(query.lastError());
    }
    SqlOutcome out;
    out.ok = true;
    if (query.isSelect() && query.next()) out.value = query.value(0).toString();
    return out;
}

SqlOutcome SqlSession::asAdmin(const QString& sql, const QVariantList& binds) {
    return run(sql, binds);
}

SqlOutcome SqlSession::asUser(const QString& userId, const QString& sql,
                              const QVariantList& binds) {
    auto conn = QSqlDatabase::database(m_connection, false);
    if (!conn.transaction()) return failure(conn.lastError());
    const QString claims = QStringLiteral(R"({"sub":"%1","role":"authenticated"})").arg(userId);
    auto setup = run(QStringLiteral("set local role authenticated"), {});
    if (setup.ok) {
        setup = run(QStringLiteral("select set_config('request.jwt.claims', ?, true)"), {claims});
    }
    if (!setup.ok) {
        conn.rollback();
        return setup;
    }
    // The query lives until the transaction ends: a prepared statement is freed only then.
    QSqlQuery query(conn);
    auto out = run(query, sql, binds);
    if (out.ok) {
        if (!conn.commit()) return failure(conn.lastError());
    } else {
        conn.rollback();
    }
    return out;
}

QString SqlSession::createUser() {
    const QString id = base::generateUuidV4();
    const auto out =
        asAdmin(QStringLiteral("insert into auth.users (id, email) values (?::uuid, ?)"),
                {id, QStringLiteral("test-%1@example.invalid").arg(id)});
    EXPECT_TRUE(out.ok) << out;
    return id;
}

QString SqlSession::createCompany(const QString& ownerId) {
    const auto out =
        asUser(ownerId,
               QStringLiteral("insert into companies (name, owner_user_id) values (?, ?::uuid) "
                              "returning id"),
               {QStringLiteral("Lakiernia testowa"), ownerId});
    EXPECT_TRUE(out.ok) << out;
    return out.value;
}

void SqlSession::addMember(const QString& companyId, const QString& userId, const QString& role,
                           const QVariantMap& flags) {
    QString columns = QStringLiteral("company_id, user_id, role");
    QString values = QStringLiteral("?::uuid, ?::uuid, ?");
    QVariantList binds{companyId, userId, role};
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", ?");
        binds.append(it.value());
    }
    const auto out = asAdmin(
        QStringLiteral("insert into company_members (%1) values (%2)").arg(columns, values), binds);
    EXPECT_TRUE(out.ok) << out;
}

QString SqlSession::savePowder(const QString& userId, const QString& companyId, double quantityKg,
                               double unitCost, bool primer) {
    const QString id = base::generateUuidV4();
    const auto out = asUser(
        userId,
        QStringLiteral("select save_company_record('powders', jsonb_build_object('id', ?::text, "
                       "'company_id', ?::text, 'product_name', 'Proszek', 'ral_color', 'RAL 9005', "
                       "'quantity_kg', ?::numeric, 'minimum_kg', 0, 'unit_cost', ?::numeric, "
                       "'is_primer', ?::boolean))"),
        {id, companyId, quantityKg, unitCost, primer});
    EXPECT_TRUE(out.ok) << out;
    return id;
}

QString SqlSession::saveOrder(const QString& userId, const QString& companyId, double areaM2,
                              const QString& extraColumns) {
    const QString id = base::generateUuidV4();
    auto out = asUser(
        userId,
        QStringLiteral("select save_company_record('orders', jsonb_build_object('id', ?::text, "
                       "'company_id', ?::text, 'order_number', ?::text, 'status', 'accepted', "
                       "'received_at', now()) || ?::jsonb)"),
        {id, companyId, QStringLiteral("ZL/2026/") + id.left(8), extraColumns});
    EXPECT_TRUE(out.ok) << out;
    out = asUser(userId,
                 QStringLiteral("insert into order_items (company_id, order_id, name, quantity, "
                                "area_m2) values (?::uuid, ?::uuid, 'Brama', 1, ?::numeric)"),
                 {companyId, id, areaM2});
    EXPECT_TRUE(out.ok) << out;
    return id;
}

void BackendSqlTest::SetUp() {
    if (!db.available()) GTEST_SKIP() << db.openError().toStdString();
    ASSERT_TRUE(db.isOpen()) << db.openError().toStdString();
}

}  // namespace korvina::test
