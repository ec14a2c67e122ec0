// Every knowledge screen and dialog, drawn offscreen at its default size and at a compact
// width: no label may lose part of its text.
#include "app/knowledge/applicator_dialogs.h"
#include "app/knowledge/applicator_docs_screen.h"
#include "app/knowledge/applicators_page.h"
#include "app/knowledge/coating_defects_screen.h"
#include "app/knowledge/knowledge_widgets.h"

#include "app/platform/app_error.h"
#include "app/ui/snack_bar.h"
#include "tests/knowledge/knowledge_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::knowledge {
namespace {

constexpr int kCompactWidth = 400;

void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void expectNothingClipped(QWidget* widget, QSize defaultSize, const char* what) {
    for (const QSize size : {defaultSize, QSize(kCompactWidth, defaultSize.height())}) {
        widget->resize(size);
        widget->show();
        settle();
        EXPECT_EQ(test::clippedTexts(*widget, size).join(QLatin1Char('\n')).toStdString(), "")
            << what << " at " << size.width();
    }
}

class KnowledgeScreens : public test_support::OfflineShopTest {
protected:
    test::FakeUrlLauncher launcher;
};

TEST_F(KnowledgeScreens, theApplicatorsPageEmptyAndWithCards) {
    ApplicatorsSection empty(*state, launcher);
    expectNothingClipped(&empty, {1200, 800}, "empty page");

    core::Applicator known = test_support::applicator("a", "Wagner", "Sprint XE");
    known.notes = QStringLiteral("Kabina 2, pistolet z przedłużką do profili");
    known.serviceContactName = QStringLiteral("Serwis Proszek-Tech sp. z o.o.");
    known.serviceContactPhone = QStringLiteral("+48 600 000 000");
    setApplicators({known, test_support::applicator("b", "Pistolet zapasowy", "")});
    ApplicatorsSection section(*state, launcher);
    expectNothingClipped(&section, {1200, 800}, "page with cards");
    EXPECT_EQ(section.findChildren<QWidget*>("applicatorCard").size(), 2);

    launcher.accept = false;
    QToolButton* call = section.findChild<QToolButton*>("callService");
    ASSERT_TRUE(call);
    call->click();
    EXPECT_EQ(section.page()->snackBar()->text(), kPhoneNotOpenedMessage);
}

TEST_F(KnowledgeScreens, theEditorAndThePicker) {
    auto* editor = new ApplicatorEditorDialog(*state, std::nullopt);
    expectNothingClipped(editor, editor->size(), "editor");
    editor->setFields({"", "", "", "", ""});
    editor->pressSave();
    EXPECT_EQ(editor->snackBar()->text(), kApplicatorNameMissingMessage);
    EXPECT_TRUE(editor->isVisible());
    delete editor;

    setApplicators({test_support::applicator("a", "Wagner", "sprint xe")});
    auto* picker = new ApplicatorPickerDialog(*state);
    expectNothingClipped(picker, picker->size(), "picker");
    const auto buttons = picker->findChildren<QPushButton*>("addFromCatalogue");
    ASSERT_EQ(buttons.size(), 7);
    EXPECT_EQ(buttons[0]->text(), "Dodany");
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_EQ(buttons[1]->text(), "Dodaj");
    delete picker;
}

QCoro::Task<ApplicatorDocsLibrary> brokenDocs() {
    throw AppError(QStringLiteral("x"));
    co_return ApplicatorDocsLibrary{};
}

TEST_F(KnowledgeScreens, theDocumentationScreenInEachOfItsViews) {
    struct View {
        const char* name;
        std::optional<QString> key;
        std::function<void(ApplicatorDocsModel&)> step;
        ApplicatorDocsLoader loader;
    };
    const View views[] = {
        {"list", std::nullopt, {}, {}},
        {"manual", QStringLiteral("wagner-sprint-2-b"), {}, {}},
        {"missing", QStringLiteral("nordson-encore-lt"), {}, {}},
        {"quick help", QStringLiteral("gema-optiflex-pro-b"), {}, {}},
        {"search",
         QStringLiteral("gema-optiflex-pro-b"),
         [](ApplicatorDocsModel& m) { m.typeSearchText("uziemienie"); },
         {}},
        {"no results",
         QStringLiteral("gema-optiflex-pro-b"),
         [](ApplicatorDocsModel& m) { m.typeSearchText("xyzzy"); },
         {}},
        {"chapter",
         QStringLiteral("sames-inocart-vt"),
         [](ApplicatorDocsModel& m) { m.selectDocsChapter(QStringLiteral("safety")); },
         {}},
        {"sources",
         QStringLiteral("sames-inocart-vt"),
         [](ApplicatorDocsModel& m) { m.showSourcesView(); },
         {}},
        {"failed", QStringLiteral("wagner-sprint-xe"), {}, brokenDocs},
    };
    for (const View& v : views) {
        ApplicatorDocsScreen screen(v.key, launcher, v.loader);
        ASSERT_TRUE(test::waitUntil(
            [&] { return screen.model().body() != ApplicatorDocsModel::Body::Loading; }));
        if (v.step) v.step(screen.model());
        expectNothingClipped(&screen, {1200, 800}, v.name);
    }
}

TEST_F(KnowledgeScreens, aSourceThatDoesNotOpenOffersToCopyItsLink) {
    ApplicatorDocsScreen screen(QStringLiteral("gema-optiflex-pro-b"), launcher);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().library() != nullptr; }));
    launcher.accept = false;
    screen.resize(1200, 800);
    screen.show();
    settle();
    screen.openSource(screen.model().currentModel()->sources.front(), 7);
    EXPECT_EQ(screen.snackBar()->text(), kSourceNotOpenedMessage);
    QPushButton* copy = nullptr;
    for (QPushButton* b : screen.snackBar()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Kopiuj link")) copy = b;
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              screen.model().currentModel()->sources.front().url);
    EXPECT_EQ(screen.snackBar()->text(), kSourceLinkCopiedMessage);
}

