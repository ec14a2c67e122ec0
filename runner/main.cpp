#include "app/app_main.h"
#include "app/platform/platform_registry.h"
#include "app/platform/tls_trust.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvina"));
    QApplication::setOrganizationName(QStringLiteral("Korvina"));
    QApplication::setQuitOnLastWindowClosed(true);

    korvina::trustCertificatesFromEnvironment();
    korvina::PlatformRegistry platform;
    korvina::installSystemPlatformServices(platform);
    korvina::appMain(platform);
    return QApplication::exec();
}
