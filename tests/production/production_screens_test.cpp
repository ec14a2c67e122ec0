#include "app/production/production_centre.h"
#include "app/production/production_centre_screen.h"
#include "app/production/production_dialogs.h"
#include "app/production/production_lines.h"
#include "app/production/record_editor_dialog.h"
#include "app/production/team_access.h"
#include "app/production/work_dialogs.h"
#include "tests/production/production_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace korvina::production {
namespace {

using test::WorkspaceTest;

// Every shown single-line label has room for its text; a longer text must wrap.
void expectNoClippedLabel(QWidget* root, const std::string& where) {
    QApplication::processEvents();
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->wordWrap()) continue;
        EXPECT_LE(label->sizeHint().width(), label->width())
            << where << ": \"" << label->text().toStdString() << "\"";
    }
}

class ScreensTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        put(QStringLiteral("line-1"), kind::resource,
            with(kind::resource, {{"name", "Linia proszkowa z piecem tunelowym nr 1"}}));
        put(QStringLiteral("batch-1"), kind::batch, defaults(kind::batch));
        for (const QString& k : productionRecordKinds())
            if (k != kind::resource && k != kind::batch)
                put(QStringLiteral("rec-") + k, k, defaults(k));
        ws().edit([](core::WorkspaceData& d) { d.pending = {"rec-shift"}; });
        ws().setLastError(core::ProductionWorkspace::kConflictMessage);
    }
    json::object with(const QString& k,
                      std::initializer_list<std::pair<const char*, json::value>> set) {
        json::object d = defaults(k);
        for (const auto& [key, value] : set) d[key] = value;
        return d;
    }
};

TEST_F(ScreensTest, everySectionAndEditorFitsItsTextsAtTheDefaultAndACompactWidth) {
    for (const int width : {1200, 400}) {
        ProductionCentreScreen screen(ws(), nullptr);
        screen.resize(width, 800);
        screen.show();
        QApplication::processEvents();  // the width decides chips or drop-down
        QApplication::processEvents();
        EXPECT_EQ(screen.findChild<QComboBox*>(QStringLiteral("sectionChoice")) != nullptr,
                  width < kSectionChipsMinWidth);
        for (int s = 0; s < section::Count; ++s) {
            screen.centre().setSection(s);
            QApplication::processEvents();
            expectNoClippedLabel(&screen,
                                 "section " + std::to_string(s) + " at " + std::to_string(width));
        }
        EXPECT_NE(screen.findChild<QPushButton*>(QStringLiteral("resolveConflict")), nullptr);
        for (const QString& k : productionRecordKinds()) {
            QDialog* dialog = screen.openEditor(k, std::nullopt);
            ASSERT_NE(dialog, nullptr);
            if (width < 1200) dialog->resize(width, 700);
            QApplication::processEvents();
            expectNoClippedLabel(dialog, k.toStdString() + " editor at " + std::to_string(width));
            dialog->reject();
        }
    }
}

TEST_F(ScreensTest, theKeyLinkAccessAndDayDialogsFitTheirTextsAtTheDefaultAndACompactWidth) {
    const QString key =
        gatewayKeyText(json::object{{"line_id", "8d0f6b7e-3c2a-4b1d-9e8f-7a6b5c4d3e2f"},
                                    {"key", std::string(64, 'a')},
                                    {"expires_at", "2026-06-01T14:05:00+00:00"}},
                       QStringLiteral("http://127.0.0.1:54321"));
    const QList<MemberAccess> rows = {
        {QStringLiteral("u1"), QStringLiteral("Jan Kowalski z działu lakierni proszkowej"),
         AccessLevel::Read, AccessLevel::Read},
        {QStringLiteral("u2"), QStringLiteral("worker"), AccessLevel::None, AccessLevel::None}};
    for (const int width : {0, 400}) {
        const std::string at = width ? " at 400" : " at its default size";
        std::vector<std::pair<std::string, QDialog*>> dialogs = {
            {"key", new CopyableTextDialog(message::keyTitle, key, false)},
            {"link",
             new CopyableTextDialog(message::linkTitle,
                                    orderShareLink(QStringLiteral("https://status.example.invalid"),
                                                   QString(64, QLatin1Char('f'))),
                                    true)},
            {"access", new TeamAccessDialog(new TeamAccessEditor(ws(), rows))},
            {"day", new DayPickerDialog(QDate(2026, 3, 3))},
            {"batch QR", new BatchQrDialog({QStringLiteral("Partia P-2026-0001-A"),
                                            QStringLiteral("KB1:") + test::kCompany +
                                                QStringLiteral(":") + test::kCompany,
                                            QStringLiteral("ZL/2026/0001 • 12 szt.")})},
            {"export choice", new ExportChoiceDialog},
            {"photo", new QualityPhotoDialog(QByteArray("no picture"))}};
        for (auto& [name, dialog] : dialogs) {
            dialog->show();
            if (width) dialog->resize(width, 700);
            QApplication::processEvents();
            expectNoClippedLabel(dialog, name + at);
            delete dialog;
        }
    }
}

TEST_F(ScreensTest, aMemberWithoutReadAccessSeesOnlyTheClosedBlockAndNoEditor) {
    member(false, false, true, true);
    ProductionCentreScreen screen(ws(), nullptr);
    screen.resize(400, 700);
    screen.show();
    QApplication::processEvents();
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("productionClosed")), nullptr);
    expectNoClippedLabel(&screen, "closed block");
    EXPECT_EQ(screen.openEditor(kind::shift, std::nullopt), nullptr);
}

}  // namespace
}  // namespace korvina::production
