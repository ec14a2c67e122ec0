// The assistant's rules that need no backend: the draft check, the drawn report, the error
// texts and the voice recorder's file handling.
#include "app/assistant/assistant_model.h"
#include "app/assistant/business_ai.h"
#include "app/assistant/order_draft.h"
#include "app/assistant/voice_note_recorder.h"
#include "app/platform/clock.h"
#include "tests/support/fake_voice_recorder.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::assistant {
namespace {

json::object parsed(const char* text) {
    return json::parse(text).as_object();
}

// The code a check fails with: "" when it passes, "general" for an ordinary failure.
QString failureOf(const char* draftJson) {
    try {
        (void)validateAiOrderDraft(parsed(draftJson));
        return {};
    } catch (const AiServiceError& e) {
        return e.code();
    } catch (const std::exception&) {
        return QStringLiteral("general");
    }
}

TEST(AiOrderDraftCheck, refusesValuesOutOfRangeOrShape) {
    const struct {
        const char* draft;
        const char* failure;
    } cases[] = {
        {R"({"quantity":0})", "invalid_provider_output"},
        {R"({"quantity":1000001})", "invalid_provider_output"},
        {R"({"quantity":2.5})", "invalid_provider_output"},
        {R"({"quantity":"3"})", "invalid_provider_output"},
        {R"({"quantity":null})", ""},
        {R"({"quantity":1000000})", ""},
        {R"({"area_m2":0})", "invalid_provider_output"},
        {R"({"area_m2":-1})", "invalid_provider_output"},
        {R"({"area_m2":1000000.5})", "invalid_provider_output"},
        {R"({"area_m2":1000000})", ""},
        {R"({"area_m2":0.25})", ""},
        {R"({"due_date":"2026-2-5"})", "invalid_provider_output"},
        {R"({"due_date":"2026-02-30"})", "invalid_provider_output"},
        {R"({"due_date":"2026-02-28"})", ""},
        {R"({"ral_color":"RAL 9005"})", ""},
        {R"({"ral_color":"ral 9005"})", "invalid_provider_output"},
        {R"({"ral_color":"RAL9005"})", "invalid_provider_output"},
        {R"({"ral_color":"RAL 90051"})", "invalid_provider_output"},
        {R"({"customer_name":7})", "general"},
        {R"({"missing":"quantity"})", "general"},
        {R"({"missing":[1]})", "general"},
        {R"({})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.draft), c.failure) << c.draft;
}

TEST(AiOrderDraftCheck, linesShowWhatWasHeardAndWhatIsMissing) {
    const core::AiOrderDraft draft = validateAiOrderDraft(
        parsed(R"({"customer_name":"Kowalski","item_name":"wsporniki","area_m2":4,
                   "ral_color":"RAL 9005","due_date":"2026-02-28","notes":"pilne",
                   "missing":["quantity","x"]})"));
    EXPECT_EQ(
        draftLines(draft),
        QStringList(
            {QStringLiteral("Klient z wypowiedzi: Kowalski"), QStringLiteral("Element: wsporniki"),
             QStringLiteral("Sztuki: uzupełnij w formularzu"), QStringLiteral("Łącznie m²: 4.0"),
             QStringLiteral("Kolor: RAL 9005"), QStringLiteral("Termin: 2026-02-28"),
             QStringLiteral("Uwagi: pilne"), QStringLiteral("Do uzupełnienia: Liczba sztuk • x")}));
    EXPECT_EQ(defaultDecimalText(4.25), QStringLiteral("4.25"));
}

TEST(ManagerReportDrawing, listsFactsRowsAndActionsWithTheirEvidence) {
    const json::object reply = parsed(R"({
        "facts": {"total": 51, "shown": 50, "as_of": "2026-01-15T08:00:00Z", "truncated": true,
                  "scope": "Zlecenia na dziś.",
                  "rows": [{"id": "o1", "order_number": "12/2026", "status": "accepted",
                            "due_date": "2026-01-15"},
                           {"id": "o2", "order_number": "13/2026", "status": "painted",
                            "due_date": "2026-01-15"}]},
        "advice": {"summary": "Dwa zlecenia.",
                   "actions": [{"text": "Wydaj", "evidence_ids": ["o2", "zz"]}]}})");
    QStringList texts;
    for (const ReportLine& line : buildReportResult(QStringLiteral("today"), reply))
        texts << line.text;
    EXPECT_EQ(texts, QStringList({
                         QStringLiteral("Dane z lakierni"),
                         QStringLiteral("Łącznie: 51 • Pokazano: 50 • Stan: 2026-01-15T08:00:00Z"),
                         QStringLiteral("Lista ograniczona do 50 pozycji. Wnioski dotyczą "
                                        "pokazanych pozycji."),
                         QStringLiteral("Zlecenia na dziś."),
                         QStringLiteral("12/2026 • Przyjęte • termin 2026-01-15"),
                         QStringLiteral("13/2026 • Pomalowane • termin 2026-01-15"),
                         QStringLiteral("Sugestie AI — sprawdź przed działaniem"),
                         QStringLiteral("Dwa zlecenia."),
                         QStringLiteral("• Wydaj\nPowiązane pozycje: 13/2026, zz"),
                     }));
    EXPECT_EQ(describeReportRow(QStringLiteral("stock"),
                                parsed(R"({"ral_color":"RAL 7016","name":"Antracyt",
                                           "quantity_kg":2.5,"minimum_kg":10})")),
              QStringLiteral("RAL 7016 • Antracyt • 2.5 kg / minimum 10 kg"));
    EXPECT_EQ(describeReportRow(QStringLiteral("colors"),
                                parsed(R"({"ral_color":"RAL 9005","orders":3,"quantity":12,
                                           "area_m2":"4"})")),
              QStringLiteral("RAL 9005 • 3 zleceń • 12 szt. • 4 m²"));
    EXPECT_EQ(
        evidenceLabel(parsed(R"({"r":[{"id":"p1","ral_color":"RAL 1000"}]})").at("r").as_array(),
                      QStringLiteral("p1")),
        QStringLiteral("RAL 1000"));
}

TEST(AiErrorMessages, knownCodesHaveTheirTextAndAnyOtherReadsAsALostConnection) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"daily_limit",
         "Osiągnięto limit użycia lub zbyt wiele prób w krótkim czasie. Spróbuj później."},
        {"company_ai_disabled", "Właściciel musi włączyć asystenta dla lakierni."},
        {"provider_model_unavailable",
         "Usługa AI wymaga sprawdzenia konfiguracji przez zespół Korvina."},
        {"invalid_duration", "Nagranie musi mieć format M4A i trwać do 60 sekund (maks. 3 MB)."},
        {"provider_incomplete",
         "Nie udało się przygotować pewnego szkicu. Uprość wypowiedź lub uzupełnij formularz "
         "ręcznie."},
        {"temporarily_unavailable",
         "Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj ponownie."},
        {"something_new",
         "Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj ponownie."},
        {"Daily_limit",
         "Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj ponownie."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aiErrorMessage(QString::fromUtf8(c.code)), QString::fromUtf8(c.message))
            << c.code;
        EXPECT_EQ(AiServiceError(QString::fromUtf8(c.code)).userMessage(),
                  QString::fromUtf8(c.message));
    }
}

