#pragma once

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvina::localbackend {

// One SQL parameter as text; none is SQL NULL.
using PgParam = std::optional<QByteArray>;
using PgParams = std::vector<PgParam>;

// A failed statement with the fields PostgreSQL reported.
class PgError : public std::runtime_error {
public:
    PgError(QByteArray sqlstate, QByteArray message, QByteArray detail, QByteArray hint);
    QByteArray sqlstate;
    QByteArray message;
    QByteArray detail;
    QByteArray hint;
};

class PgResult {
public:
    explicit PgResult(PGresult* result) : m_result(result, &PQclear) {}
    [[nodiscard]] int rows() const { return PQntuples(m_result.get()); }
    [[nodiscard]] bool isNull(int row, int col) const {
        return PQgetisnull(m_result.get(), row, col) != 0;
    }
    [[nodiscard]] QByteArray value(int row, int col) const;
    [[nodiscard]] QString text(int row, int col) const {
        return QString::fromUtf8(value(row, col));
    }
    [[nodiscard]] long long affected() const;

private:
    std::shared_ptr<PGresult> m_result;
};

// A blocking libpq connection. Statements are always parameterised; text in, text out.
class PgConnection {
public:
    explicit PgConnection(const QByteArray& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement; throws PgError on failure.
    PgResult exec(const QByteArray& sql, const PgParams& params = {});
    // Runs a statement and ignores a failure (used for rollback).
    void execQuietly(const QByteArray& sql);
    [[nodiscard]] PGconn* raw() const { return m_conn; }

private:
    void ensureOpen();
    PGconn* m_conn = nullptr;
    QByteArray m_conninfo;
};

// Quotes an identifier for SQL ("a""b"); callers only pass names taken from the catalog.
QByteArray quoteIdent(const QString& name);

// Begins a transaction and rolls it back unless commit() ran.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& db, bool readOnly = false);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

private:
    PgConnection& m_db;
    bool m_open = true;
};

}  // namespace korvina::localbackend
