#pragma once

// The real services on Qt and Debian's libraries, installed by the runner.

#include "app/platform/audio_recorder.h"
#include "app/platform/barcode_scanner.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/notifications.h"
#include "app/platform/package_info.h"
#include "app/platform/pdf_printer.h"
#include "app/platform/secure_storage.h"
#include "app/platform/share_service.h"
#include "app/platform/standard_directories.h"
#include "app/platform/url_launcher.h"

#include <memory>

class QSystemTrayIcon;
class QMediaRecorder;
class QMediaCaptureSession;
class QAudioInput;

namespace korvina {

class KeychainSecureStorage final : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Korvina"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

class TrayNotifications final : public LocalNotifications {
public:
    TrayNotifications();
    ~TrayNotifications() override;
    QCoro::Task<bool> requestPermission() override;
    void show(int id, const QString& title, const QString& body) override;

private:
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

class QtFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> pickFileToOpen(QString title,
                                                       QStringList extensions) override;
    QCoro::Task<std::optional<QString>> pickFileToSave(QString title, QString suggestedName,
                                                       QStringList extensions) override;
};

class DesktopShareService final : public ShareService {
public:
    QCoro::Task<void> shareFiles(QStringList paths, QString subject) override;
    QCoro::Task<void> shareText(QString text, QString subject) override;
};

class QtPdfPrinter final : public PdfPrinter {
public:
    QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName, QPageLayout pageLayout) override;
};

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
};

class QtAudioRecorder final : public AudioRecorder {
public:
    QtAudioRecorder();
    ~QtAudioRecorder() override;
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(QString path) override;
    QCoro::Task<QString> stop() override;
    [[nodiscard]] bool isRecording() const override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    QString m_path;
};

class CameraBarcodeScanner final : public BarcodeScanner {
public:
    QCoro::Task<std::optional<QString>> scan() override;
};

class SystemDirectories final : public StandardDirectories {
public:
    [[nodiscard]] QString documents() const override;
    [[nodiscard]] QString applicationSupport() const override;
    [[nodiscard]] QString temporary() const override;
};

}  // namespace korvina