class VoiceNoteRecorderTest : public ::testing::Test {
protected:
    // The code the stop fails with, or "" when it returns the bytes.
    QString stopAfterRecording(qsizetype bytes) {
        microphone.bytes = bytes;
        auto voice = VoiceNoteRecorder::create(&microphone, clock, dir.path());
        test::waitFor(voice->begin());
        EXPECT_TRUE(voice->tempPath().has_value());
        try {
            const QByteArray audio = test::waitFor(voice->finish());
            EXPECT_EQ(audio.size(), bytes);
            return {};
        } catch (const AiServiceError& e) {
            return e.code();
        }
    }
    [[nodiscard]] QStringList filesLeft() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    ManualClock clock;
    test::FakeVoiceRecorder microphone;
};

TEST_F(VoiceNoteRecorderTest, theStopChecksTheSizeAndNeverLeavesTheFile) {
    const struct {
        qsizetype bytes;
        const char* code;
    } cases[] = {{63, "empty_recording"}, {64, ""}, {3'000'000, ""}, {3'000'001, "invalid_audio"}};
    for (const auto& c : cases) {
        EXPECT_EQ(stopAfterRecording(c.bytes), c.code) << c.bytes;
        EXPECT_EQ(filesLeft(), QStringList()) << c.bytes;
    }
    EXPECT_EQ(aiErrorMessage(QStringLiteral("empty_recording")),
              QStringLiteral("Mikrofon nie zapisał dźwięku. Spróbuj ponownie, pozostawiając "
                             "aplikację otwartą, albo wpisz tekst."));
}

TEST_F(VoiceNoteRecorderTest, recordingFileIsNamedByTheClockAndGoesWithACancel) {
    auto voice = VoiceNoteRecorder::create(&microphone, clock, dir.path());
    // Queued right behind the start: it waits for it and then removes its file.
    auto begin = voice->begin();
    auto discard = voice->discard();
    test::waitFor(std::move(begin));
    ASSERT_EQ(microphone.startedOn.size(), 1);
    EXPECT_EQ(QFileInfo(microphone.startedOn.front()).fileName(),
              QStringLiteral("korvina-ai-%1.m4a").arg(clock.now().toMSecsSinceEpoch() * 1000));
    test::waitFor(std::move(discard));
    EXPECT_FALSE(microphone.isRecording());
    EXPECT_EQ(filesLeft(), QStringList());
}

TEST_F(VoiceNoteRecorderTest, noPermissionAndAClosedRecorderRefuseToStart) {
    microphone.permission = false;
    auto voice = VoiceNoteRecorder::create(&microphone, clock, dir.path());
    try {
        test::waitFor(voice->begin());
        ADD_FAILURE() << "started without permission";
    } catch (const AiServiceError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("microphone_denied"));
    }
    microphone.permission = true;
    test::waitFor(voice->close());
    EXPECT_THROW(test::waitFor(voice->begin()), AiServiceError);
    EXPECT_TRUE(microphone.startedOn.isEmpty());

    // No microphone on the machine at all: a clear message instead of a recording.
    auto none = VoiceNoteRecorder::create(nullptr, clock, dir.path());
    try {
        test::waitFor(none->begin());
        ADD_FAILURE() << "started without a microphone";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.userMessage().isEmpty());
    }
}

}  // namespace
}  // namespace korvina::assistant
