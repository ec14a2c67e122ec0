#pragma once

#include "app/base/serial_task.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace korvina {
class AudioRecorder;
class Clock;
}  // namespace korvina

namespace korvina::assistant {

// The smallest recording that holds sound, and the largest one the service takes.
inline constexpr qint64 kMinRecordingBytes = 64;
inline constexpr qint64 kMaxRecordingBytes = 3'000'000;

// One screen's voice capture into a temporary file. Start, stop, cancel and close run strictly
// one after another, so a cancel issued while a start is still opening the microphone waits
// for it and then removes its file. The file never outlives an attempt. Held by a shared
// pointer: a queued step keeps the object alive.
class VoiceNoteRecorder : public std::enable_shared_from_this<VoiceNoteRecorder> {
public:
    // `recorder` none: no microphone on this machine, every start fails with a message.
    static std::shared_ptr<VoiceNoteRecorder> create(AudioRecorder* recorder, Clock& clock,
                                                     QString temporaryDirectory);
    ~VoiceNoteRecorder();

    // Starts recording into "korvina-ai-<µs since the epoch>.m4a" in the temporary folder.
    [[nodiscard]] QCoro::Task<void> begin();
    // Stops and returns the recording's bytes; "empty_recording" under 64 bytes,
    // "invalid_audio" without a file or over 3,000,000 bytes.
    [[nodiscard]] QCoro::Task<QByteArray> finish();
    // Stops without keeping anything.
    [[nodiscard]] QCoro::Task<void> discard();
    // The screen closes: releases the recorder; nothing starts afterwards.
    [[nodiscard]] QCoro::Task<void> close();

    [[nodiscard]] const std::optional<QString>& tempPath() const { return m_tempPath; }

private:
    VoiceNoteRecorder(AudioRecorder* recorder, Clock& clock, QString temporaryDirectory);
    static QCoro::Task<void> beginNow(std::shared_ptr<VoiceNoteRecorder> self);
    static QCoro::Task<QByteArray> finishNow(std::shared_ptr<VoiceNoteRecorder> self);
    static QCoro::Task<void> discardNow(std::shared_ptr<VoiceNoteRecorder> self, bool closing);
    void deleteTempFile();

    AudioRecorder* m_recorder;
    Clock* m_clock;
    QString m_directory;
    std::optional<QString> m_tempPath;
    bool m_closed = false;
    base::SerialChain m_chain;
};

}  // namespace korvina::assistant
