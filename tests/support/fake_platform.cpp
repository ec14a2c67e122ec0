#include "tests/support/fake_platform.h"

#include "app/platform/app_error.h"

#include <QDir>
#include <QFile>

namespace korvina::test {

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString key) {
    if (failWith) throw AppError(*failWith);
    if (!values.contains(key)) co_return std::nullopt;
    co_return values.value(key);
}

QCoro::Task<void> FakeSecureStorage::write(QString key, QString value) {
    if (failWith) throw AppError(*failWith);
    values.insert(key, value);
    co_return;
}

QCoro::Task<void> FakeSecureStorage::remove(QString key) {
    if (failWith) throw AppError(*failWith);
    values.remove(key);
    co_return;
}

QCoro::Task<bool> FakeNotifications::requestPermission() {
    co_return permission;
}

void FakeNotifications::show(int id, const QString& title, const QString& body) {
    shown.push_back({id, title, body});
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::pickFileToOpen(QString title, QStringList) {
    titles << title;
    if (answers.empty()) co_return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    co_return a;
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::pickFileToSave(QString title, QString,
                                                                    QStringList) {
    titles << title;
    if (answers.empty()) co_return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    co_return a;
}

QCoro::Task<void> FakeShareService::shareFiles(QStringList paths, QString subject) {
    sharedFiles << paths;
    subjects << subject;
    co_return;
}

QCoro::Task<void> FakeShareService::shareText(QString text, QString subject) {
    sharedTexts << text;
    subjects << subject;
    co_return;
}

QCoro::Task<bool> FakePdfPrinter::printPdf(QByteArray pdf, QString jobName,
                                           QPageLayout pageLayout) {
    if (!accept) co_return false;
    printed << pdf;
    jobNames << jobName;
    layouts << pageLayout;
    co_return true;
}

bool FakeUrlLauncher::openUrl(const QUrl& url) {
    opened << url;
    return accept;
}

QCoro::Task<bool> FakeAudioRecorder::hasPermission() {
    co_return permission;
}

QCoro::Task<void> FakeAudioRecorder::start(QString path) {
    if (!permission) throw AppError(QStringLiteral("Brak dostępu do mikrofonu."));
    m_recording = true;
    m_path = path;
    co_return;
}

QCoro::Task<QString> FakeAudioRecorder::stop() {
    if (m_recording) {
        // A tiny file stands in for the recording.
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.write("fake-audio");
    }
    m_recording = false;
    co_return m_path;
}

QCoro::Task<std::optional<QString>> FakeBarcodeScanner::scan() {
    if (answers.empty()) co_return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    co_return a;
}

FakeDirectories::FakeDirectories() {
    QDir(m_root.path()).mkpath(QStringLiteral("documents"));
    QDir(m_root.path()).mkpath(QStringLiteral("support"));
    QDir(m_root.path()).mkpath(QStringLiteral("tmp"));
}

QString FakeDirectories::documents() const {
    return m_root.filePath(QStringLiteral("documents"));
}
QString FakeDirectories::applicationSupport() const {
    return m_root.filePath(QStringLiteral("support"));
}
QString FakeDirectories::temporary() const {
    return m_root.filePath(QStringLiteral("tmp"));
}

FakePlatform::FakePlatform() {
    registry.registerFileDialogs(fileDialogs);
    registry.registerNotifications(notifications);
    registry.registerSecureStorage(secureStorage);
    registry.registerBarcodeScanner(barcodeScanner);
    registry.registerPackageInfo({QStringLiteral("Korvina"), QStringLiteral("pl.korvina.app"),
                                  QStringLiteral("1.0.0"), QStringLiteral("1")});
    registry.registerPdfEngine();
    registry.registerPrinter(printer);
    registry.registerAudioRecorder(audioRecorder);
    registry.registerShare(share);
    registry.registerUrlLauncher(urlLauncher);
    registry.registerDirectories(directories);
    registry.registerClock(clock);
}

}  // namespace korvina::test
