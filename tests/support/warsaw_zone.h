#pragma once

#include <QByteArray>

#include <ctime>
#include <optional>

namespace korvina::test {

// Makes the process's local time zone Europe/Warsaw for the scope of a test.
class WarsawZone {
public:
    WarsawZone() {
        if (qEnvironmentVariableIsSet("TZ")) m_previous = qgetenv("TZ");
        qputenv("TZ", "Europe/Warsaw");
        tzset();
    }
    ~WarsawZone() {
        if (m_previous)
            qputenv("TZ", *m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    WarsawZone(const WarsawZone&) = delete;
    WarsawZone& operator=(const WarsawZone&) = delete;

private:
    std::optional<QByteArray> m_previous;
};

}  // namespace korvina::test
