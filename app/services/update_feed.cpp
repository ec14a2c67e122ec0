#include "app/services/update_feed.h"

#include "app/platform/app_error.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace korvina::services {

namespace {

QString textOf(const json::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool hasParentSegment(const QString& rawUrl, const QUrl& url) {
    const QStringList decoded = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    if (decoded.contains(QStringLiteral("..")) || decoded.contains(QStringLiteral(".")))
        return true;
    // QUrl may already have resolved the dots of the text it was given.
    const QString lower = rawUrl.toLower();
    return lower.contains(QStringLiteral("/../")) || lower.endsWith(QStringLiteral("/..")) ||
           lower.contains(QStringLiteral("%2e%2e")) || lower.contains(QStringLiteral("/./"));
}

}  // namespace

void failUpdateCheck(const QString& reason) {
    throw AppError(QStringLiteral("Nie udało się sprawdzić wersji."), reason);
}

std::array<qint64, 3> parseVersionString(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)\\.([0-9]+)\\.([0-9]+)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) failUpdateCheck(QStringLiteral("Invalid release version"));
    std::array<qint64, 3> parts{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        parts[static_cast<size_t>(i)] = m.captured(i + 1).toLongLong(&ok);
        if (!ok) failUpdateCheck(QStringLiteral("Invalid release version"));
    }
    return parts;
}

bool isReleaseNewer(const UpdateRelease& release, const QString& installedVersion,
                    int installedBuild) {
    const auto mine = parseVersionString(release.version);
    const auto installed = parseVersionString(installedVersion);
    for (size_t i = 0; i < 3; ++i)
        if (mine[i] != installed[i]) return mine[i] > installed[i];
    return installedBuild < release.build;
}

QString updateReminderKey(const UpdateRelease& release) {
    return release.version + QLatin1Char('+') + QString::number(release.build);
}

bool isAllowedUpdateDestination(const QUrl& url, const QString& rawUrl, const QString& platformKey,
                                const UpdateDestinations& destinations) {
    if (platformKey == QLatin1String("testflight")) return rawUrl == QLatin1String("itms-beta://");
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return false;
    if (!url.userInfo().isEmpty() || url.hasFragment() || url.port() != -1) return false;
    if (hasParentSegment(rawUrl, url)) return false;
    const QString host = url.host().toLower();
    const QString path = url.path(QUrl::FullyDecoded);
    if (platformKey == QLatin1String("ios")) {
        return !destinations.appStoreHost.isEmpty() &&
               host == destinations.appStoreHost.toLower() &&
               !destinations.appStoreListingId.isEmpty() &&
               path.endsWith(QStringLiteral("/id") + destinations.appStoreListingId);
    }
    QString ending;
    if (platformKey == QLatin1String("macos"))
        ending = QStringLiteral(".pkg");
    else if (platformKey == QLatin1String("windows"))
        ending = QStringLiteral(".exe");
    else if (platformKey == QLatin1String("android"))
        ending = QStringLiteral(".apk");
    else
        return false;
    return !destinations.downloadHost.isEmpty() && host == destinations.downloadHost.toLower() &&
           path.startsWith(QStringLiteral("/Korvina-")) && path.endsWith(ending) &&
           !path.contains(QLatin1Char('\\'));
}

