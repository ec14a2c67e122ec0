#pragma once

#include "app/platform/platform_registry.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

namespace korvina::test {

// In-memory stand-ins for the system services. Each records what it was asked to do and
// answers what the test queued.
class FakeSecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QHash<QString, QString> values;
    // When set, every call fails with this Polish message.
    std::optional<QString> failWith;
};

class FakeNotifications final : public LocalNotifications {
public:
    QCoro::Task<bool> requestPermission() override;
    void show(int id, const QString& title, const QString& body) override;

    bool permission = true;
    struct Shown {
        int id;
        QString title;
        QString body;
    };
    std::vector<Shown> shown;
};

class FakeFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> pickFileToOpen(QString title,
                                                       QStringList extensions) override;
    QCoro::Task<std::optional<QString>> pickFileToSave(QString title, QString suggestedName,
                                                       QStringList extensions) override;

    // Answers in order; an empty optional is a cancelled dialog. Nothing queued = cancel.
    std::deque<std::optional<QString>> answers;
    QStringList titles;
};

class FakeShareService final : public ShareService {
public:
    QCoro::Task<void> shareFiles(QStringList paths, QString subject) override;
    QCoro::Task<void> shareText(QString text, QString subject) override;

    QList<QStringList> sharedFiles;
    QStringList sharedTexts;
    QStringList subjects;
};

class FakePdfPrinter final : public PdfPrinter {
public:
    QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName, QPageLayout pageLayout) override;

    bool accept = true;
    QList<QByteArray> printed;
    QStringList jobNames;
    QList<QPageLayout> layouts;
};

class FakeUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;

    bool accept = true;
    QList<QUrl> opened;
};

class FakeAudioRecorder final : public AudioRecorder {
public:
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(QString path) override;
    QCoro::Task<QString> stop() override;
    [[nodiscard]] bool isRecording() const override { return m_recording; }

    bool permission = true;

private:
    bool m_recording = false;
    QString m_path;
};

class FakeBarcodeScanner final : public BarcodeScanner {
public:
    QCoro::Task<std::optional<QString>> scan() override;
    std::deque<std::optional<QString>> answers;
};

class FakeDirectories final : public StandardDirectories {
public:
    FakeDirectories();
    [[nodiscard]] QString documents() const override;
    [[nodiscard]] QString applicationSupport() const override;
    [[nodiscard]] QString temporary() const override;

private:
    QTemporaryDir m_root;
};

// Every fake, registered in a registry the code under test receives.
struct FakePlatform {
    FakePlatform();

    std::shared_ptr<FakeSecureStorage> secureStorage = std::make_shared<FakeSecureStorage>();
    std::shared_ptr<FakeNotifications> notifications = std::make_shared<FakeNotifications>();
    std::shared_ptr<FakeFileDialogs> fileDialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeShareService> share = std::make_shared<FakeShareService>();
    std::shared_ptr<FakePdfPrinter> printer = std::make_shared<FakePdfPrinter>();
    std::shared_ptr<FakeUrlLauncher> urlLauncher = std::make_shared<FakeUrlLauncher>();
    std::shared_ptr<FakeAudioRecorder> audioRecorder = std::make_shared<FakeAudioRecorder>();
    std::shared_ptr<FakeBarcodeScanner> barcodeScanner = std::make_shared<FakeBarcodeScanner>();
    std::shared_ptr<FakeDirectories> directories = std::make_shared<FakeDirectories>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    PlatformRegistry registry;
};

}  // namespace korvina::test
