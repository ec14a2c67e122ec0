#include "pg.h"

namespace korvina::localbackend {

PgError::PgError(QByteArray sqlstate_, QByteArray message_, QByteArray detail_, QByteArray hint_)
    : std::runtime_error(message_.toStdString()),
      sqlstate(std::move(sqlstate_)),
      message(std::move(message_)),
      detail(std::move(detail_)),
      hint(std::move(hint_)) {}

QByteArray PgResult::value(int row, int col) const {
    return {PQgetvalue(m_result.get(), row, col), PQgetlength(m_result.get(), row, col)};
}

long long PgResult::affected() const {
    const char* text = PQcmdTuples(m_result.get());
    return text && *text ? std::atoll(text) : 0;
}

PgConnection::PgConnection(const QByteArray& conninfo) : m_conninfo(conninfo) {
    ensureOpen();
}

PgConnection::~PgConnection() {
    if (m_conn) PQfinish(m_conn);
}

void PgConnection::ensureOpen() {
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) return;
    if (m_conn) {
        PQreset(m_conn);
        if (PQstatus(m_conn) == CONNECTION_OK) return;
        PQfinish(m_conn);
    }
    m_conn = PQconnectdb(m_conninfo.constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        throw PgError("08006", PQerrorMessage(m_conn), {}, {});
    }
}

PgResult PgConnection::exec(const QByteArray& sql, const PgParams& params) {
    ensureOpen();
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p ? p->constData() : nullptr);
        lengths.push_back(p ? int(p->size()) : 0);
    }
    PGresult* raw = PQexecParams(m_conn, sql.constData(), int(params.size()), nullptr,
                                 values.data(), lengths.data(), nullptr, 0);
    PgResult result(raw);
    const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (!raw) throw PgError("08006", PQerrorMessage(m_conn), {}, {});
        auto field = [raw](int code) {
            const char* v = PQresultErrorField(raw, code);
            return v ? QByteArray(v) : QByteArray();
        };
        QByteArray state = field(PG_DIAG_SQLSTATE);
        throw PgError(state.isEmpty() ? QByteArray("XX000") : state, field(PG_DIAG_MESSAGE_PRIMARY),
                      field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
    }
    return result;
}

void PgConnection::execQuietly(const QByteArray& sql) {
    if (!m_conn) return;
    PQclear(PQexec(m_conn, sql.constData()));
}

QByteArray quoteIdent(const QString& name) {
    QByteArray out = "\"";
    out += name.toUtf8().replace("\"", "\"\"");
    out += "\"";
    return out;
}

PgTransaction::PgTransaction(PgConnection& db, bool readOnly) : m_db(db) {
    m_db.exec(readOnly ? "begin read only" : "begin");
}

PgTransaction::~PgTransaction() {
    if (m_open) m_db.execQuietly("rollback");
}

void PgTransaction::commit() {
    m_db.exec("commit");
    m_open = false;
}

}  // namespace korvina::localbackend
