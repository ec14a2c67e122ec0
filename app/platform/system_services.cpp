#include "app/platform/system_services.h"

#include "app/platform/app_error.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioInput>
#include <QCameraDevice>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "app/platform/pdf_engine.h"

namespace korvina {
namespace {

QString dialogFilter(const QStringList& extensions) {
    if (extensions.isEmpty()) return {};
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    return QStringLiteral("Pliki (%1)").arg(patterns.join(u' '));
}

}  // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job.error() != QKeychain::NoError) {
        throw AppError(QStringLiteral("Nie udało się odczytać bezpiecznego magazynu haseł."),
                       job.errorString());
    }
    co_return job.textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError) {
        throw AppError(
            QStringLiteral("Nie udało się zapisać danych w bezpiecznym magazynie haseł."),
            job.errorString());
    }
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        throw AppError(QStringLiteral("Nie udało się usunąć danych z bezpiecznego magazynu haseł."),
                       job.errorString());
    }
}

TrayNotifications::TrayNotifications() = default;
TrayNotifications::~TrayNotifications() = default;

QCoro::Task<bool> TrayNotifications::requestPermission() {
    co_return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void TrayNotifications::show(int /*id*/, const QString& title, const QString& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        throw AppError(QStringLiteral("Powiadomienia systemowe nie są dostępne na tym komputerze."),
                       QStringLiteral("no system tray"));
    }
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        m_tray->show();
    }
    m_tray->showMessage(title, body);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFileToOpen(QString title,
                                                                  QStringList extensions) {
    const QString path =
        QFileDialog::getOpenFileName(nullptr, title, QString(), dialogFilter(extensions));
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFileToSave(QString title,
                                                                  QString suggestedName,
                                                                  QStringList extensions) {
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(suggestedName);
    const QString path =
        QFileDialog::getSaveFileName(nullptr, title, start, dialogFilter(extensions));
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// The desktop has no share sheet: show the files in the file manager so the user can pass them on.
QCoro::Task<void> DesktopShareService::shareFiles(QStringList paths, QString /*subject*/) {
    if (paths.isEmpty()) co_return;
    const QString folder = QFileInfo(paths.first()).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        throw AppError(QStringLiteral("Nie udało się otworzyć folderu z plikiem."), folder);
    }
}

QCoro::Task<void> DesktopShareService::shareText(QString text, QString subject) {
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    query.addQueryItem(QStringLiteral("body"), text);
    url.setQuery(query);
    if (!QDesktopServices::openUrl(url)) {
        throw AppError(QStringLiteral("Nie udało się otworzyć programu pocztowego."));
    }
    co_return;
}

QCoro::Task<bool> QtPdfPrinter::printPdf(QByteArray pdf, QString jobName, QPageLayout pageLayout) {
    PdfReader reader(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    if (pageLayout.isValid()) {
        printer.setPageLayout(pageLayout);
        // A label is printed edge to edge: the document's own page is the whole sheet.
        printer.setFullPage(pageLayout.margins().isNull());
    }
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) co_return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw AppError(QStringLiteral("Nie udało się uruchomić drukowania."));
    }
    for (int page = 0; page < reader.pageCount(); ++page) {
        if (page > 0) printer.newPage();
        const QImage image = reader.renderPage(page, printer.resolution());
        const QRect target = painter.viewport();
        QSize size = image.size();
        size.scale(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(target.topLeft(), size), image);
    }
    painter.end();
    co_return true;
}

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QtAudioRecorder::QtAudioRecorder() = default;
QtAudioRecorder::~QtAudioRecorder() = default;

QCoro::Task<bool> QtAudioRecorder::hasPermission() {
    // Qt 6.4 asks for no microphone permission on the desktop; a machine without a microphone
    // is told so by start().
    co_return true;
}

QCoro::Task<void> QtAudioRecorder::start(QString path) {
    if (QMediaDevices::audioInputs().isEmpty()) {
        throw AppError(
            QStringLiteral("Na tym komputerze nie ma dostępnego mikrofonu. Wpisz treść "
                           "zlecenia w polu tekstowym."));
    }
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = std::make_unique<QAudioInput>(QMediaDevices::defaultAudioInput());
    m_recorder = std::make_unique<QMediaRecorder>();
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    // The fixed voice-note settings: AAC-LC, 128 kbit/s, 44.1 kHz, mono.
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(128000);
    m_recorder->setAudioSampleRate(44100);
    m_recorder->setAudioChannelCount(1);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_path = path;
    m_recorder->record();
    if (m_recorder->error() != QMediaRecorder::NoError) {
        throw AppError(QStringLiteral("Nie udało się rozpocząć nagrywania."),
                       m_recorder->errorString());
    }
    co_return;
}

QCoro::Task<QString> QtAudioRecorder::stop() {
    if (!m_recorder) co_return QString();
    if (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
        m_recorder->stop();
        co_await qCoro(m_recorder.get(), &QMediaRecorder::recorderStateChanged);
    }
    const QString path = m_recorder->actualLocation().toLocalFile();
    m_recorder.reset();
    m_input.reset();
    m_session.reset();
    co_return path.isEmpty() ? m_path : path;
}

bool QtAudioRecorder::isRecording() const {
    return m_recorder && m_recorder->recorderState() == QMediaRecorder::RecordingState;
}

QCoro::Task<std::optional<QString>> CameraBarcodeScanner::scan() {
    if (QMediaDevices::videoInputs().isEmpty()) {
        throw AppError(QStringLiteral(
            "Brak dostępnej kamery. Wpisz kod ręcznie lub wybierz zdjęcie z kodem."));
    }
    // Live camera scanning is not offered on this desktop; pictures go through decodeBarcodeImage.
    throw AppError(QStringLiteral(
        "Skanowanie kamerą nie jest dostępne. Wpisz kod ręcznie lub wybierz zdjęcie z kodem."));
    co_return std::nullopt;
}

QString SystemDirectories::documents() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
QString SystemDirectories::applicationSupport() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
QString SystemDirectories::temporary() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

}  // namespace korvina
