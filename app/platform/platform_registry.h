#pragma once

#include "app/platform/audio_recorder.h"
#include "app/platform/barcode_scanner.h"
#include "app/platform/clock.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/notifications.h"
#include "app/platform/package_info.h"
#include "app/platform/pdf_printer.h"
#include "app/platform/secure_storage.h"
#include "app/platform/share_service.h"
#include "app/platform/standard_directories.h"
#include "app/platform/url_launcher.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace korvina {

// The services the runner installs and the library reaches the system through.
// The runner registers them in a fixed order; `registrationOrder` records it.
class PlatformRegistry {
public:
    void registerFileDialogs(std::shared_ptr<FileDialogs> s);
    void registerNotifications(std::shared_ptr<LocalNotifications> s);
    void registerSecureStorage(std::shared_ptr<SecureStorage> s);
    void registerBarcodeScanner(std::shared_ptr<BarcodeScanner> s);
    void registerPackageInfo(PackageInfo info);
    void registerPdfEngine();
    void registerPrinter(std::shared_ptr<PdfPrinter> s);
    void registerAudioRecorder(std::shared_ptr<AudioRecorder> s);
    void registerShare(std::shared_ptr<ShareService> s);
    void registerUrlLauncher(std::shared_ptr<UrlLauncher> s);
    void registerDirectories(std::shared_ptr<StandardDirectories> s);
    void registerClock(std::shared_ptr<Clock> s);

    // Each getter throws AppError when its service was never registered.
    [[nodiscard]] FileDialogs& fileDialogs() const;
    [[nodiscard]] LocalNotifications& notifications() const;
    [[nodiscard]] SecureStorage& secureStorage() const;
    [[nodiscard]] BarcodeScanner& barcodeScanner() const;
    [[nodiscard]] const PackageInfo& packageInfo() const;
    [[nodiscard]] PdfPrinter& printer() const;
    [[nodiscard]] AudioRecorder& audioRecorder() const;
    [[nodiscard]] ShareService& share() const;
    [[nodiscard]] UrlLauncher& urlLauncher() const;
    [[nodiscard]] StandardDirectories& directories() const;
    [[nodiscard]] Clock& clock() const;

    [[nodiscard]] const QStringList& registrationOrder() const { return m_order; }

private:
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::shared_ptr<LocalNotifications> m_notifications;
    std::shared_ptr<SecureStorage> m_secureStorage;
    std::shared_ptr<BarcodeScanner> m_barcodeScanner;
    std::optional<PackageInfo> m_packageInfo;
    std::shared_ptr<PdfPrinter> m_printer;
    std::shared_ptr<AudioRecorder> m_audioRecorder;
    std::shared_ptr<ShareService> m_share;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    std::shared_ptr<StandardDirectories> m_directories;
    std::shared_ptr<Clock> m_clock;
    QStringList m_order;
};

// Installs the real services in the runner's order: file dialogs, notifications, secure
// storage, barcode scanner, package information, PDF engine, printing, audio recording,
// sharing, URL launching; then the standard directories and the system clock.
void installSystemPlatformServices(PlatformRegistry& registry);

}  // namespace korvina
