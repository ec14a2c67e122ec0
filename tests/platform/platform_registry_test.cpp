/*
 * Checks the registry that hands out platform services: asking for one that was not installed
 * throws an AppError with a message for the user, and installSystemPlatformServices fills an empty
 * registry in a fixed order. The system scanner is reached through it too.
 */
#include "app/platform/platform_registry.h"

#include "app/platform/app_error.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace korvina {

TEST(PlatformRegistry, missingServiceThrowsPolishError) {
    PlatformRegistry r;
    // Caught by hand, not with EXPECT_THROW, because the user's message is under test; FAIL covers
    // a call that returns.
    try {
        (void)r.secureStorage();
        FAIL() << "expected AppError";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Ta funkcja systemu nie jest dostępna."));
    }
}

TEST(PlatformRegistry, systemServicesAreInstalledInTheRunnerOrder) {
    PlatformRegistry r;
    installSystemPlatformServices(r);
    // The whole list is compared, so adding, dropping or moving a registration fails here.
    EXPECT_EQ(r.registrationOrder(),
              (QStringList{"file_selector", "local_notifications", "secure_storage",
                           "barcode_scanner", "package_info", "pdf_engine", "printing",
                           "audio_recorder", "share", "url_launcher", "directories", "clock"}));
    EXPECT_FALSE(r.packageInfo().version.isEmpty());
    EXPECT_FALSE(r.directories().applicationSupport().isEmpty());
}

TEST(PlatformRegistry, cameraScannerFailsWithPolishMessageInsteadOfScanning) {
    PlatformRegistry r;
    installSystemPlatformServices(r);
    // An empty scan result means that the user cancelled, so a scanner that cannot scan has to
    // throw to get its advice on screen.
    try {
        (void)test::waitFor(r.barcodeScanner().scan());
        FAIL() << "expected AppError";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("Wpisz kod ręcznie")));
    }
}

}  // namespace korvina
