#pragma once

#include "app/platform/audio_recorder.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace korvina::test {

// A microphone that writes `bytes` bytes of sound into the file it is started on.
class FakeVoiceRecorder final : public AudioRecorder {
public:
    QCoro::Task<bool> hasPermission() override { co_return permission; }
    QCoro::Task<void> start(QString path) override {
        m_path = path;
        startedOn.append(path);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(bytes, 'a'));
        m_recording = true;
        co_return;
    }
    QCoro::Task<QString> stop() override {
        m_recording = false;
        ++stops;
        co_return m_path;
    }
    [[nodiscard]] bool isRecording() const override { return m_recording; }

    bool permission = true;
    qsizetype bytes = 2000;
    QStringList startedOn;
    int stops = 0;

private:
    bool m_recording = false;
    QString m_path;
};

}  // namespace korvina::test
