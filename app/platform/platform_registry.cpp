#include "app/platform/platform_registry.h"

#include "app/platform/app_error.h"
#include "app/platform/system_services.h"

namespace korvina {
namespace {

template <typename T>
T& require(const std::shared_ptr<T>& service) {
    if (!service)
        throw AppError(QStringLiteral("Ta funkcja systemu nie jest dostępna."),
                       QStringLiteral("platform service not registered"));
    return *service;
}

}  // namespace

void PlatformRegistry::registerFileDialogs(std::shared_ptr<FileDialogs> s) {
    m_fileDialogs = std::move(s);
    m_order << QStringLiteral("file_selector");
}
void PlatformRegistry::registerNotifications(std::shared_ptr<LocalNotifications> s) {
    m_notifications = std::move(s);
    m_order << QStringLiteral("local_notifications");
}
void PlatformRegistry::registerSecureStorage(std::shared_ptr<SecureStorage> s) {
    m_secureStorage = std::move(s);
    m_order << QStringLiteral("secure_storage");
}
void PlatformRegistry::registerBarcodeScanner(std::shared_ptr<BarcodeScanner> s) {
    m_barcodeScanner = std::move(s);
    m_order << QStringLiteral("barcode_scanner");
}
void PlatformRegistry::registerPackageInfo(PackageInfo info) {
    m_packageInfo = std::move(info);
    m_order << QStringLiteral("package_info");
}
void PlatformRegistry::registerPdfEngine() {
    // The library calls the PDF engine directly; only its place in the order is kept.
    m_order << QStringLiteral("pdf_engine");
}
void PlatformRegistry::registerPrinter(std::shared_ptr<PdfPrinter> s) {
    m_printer = std::move(s);
    m_order << QStringLiteral("printing");
}
void PlatformRegistry::registerAudioRecorder(std::shared_ptr<AudioRecorder> s) {
    m_audioRecorder = std::move(s);
    m_order << QStringLiteral("audio_recorder");
}
void PlatformRegistry::registerShare(std::shared_ptr<ShareService> s) {
    m_share = std::move(s);
    m_order << QStringLiteral("share");
}
void PlatformRegistry::registerUrlLauncher(std::shared_ptr<UrlLauncher> s) {
    m_urlLauncher = std::move(s);
    m_order << QStringLiteral("url_launcher");
}
void PlatformRegistry::registerDirectories(std::shared_ptr<StandardDirectories> s) {
    m_directories = std::move(s);
    m_order << QStringLiteral("directories");
}
void PlatformRegistry::registerClock(std::shared_ptr<Clock> s) {
    m_clock = std::move(s);
    m_order << QStringLiteral("clock");
}

FileDialogs& PlatformRegistry::fileDialogs() const {
    return require(m_fileDialogs);
}
LocalNotifications& PlatformRegistry::notifications() const {
    return require(m_notifications);
}
SecureStorage& PlatformRegistry::secureStorage() const {
    return require(m_secureStorage);
}
BarcodeScanner& PlatformRegistry::barcodeScanner() const {
    return require(m_barcodeScanner);
}
const PackageInfo& PlatformRegistry::packageInfo() const {
    if (!m_packageInfo) throw AppError(QStringLiteral("Ta funkcja systemu nie jest dostępna."));
    return *m_packageInfo;
}
PdfPrinter& PlatformRegistry::printer() const {
    return require(m_printer);
}
AudioRecorder& PlatformRegistry::audioRecorder() const {
    return require(m_audioRecorder);
}
ShareService& PlatformRegistry::share() const {
    return require(m_share);
}
UrlLauncher& PlatformRegistry::urlLauncher() const {
    return require(m_urlLauncher);
}
StandardDirectories& PlatformRegistry::directories() const {
    return require(m_directories);
}
Clock& PlatformRegistry::clock() const {
    return require(m_clock);
}

void installSystemPlatformServices(PlatformRegistry& registry) {
    registry.registerFileDialogs(std::make_shared<QtFileDialogs>());
    registry.registerNotifications(std::make_shared<TrayNotifications>());
    registry.registerSecureStorage(std::make_shared<KeychainSecureStorage>());
    registry.registerBarcodeScanner(std::make_shared<CameraBarcodeScanner>());
    registry.registerPackageInfo(currentPackageInfo());
    registry.registerPdfEngine();
    registry.registerPrinter(std::make_shared<QtPdfPrinter>());
    registry.registerAudioRecorder(std::make_shared<QtAudioRecorder>());
    registry.registerShare(std::make_shared<DesktopShareService>());
    registry.registerUrlLauncher(std::make_shared<DesktopUrlLauncher>());
    registry.registerDirectories(std::make_shared<SystemDirectories>());
    registry.registerClock(std::make_shared<SystemClock>());
}

}  // namespace korvina
