#include "app/assistant/voice_note_recorder.h"

#include "app/assistant/business_ai.h"
#include "app/platform/audio_recorder.h"
#include "app/platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvina::assistant {

namespace {
const char* const kNoMicrophone =
    "Na tym komputerze nie ma dostępnego mikrofonu. Wpisz treść zlecenia w polu tekstowym.";
}

std::shared_ptr<VoiceNoteRecorder> VoiceNoteRecorder::create(AudioRecorder* recorder, Clock& clock,
                                                             QString temporaryDirectory) {
    return std::shared_ptr<VoiceNoteRecorder>(
        new VoiceNoteRecorder(recorder, clock, std::move(temporaryDirectory)));
}

VoiceNoteRecorder::VoiceNoteRecorder(AudioRecorder* recorder, Clock& clock,
                                     QString temporaryDirectory)
    : m_recorder(recorder), m_clock(&clock), m_directory(std::move(temporaryDirectory)) {}

VoiceNoteRecorder::~VoiceNoteRecorder() {
    deleteTempFile();
}

void VoiceNoteRecorder::deleteTempFile() {
    const std::optional<QString> path = std::exchange(m_tempPath, std::nullopt);
    if (path && QFileInfo::exists(*path)) QFile::remove(*path);
}

QCoro::Task<void> VoiceNoteRecorder::begin() {
    auto self = shared_from_this();
    return m_chain.enqueue<void>([self] { return beginNow(self); });
}

QCoro::Task<QByteArray> VoiceNoteRecorder::finish() {
    auto self = shared_from_this();
    return m_chain.enqueue<QByteArray>([self] { return finishNow(self); });
}

QCoro::Task<void> VoiceNoteRecorder::discard() {
    auto self = shared_from_this();
    return m_chain.enqueue<void>([self] { return discardNow(self, false); });
}

QCoro::Task<void> VoiceNoteRecorder::close() {
    auto self = shared_from_this();
    return m_chain.enqueue<void>([self] { return discardNow(self, true); });
}

QCoro::Task<void> VoiceNoteRecorder::beginNow(std::shared_ptr<VoiceNoteRecorder> self) {
    if (self->m_closed) throw AiServiceError(QStringLiteral("microphone_denied"));
    if (!self->m_recorder) throw AppError(QString::fromUtf8(kNoMicrophone));
    auto asking = self->m_recorder->hasPermission();
    const bool allowed = co_await std::move(asking);
    if (!allowed) throw AiServiceError(QStringLiteral("microphone_denied"));
    const qint64 micros = self->m_clock->now().toMSecsSinceEpoch() * 1000;
    const QString path =
        QDir(self->m_directory).filePath(QStringLiteral("korvina-ai-%1.m4a").arg(micros));
    self->m_tempPath = path;
    try {
        auto starting = self->m_recorder->start(path);
        co_await std::move(starting);
    } catch (...) {
        self->deleteTempFile();
        throw;
    }
}

QCoro::Task<QByteArray> VoiceNoteRecorder::finishNow(std::shared_ptr<VoiceNoteRecorder> self) {
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        QString path;
        if (self->m_recorder && !self->m_closed) {
            auto stopping = self->m_recorder->stop();
            path = co_await std::move(stopping);
        }
        if (path.isEmpty() && self->m_tempPath) path = *self->m_tempPath;
        QFile file(path);
        if (path.isEmpty() || !file.exists()) throw AiServiceError(QStringLiteral("invalid_audio"));
        if (file.size() < kMinRecordingBytes)
            throw AiServiceError(QStringLiteral("empty_recording"));
        if (file.size() > kMaxRecordingBytes) throw AiServiceError(QStringLiteral("invalid_audio"));
        if (!file.open(QIODevice::ReadOnly)) throw AiServiceError(QStringLiteral("invalid_audio"));
        bytes = file.readAll();
        if (path != self->m_tempPath.value_or(QString())) {
            file.close();
            QFile::remove(path);  // the recorder named the file itself
        }
    } catch (...) {
        failure = std::current_exception();
    }
    self->deleteTempFile();
    if (failure) std::rethrow_exception(failure);
    co_return bytes;
}

QCoro::Task<void> VoiceNoteRecorder::discardNow(std::shared_ptr<VoiceNoteRecorder> self,
                                                bool closing) {
    std::exception_ptr failure;
    if (!self->m_closed) {
        if (closing) self->m_closed = true;
        try {
            if (self->m_recorder && self->m_recorder->isRecording()) {
                auto stopping = self->m_recorder->stop();
                const QString path = co_await std::move(stopping);
                if (!path.isEmpty() && path != self->m_tempPath.value_or(QString()))
                    QFile::remove(path);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    self->deleteTempFile();
    if (failure && !closing) std::rethrow_exception(failure);
}

}  // namespace korvina::assistant
