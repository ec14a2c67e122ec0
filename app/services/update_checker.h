#pragma once

#include "app/platform/package_info.h"
#include "app/services/update_feed.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace korvina {
class Clock;
class StandardDirectories;
class Timer;
class UrlLauncher;
}  // namespace korvina

namespace korvina::services {

inline constexpr std::chrono::hours kUpdateCheckInterval{6};
inline constexpr std::chrono::hours kUpdateReminderDelay{24};

struct UpdateCheckerSettings {
    // "https://<download host>/app-updates-v1.json"; tests point it at a local server.
    QUrl feedUrl;
    UpdateDestinations destinations;
    QString platformKey = currentPlatformKey();
    std::chrono::milliseconds timeout{10000};
};

// The one update checker of the run: the feed check, the reminder and opening the release.
class UpdateChecker final : public QObject {
    Q_OBJECT
public:
    // `directories` and `launcher` may be null (no reminder file; nothing opens).
    UpdateChecker(UpdateCheckerSettings settings, Clock& clock, QNetworkAccessManager& network,
                  std::function<PackageInfo()> packageInfo, StandardDirectories* directories,
                  UrlLauncher* launcher, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // checkForAppUpdate: skipped while one runs and, unless forced, within 6 hours of the last.
    // Never throws.
    QCoro::Task<void> check(bool force = false);
    // Automatic checks: one now and then 6 hours after each check began (a forced or
    // foreground check moves the next one too).
    void startSchedule();

    [[nodiscard]] bool isBannerVisible() const;
    void remindLater();
    // Opens the release link in the user's browser; the program downloads and runs nothing.
    bool openAvailableUpdate();

    [[nodiscard]] const std::optional<UpdateRelease>& availableRelease() const { return m_release; }
    [[nodiscard]] const std::optional<UpdateReminder>& reminder() const { return m_reminder; }
    [[nodiscard]] const std::optional<QDateTime>& lastCheckAt() const { return m_lastCheckAt; }
    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] bool checkFailed() const { return m_checkFailed; }
    [[nodiscard]] bool channelPublished() const { return m_channelPublished; }
    [[nodiscard]] const std::optional<QString>& installedVersion() const {
        return m_installedVersion;
    }
    [[nodiscard]] std::optional<int> installedBuild() const { return m_installedBuild; }
    [[nodiscard]] const QString& platformKey() const { return m_settings.platformKey; }
    [[nodiscard]] const QString& reminderFile() const { return m_reminderFile; }

signals:
    void changed();

private:
    void loadInstalledVersionAndReminder();
    void scheduleNext();

    UpdateCheckerSettings m_settings;
    Clock& m_clock;
    QNetworkAccessManager& m_network;
    std::function<PackageInfo()> m_packageInfo;
    StandardDirectories* m_directories;
    UrlLauncher* m_launcher;
    std::unique_ptr<Timer> m_timer;

    std::optional<UpdateRelease> m_release;
    std::optional<UpdateReminder> m_reminder;
    std::optional<QDateTime> m_lastCheckAt;
    bool m_checking = false;
    bool m_checkFailed = false;
    bool m_channelPublished = false;
    std::optional<QString> m_installedVersion;
    std::optional<int> m_installedBuild;
    QString m_reminderFile;
};

// What the update dialog shows, from the checker's state.
struct UpdateDialogContent {
    QString title;
    QStringList lines;  // in order; "" is a gap
    bool progress = false;
    bool showRetry = false;
    bool retryEnabled = false;
    bool showUpdate = false;
};
[[nodiscard]] UpdateDialogContent updateDialogContent(const UpdateChecker& checker);

}  // namespace korvina::services
