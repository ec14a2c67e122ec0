#include "app/services/update_checker.h"

#include "app/core/atomic_write.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"
#include "app/platform/standard_directories.h"
#include "app/platform/url_launcher.h"
#include "app/services/bounded_get.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>

namespace korvina::services {

UpdateChecker::UpdateChecker(UpdateCheckerSettings settings, Clock& clock,
                             QNetworkAccessManager& network,
                             std::function<PackageInfo()> packageInfo,
                             StandardDirectories* directories, UrlLauncher* launcher,
                             QObject* parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_clock(clock),
      m_network(network),
      m_packageInfo(std::move(packageInfo)),
      m_directories(directories),
      m_launcher(launcher) {}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::loadInstalledVersionAndReminder() {
    if (m_installedVersion) return;
    const PackageInfo info = m_packageInfo ? m_packageInfo() : PackageInfo{};
    bool ok = false;
    const int build = info.buildNumber.trimmed().toInt(&ok);
    (void)parseVersionString(info.version);
    if (!ok) failUpdateCheck(QStringLiteral("Invalid installed build"));
    try {
        if (m_directories) {
            m_reminderFile = QDir(m_directories->applicationSupport())
                                 .filePath(QStringLiteral("update-reminder-v1.json"));
            QFile file(m_reminderFile);
            if (file.exists() && file.open(QIODevice::ReadOnly))
                m_reminder = readUpdateReminder(file.read(4096));
        }
    } catch (...) {
        // A broken reminder file counts as none.
    }
    m_installedVersion = info.version;
    m_installedBuild = build;
}

QCoro::Task<void> UpdateChecker::check(bool force) {
    if (m_checking) co_return;
    const QDateTime now = m_clock.now().toUTC();
    if (!force && m_lastCheckAt &&
        m_lastCheckAt->msecsTo(now) < std::chrono::milliseconds(kUpdateCheckInterval).count())
        co_return;
    m_checking = true;
    m_checkFailed = false;
    m_lastCheckAt = now;
    if (m_timer) scheduleNext();
    emit changed();
    try {
        loadInstalledVersionAndReminder();
        BoundedGet get;
        get.request = QNetworkRequest(m_settings.feedUrl);
        get.request.setRawHeader("Cache-Control", "no-cache");
        get.request.setRawHeader("User-Agent", "Korvina-UpdateCheck/1");
        get.timeout = m_settings.timeout;
        get.maxBytes = kMaxUpdateFeedBytes;
        get.tooLargeDeclared = QStringLiteral("Release feed unavailable");
        get.tooLarge = QStringLiteral("Feed too large");
        QCoro::Task<BoundedAnswer> fetching = boundedGet(m_network, m_clock, get);
        const BoundedAnswer answer = co_await std::move(fetching);
        if (answer.status != 200) failUpdateCheck(QStringLiteral("Release feed unavailable"));
        const json::object feed = decodeUpdateFeed(answer.body);
        std::optional<UpdateRelease> release =
            parseUpdateFeed(feed, m_settings.platformKey, m_settings.destinations);
        const bool published = isChannelPublished(feed, m_settings.platformKey);
        m_channelPublished = published;
        if (release && isReleaseNewer(*release, *m_installedVersion, *m_installedBuild))
            m_release = std::move(release);
        else
            m_release.reset();
    } catch (...) {
        m_checkFailed = true;
        logDiagnosticError(QStringLiteral("Update check failed: "), std::current_exception());
    }
    m_checking = false;
    emit changed();
}

void UpdateChecker::startSchedule() {
    if (!m_timer) {
        m_timer = m_clock.createTimer();
        m_timer->setCallback(
            [this] { launchDetached(check(false), QStringLiteral("Update check error: ")); });
    }
    launchDetached(check(false), QStringLiteral("Update check error: "));
    scheduleNext();
}

void UpdateChecker::scheduleNext() {
    if (!m_timer) return;
    // From the last check, not from start: a fixed 6-hour period would meet the 6-hour gate a
    // little early and skip every other tick.
    qint64 wait = std::chrono::milliseconds(kUpdateCheckInterval).count();
    if (m_lastCheckAt) {
        wait -= m_lastCheckAt->msecsTo(m_clock.now().toUTC());
        if (wait < 0) wait = 0;
    }
    m_timer->start(std::chrono::milliseconds(wait), false);
}

bool UpdateChecker::isBannerVisible() const {
    if (!m_release) return false;
    return !(m_reminder && m_reminder->release == updateReminderKey(*m_release) &&
             m_reminder->until > m_clock.now().toUTC());
}

void UpdateChecker::remindLater() {
    if (!m_release) return;
    m_reminder =
        UpdateReminder{updateReminderKey(*m_release), m_clock.now().toUTC().addSecs(24 * 3600)};
    emit changed();
    if (m_reminderFile.isEmpty()) return;
    try {
        QDir().mkpath(QFileInfo(m_reminderFile).absolutePath());
        core::writeFileAtomically(m_reminderFile, writeUpdateReminder(*m_reminder));
    } catch (...) {
        logDiagnosticError(QStringLiteral("Update reminder not saved: "), std::current_exception());
    }
}

bool UpdateChecker::openAvailableUpdate() {
    if (!m_release || !m_launcher) return false;
    try {
        return m_launcher->openUrl(m_release->url);
    } catch (...) {
        return false;
    }
}

UpdateDialogContent updateDialogContent(const UpdateChecker& c) {
    UpdateDialogContent d;
    const auto& release = c.availableRelease();
    d.title = release ? QStringLiteral("Nowa wersja ") + release->version
                      : QStringLiteral("Aktualizacje Korvina");
    if (c.installedVersion() && c.installedBuild())
        d.lines << QStringLiteral("Zainstalowana: %1 (%2)")
                       .arg(*c.installedVersion())
                       .arg(*c.installedBuild());
    d.lines << QString();
    d.progress = c.checking();
    if (c.checkFailed())
        d.lines << QStringLiteral(
            "Nie udało się sprawdzić wersji. Sprawdź połączenie i spróbuj ponownie. Możesz dalej "
            "pracować.");
    if (!c.checking() && !c.checkFailed() && !release)
        d.lines << (c.channelPublished()
                        ? QStringLiteral(
                              "Korzystasz z aktualnej wersji dla tego kanału dystrybucji.")
                        : QStringLiteral(
                              "Nie ma jeszcze potwierdzonego wydania w tym kanale dystrybucji."));
    if (release) {
        for (const QString& note : release->notes) d.lines << QStringLiteral("• ") + note;
        if (c.platformKey() == QLatin1String("ios"))
            d.lines << QStringLiteral("Aktualizację zatwierdzisz w App Store.");
        else if (c.platformKey() == QLatin1String("testflight"))
            d.lines << QStringLiteral("Otworzymy TestFlight. Wybierz Korvina i Uaktualnij.");
        else
            d.lines << QStringLiteral(
                "Otworzymy pobieranie instalatora. Po zakończeniu pracy zsynchronizuj dane, "
                "zamknij Korvina i uruchom pobrany plik. Nie odinstalowuj obecnej aplikacji.");
    }
    d.showRetry = c.checkFailed();
    d.retryEnabled = !c.checking();
    d.showUpdate = release.has_value();
    return d;
}

}  // namespace korvina::services