TEST_F(KnowledgeScreens, theTypedSearchKeepsTheFieldAndItsText) {
    ApplicatorDocsScreen screen(QStringLiteral("gema-optiflex-pro-b"), launcher);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().library() != nullptr; }));
    screen.resize(1200, 800);
    screen.show();
    settle();
    QLineEdit* search = screen.findChild<QLineEdit*>("documentation-search");
    ASSERT_TRUE(search);
    QTest::keyClicks(search, "u");
    settle();
    search = screen.findChild<QLineEdit*>("documentation-search");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->text(), "u");
    EXPECT_FALSE(screen.model().quickHelp());
}

QCoro::Task<CoatingDefectsLibrary> brokenDefects() {
    throw AppError(QStringLiteral("x"));
    co_return CoatingDefectsLibrary{};
}

TEST_F(KnowledgeScreens, theCoatingDefectsGuideInEachOfItsViews) {
    {
        CoatingDefectsScreen locked(false);
        expectNothingClipped(&locked, {1200, 800}, "no access");
    }
    {
        CoatingDefectsScreen failed(true, brokenDefects);
        ASSERT_TRUE(test::waitUntil(
            [&] { return failed.model().body() == CoatingDefectsModel::Body::Failed; }));
        expectNothingClipped(&failed, {1200, 800}, "failed");
    }
    CoatingDefectsScreen guide(true);
    ASSERT_TRUE(test::waitUntil([&] { return guide.model().library() != nullptr; }));
    expectNothingClipped(&guide, {1200, 800}, "results");
    EXPECT_TRUE(guide.findChild<QLabel*>("defect-result-count")->text().endsWith(" problemów"));

    guide.model().setSearchText("zzzz nic");
    expectNothingClipped(&guide, {1200, 800}, "no results");
    guide.findChild<QPushButton*>("showAllDefects")->click();
    settle();
    EXPECT_TRUE(guide.model().searchText().isEmpty());

    const QString first = guide.model().library()->entries.front().id;
    guide.model().openCoatingDefect(first, 0);
    expectNothingClipped(&guide, {1200, 800}, "card");
    EXPECT_EQ(guide.findChild<QLabel*>("defect-detail-title")->text(),
              guide.model().library()->entries.front().title);
    EXPECT_TRUE(guide.findChild<QWidget*>("actions-" + first));
    EXPECT_TRUE(guide.goBack());
    EXPECT_FALSE(guide.goBack());

    auto* zoom = new CoatingDefectZoomDialog(guide.model().library()->entries.front());
    expectNothingClipped(zoom, zoom->size(), "zoom");
    delete zoom;
}

TEST_F(KnowledgeScreens, aMissingIllustrationShowsItsFallback) {
    CoatingDefectIllustration known(QStringLiteral("kratery"), QStringLiteral("Kratery"));
    EXPECT_TRUE(known.showsPicture());
    EXPECT_EQ(known.accessibleName(), "Kratery. Próbka poglądowa.");
    CoatingDefectIllustration missing(QStringLiteral("nie-ma-takiej"), QStringLiteral("X"));
    EXPECT_FALSE(missing.showsPicture());
    CoatingDefectIllustration unsafe(QStringLiteral("../library"), QStringLiteral("X"));
    EXPECT_FALSE(unsafe.showsPicture());
}

}  // namespace
}  // namespace korvina::knowledge
