#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {

// Voice recording to AAC in an MP4 container.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts recording into `path`; throws AppError when no microphone can be used.
    virtual QCoro::Task<void> start(QString path) = 0;
    // Stops and returns the path of the finished file.
    virtual QCoro::Task<QString> stop() = 0;
    [[nodiscard]] virtual bool isRecording() const = 0;
};

}  // namespace korvina