std::optional<UpdateRelease> parseUpdateFeed(const json::object& feed, const QString& platformKey,
                                             const UpdateDestinations& destinations) {
    const json::value* schema = feed.if_contains("schema");
    const json::value* releases = feed.if_contains("releases");
    const bool schemaOne = schema && ((schema->is_int64() && schema->get_int64() == 1) ||
                                      (schema->is_uint64() && schema->get_uint64() == 1) ||
                                      (schema->is_double() && schema->get_double() == 1.0));
    if (!schemaOne || !releases || !releases->is_object())
        failUpdateCheck(QStringLiteral("Invalid release feed"));
    const json::value* entry = releases->get_object().if_contains(platformKey.toStdString());
    if (!entry || !entry->is_object()) return std::nullopt;
    const json::object& e = entry->get_object();
    const json::value* published = e.if_contains("published");
    if (!published || !published->is_bool() || !published->get_bool()) return std::nullopt;

    const json::value* version = e.if_contains("version");
    const json::value* build = e.if_contains("build");
    const json::value* notes = e.if_contains("notes");
    if (!version || !version->is_string() || !build || !notes || !notes->is_array())
        failUpdateCheck(QStringLiteral("Invalid release"));
    qint64 buildNumber = 0;
    if (build->is_int64())
        buildNumber = build->get_int64();
    else if (build->is_uint64() && build->get_uint64() <= 0x7fffffffULL)
        buildNumber = static_cast<qint64>(build->get_uint64());
    else
        failUpdateCheck(QStringLiteral("Invalid release"));
    if (buildNumber < 1 || buildNumber > 0x7fffffff)
        failUpdateCheck(QStringLiteral("Invalid release"));
    const json::array& noteList = notes->get_array();
    if (noteList.size() > 12) failUpdateCheck(QStringLiteral("Invalid release"));
    QStringList noteTexts;
    for (const json::value& n : noteList) {
        if (!n.is_string()) failUpdateCheck(QStringLiteral("Invalid release"));
        const QString text = textOf(n.get_string());
        if (text.size() > 500) failUpdateCheck(QStringLiteral("Invalid release"));
        noteTexts << text;
    }
    const QString versionText = textOf(version->get_string());
    (void)parseVersionString(versionText);

    const json::value* urlValue = e.if_contains("url");
    const QString rawUrl =
        urlValue && urlValue->is_string() ? textOf(urlValue->get_string()) : QString();
    const QUrl url(rawUrl, QUrl::StrictMode);
    if (rawUrl.isEmpty() || !isAllowedUpdateDestination(url, rawUrl, platformKey, destinations))
        failUpdateCheck(QStringLiteral("Invalid update destination"));
    return UpdateRelease{versionText, static_cast<int>(buildNumber), url, noteTexts};
}

bool isChannelPublished(const json::object& feed, const QString& platformKey) {
    const json::value* releases = feed.if_contains("releases");
    if (!releases || !releases->is_object()) return false;
    const json::value* entry = releases->get_object().if_contains(platformKey.toStdString());
    if (!entry) return false;
    if (!entry->is_object()) failUpdateCheck(QStringLiteral("Invalid release"));
    const json::value* published = entry->get_object().if_contains("published");
    return published && published->is_bool() && published->get_bool();
}

json::object decodeUpdateFeed(const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) failUpdateCheck(QStringLiteral("Malformed UTF-8"));
    boost::system::error_code ec;
    json::value v = json::parse(text.toStdString(), ec);
    if (ec || !v.is_object()) failUpdateCheck(QStringLiteral("Invalid feed"));
    return std::move(v.get_object());
}

QString currentPlatformKey() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#else
    // No channel is published for this system: the check finds no release.
    return QStringLiteral("linux");
#endif
}

std::optional<UpdateReminder> readUpdateReminder(const QByteArray& contents) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(contents);
    if (decoder.hasError()) return std::nullopt;
    boost::system::error_code ec;
    const json::value v = json::parse(text.toStdString(), ec);
    if (ec || !v.is_object()) return std::nullopt;
    const json::value* release = v.get_object().if_contains("release");
    const json::value* until = v.get_object().if_contains("until");
    if (!release || !release->is_string() || !until || !until->is_string()) return std::nullopt;
    const QDateTime at = QDateTime::fromString(textOf(until->get_string()), Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    return UpdateReminder{textOf(release->get_string()), at.toUTC()};
}

QByteArray writeUpdateReminder(const UpdateReminder& reminder) {
    json::object o;
    o["release"] = reminder.release.toStdString();
    o["until"] = reminder.until.toUTC().toString(Qt::ISODateWithMs).toStdString();
    return QByteArray::fromStdString(json::serialize(o));
}

}  // namespace korvina::services
