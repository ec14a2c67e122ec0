// korvina-local-backend: the local stand-in of the hosted backend.
//   --port N            port on 127.0.0.1 (0: the system picks one; it is printed)
//   --db-host H --db-port P --db-name D   the PostgreSQL to serve (H may be a socket folder)
//   --storage-dir DIR   where storage objects are kept
//   --port-file FILE    also write the chosen port there
//   --print-key ROLE    print the API key of anon or service_role and exit
//   --tls-cert FILE --tls-key FILE   also serve https on a port of its own (PEM files)
//   --tls-port-file FILE             write that port there
// The token signing secret is the setting KORVINA_LOCAL_JWT_SECRET (environment) or
// --jwt-secret; the local default is documented in scripts/backend.
#include "caller.h"
#include "server.h"
#include "tls_front.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

using namespace korvina::localbackend;

namespace {

QByteArray connInfo(const QString& host, const QString& port, const QString& db,
                    const QString& user) {
    auto quote = [](QString v) { return "'" + v.replace('\\', "\\\\").replace('\'', "\\'") + "'"; };
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 application_name=korvina-local")
        .arg(quote(host), quote(port), quote(db), quote(user))
        .toUtf8();
}

bool writePort(const QString& path, quint16 port) {
    if (path.isEmpty()) return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port)) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&args](const QString& name, const QString& fallback = {}) {
        const auto i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    QByteArray secret = option("--jwt-secret").toUtf8();
    if (secret.isEmpty()) secret = qgetenv("KORVINA_LOCAL_JWT_SECRET");
    if (secret.isEmpty()) secret = "korvina-local-jwt-secret-change-me-0001";
    if (secret.size() < 32) {
        std::fprintf(stderr, "The signing secret must have at least 32 characters.\n");
        return 2;
    }
    if (const QString role = option("--print-key"); !role.isEmpty()) {
        if (role != "anon" && role != "service_role") return 2;
        std::printf("%s\n", makeApiKey(JwtSigner(secret), role).constData());
        return 0;
    }

    ServerConfig config;
    const QString host = option("--db-host", "127.0.0.1");
    const QString dbPort = option("--db-port", "5432");
    const QString db = option("--db-name", "korvina");
    config.apiConnInfo = connInfo(host, dbPort, db, "authenticator");
    config.adminConnInfo = connInfo(host, dbPort, db, option("--db-user", "postgres"));
    config.storageDir = option("--storage-dir", "storage");
    config.jwtSecret = secret;
    if (const auto lifetime = qgetenv("KORVINA_LOCAL_JWT_EXP").toLongLong(); lifetime > 0) {
        config.tokenLifetimeSeconds = lifetime;
    }

    try {
        LocalServer server(config);
        const quint16 port = server.start(quint16(option("--port", "0").toUInt()));
        if (!port) {
            std::fprintf(stderr, "Cannot listen on the requested port.\n");
            return 1;
        }
        std::printf("listening on http://127.0.0.1:%u\n", unsigned(port));
        std::fflush(stdout);
        TlsFront tls;
        quint16 tlsPort = 0;
        if (const QString cert = option("--tls-cert"); !cert.isEmpty()) {
            QString error;
            tlsPort = tls.start(cert, option("--tls-key"), port, &error);
            if (!tlsPort) {
                std::fprintf(stderr, "Cannot serve https: %s\n", qPrintable(error));
                return 1;
            }
            std::printf("listening on https://127.0.0.1:%u\n", unsigned(tlsPort));
            std::fflush(stdout);
        }
        if (!writePort(option("--port-file"), port) ||
            (tlsPort && !writePort(option("--tls-port-file"), tlsPort))) {
            return 1;
        }
        return app.exec();
    } catch (const PgError& e) {
        std::fprintf(stderr, "database: %s\n", e.message.constData());
        return 1;
    }
}
