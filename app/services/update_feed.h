#pragma once

#include "app/base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace korvina::services {

inline constexpr qsizetype kMaxUpdateFeedBytes = 65536;

// A newer release of this program in its own channel.
struct UpdateRelease {
    QString version;
    int build = 0;
    QUrl url;
    QStringList notes;
    friend bool operator==(const UpdateRelease&, const UpdateRelease&) = default;
};

// "Przypomnij później" for one release, until a moment in UTC.
struct UpdateReminder {
    QString release;
    QDateTime until;
    friend bool operator==(const UpdateReminder&, const UpdateReminder&) = default;
};

// Where the links of the feed may lead: settings of the build.
struct UpdateDestinations {
    QString downloadHost;
    QString appStoreHost;
    QString appStoreListingId;
};

// The failures of a check carry the English reason in the detail (logged, never shown).
[[noreturn]] void failUpdateCheck(const QString& reason);

// The three numbers of "x.y.z" (ASCII digits only); throws "Invalid release version".
[[nodiscard]] std::array<qint64, 3> parseVersionString(const QString& text);
[[nodiscard]] bool isReleaseNewer(const UpdateRelease& release, const QString& installedVersion,
                                  int installedBuild);
// "<version>+<build>".
[[nodiscard]] QString updateReminderKey(const UpdateRelease& release);

// Whether `url` is an acceptable destination for `platformKey`'s channel. Besides each
// channel's rule: no user information, no fragment, no port, no ".." segment.
[[nodiscard]] bool isAllowedUpdateDestination(const QUrl& url, const QString& rawUrl,
                                              const QString& platformKey,
                                              const UpdateDestinations& destinations);

// The channel's release, none when it is missing or not published, or throws ("Invalid
// release feed", "Invalid release", "Invalid release version", "Invalid update destination").
[[nodiscard]] std::optional<UpdateRelease> parseUpdateFeed(const json::object& feed,
                                                           const QString& platformKey,
                                                           const UpdateDestinations& destinations);
// `published` of the channel is exactly true; throws when the entry is there but no object.
[[nodiscard]] bool isChannelPublished(const json::object& feed, const QString& platformKey);
// Decodes strict UTF-8 JSON whose root must be an object ("Invalid feed").
[[nodiscard]] json::object decodeUpdateFeed(const QByteArray& body);

// The feed key of the platform this program was built for.
[[nodiscard]] QString currentPlatformKey();

// The reminder file's contents; none when it is broken.
[[nodiscard]] std::optional<UpdateReminder> readUpdateReminder(const QByteArray& contents);
[[nodiscard]] QByteArray writeUpdateReminder(const UpdateReminder& reminder);

}  // namespace korvina::services
