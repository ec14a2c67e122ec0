// A second program on the same registry, started by the tests:
//   registry_helper hold-lock <registry file> <company> <document id>
//     takes the registry's write lock, prints "locked", waits for a line on its input, then
//     appends a draft with the id to the file and exits (which drops the lock);
//   registry_helper send <registry file> <company> <backend url> <key> <user id> <email>
//                        <token> <document id> <operation>
//     sends the payment of 500 grosze for the document through runInvoiceAction and waits
//     for the answer (the tests kill it before it comes).
#include "app/core/atomic_write.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/session.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/registry_files.h"
#include "app/platform/clock.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

using namespace korvina;

namespace {

int holdLock(const QStringList& a) {
    const QString file = a[2];
    const QString company = a[3];
    invoices::FileLock lock = invoices::FileLock::acquire(file + QStringLiteral(".lock"));
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    QList<invoices::InvoiceDocument> docs = invoices::readInvoiceRegistryFile(file, company);
    invoices::InvoiceDocument d;
    d.id = a[4];
    d.companyId = company;
    docs.append(d);
    core::writeFileAtomicallyKeepingBackup(file, invoices::encodeInvoiceRegistry(company, docs));
    return 0;
}

QCoro::Task<void> send(core::backend::BackendClient* client, QByteArray session,
                       invoices::InvoiceRegistry* registry, QString document, QString operation) {
    QCoro::Task<core::backend::Session> recovering = client->auth().recoverSession(session);
    (void)co_await std::move(recovering);
    QCoro::Task<json::object> t =
        invoices::runInvoiceAction(*registry, QStringLiteral("payment"),
                                   json::object{{"id", base::toJsonString(document)},
                                                {"amount", 500},
                                                {"date", "2026-03-03"},
                                                {"note", ""}},
                                   operation);
    try {
        (void)co_await std::move(t);
    } catch (...) {
    }
    QCoreApplication::exit(0);
}

int sendPayment(QCoreApplication& app, const QStringList& a) {
    SystemClock clock;
    QNetworkAccessManager network;
    core::backend::BackendConfig config;
    config.baseUrl = QUrl(a[4]);
    config.apiKey = a[5];
    config.requestTimeout = std::chrono::minutes(5);
    auto client = std::make_shared<core::backend::BackendClient>(config, network, clock);
    core::backend::Session session;
    session.accessToken = a[8];
    session.refreshToken = QStringLiteral("unused");
    session.expiresAt = clock.now().toSecsSinceEpoch() + 3600;
    session.user.id = a[6];
    session.user.email = a[7];
    session.user.raw =
        json::object{{"id", base::toJsonString(a[6])}, {"email", base::toJsonString(a[7])}};
    invoices::InvoiceRegistry registry(a[2], a[3], client, clock);
    std::optional<QCoro::Task<void>> running;
    QTimer::singleShot(0, [&] {
        running.emplace(
            send(client.get(), core::backend::sessionToJsonText(session), &registry, a[9], a[10]));
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 5 && a[1] == QLatin1String("hold-lock")) return holdLock(a);
    if (a.size() == 11 && a[1] == QLatin1String("send")) return sendPayment(app, a);
    std::cerr << "usage: registry_helper hold-lock|send ..." << std::endl;
    return 2;
}
