#include "app/production/production_centre_screen.h"

#include "app/core/workspace.h"
#include "app/platform/safe_launch.h"
#include "app/production/line_preview_screen.h"
#include "app/production/production_centre.h"
#include "app/production/production_dialogs.h"
#include "app/production/production_lines.h"
#include "app/production/production_records.h"
#include "app/production/record_editor_dialog.h"
#include "app/production/record_kinds.h"
#include "app/production/work_dialogs.h"
#include "app/production/work_sections.h"
#include "app/ui/day_picker.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

QLabel* wrapped(const QString& text, QWidget* parent, const char* role = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (role) ui::setStyleRole(label, role);
    return label;
}

// buildNoticePanel: the text on a tinted panel with rounded corners.
QWidget* noticePanel(const QString& text, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("productionNotice"));
    panel->setStyleSheet(
        QStringLiteral("#productionNotice { background: #EAF0FD; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(wrapped(text, panel));
    return panel;
}

// buildProductionCard: the title, the body and a row of actions.
QWidget* card(const QString& title, const QString& body, const QList<QPushButton*>& actions,
              QWidget* parent) {
    auto* frame = new QFrame(parent);
    ui::setStyleRole(frame, "card");
    auto* layout = new QVBoxLayout(frame);
    auto* heading = wrapped(title, frame);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    if (!body.isEmpty()) layout->addWidget(wrapped(body, frame, "secondary"));
    if (!actions.isEmpty()) {
        auto* row = new QHBoxLayout;
        for (QPushButton* button : actions) {
            button->setParent(frame);
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }
    return frame;
}

}  // namespace

ProductionCentreScreen::ProductionCentreScreen(core::ProductionWorkspace& workspace,
                                               FileDialogs* files, QWidget* parent)
    : QWidget(parent),
      m_ws(workspace),
      m_files(files),
      m_centre(new ProductionCentre(workspace, this)),
      m_layout(new QVBoxLayout(this)),
      m_snack(new ui::SnackBar(this)) {
    setObjectName(QStringLiteral("productionCentreScreen"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_centre, &ProductionCentre::changed, this, &ProductionCentreScreen::scheduleRebuild);
    connect(m_centre, &ProductionCentre::snack, m_snack,
            [this](const QString& text) { m_snack->showMessage(text); });
    connect(m_centre, &ProductionCentre::shareLinkReady, this, [this](const QString& link) {
        openCopyableTextDialog(message::linkTitle, link, true, this);
    });
    connect(m_centre, &ProductionCentre::photoReady, this, [this](const QByteArray& picture) {
        auto* dialog = new QualityPhotoDialog(picture, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(m_centre, &ProductionCentre::teamAccessReady, this,
            [this](const QList<MemberAccess>& rows) {
                auto* dialog = new TeamAccessDialog(new TeamAccessEditor(m_ws, rows), this);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->open();
            });
    rebuild();
}

void ProductionCentreScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if ((event->size().width() >= kSectionChipsMinWidth) != m_builtWide) scheduleRebuild();
}

void ProductionCentreScreen::scheduleRebuild() {
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    // Queued: a tap's own button may be among what is rebuilt.
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuild();
    });
}

void ProductionCentreScreen::rebuild() {
    m_builtWide = width() >= kSectionChipsMinWidth;
    // Typing into the search rebuilds the page: the new field takes over focus and cursor.
    const auto* oldSearch =
        m_page ? m_page->findChild<QLineEdit*>(QStringLiteral("batchSearch")) : nullptr;
    const std::optional<int> cursor = oldSearch && oldSearch->hasFocus()
                                          ? std::optional<int>(oldSearch->cursorPosition())
                                          : std::nullopt;
    QWidget* next = m_centre->showsSections() ? buildSections() : buildClosed();
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = next;
    m_layout->addWidget(m_page);
    if (auto* search = m_page->findChild<QLineEdit*>(QStringLiteral("batchSearch"));
        search && cursor) {
        search->setFocus();
        search->setCursorPosition(*cursor);
    }
    m_snack->raise();
}

QWidget* ProductionCentreScreen::buildClosed() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("productionClosed"));
    auto* outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto* icon = new QLabel(QStringLiteral("🏭"), page);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 40px;"));
    outer->addWidget(icon);
    for (const auto& [text, role] :
         {std::pair{QStringLiteral("Centrum produkcji"), "heading"},
          std::pair{QStringLiteral("Planowanie stanowisk, partie zleceń, jakość, raporty "
                                   "zmianowe i przygotowanie połączeń z liniami."),
                    "secondary"},
          std::pair{QStringLiteral("Dostęp pracownikom nadaje właściciel."), "secondary"}}) {
        QLabel* label = wrapped(text, page, role);
        label->setAlignment(Qt::AlignCenter);
        outer->addWidget(label);
    }
    outer->addStretch(1);
    return page;
}

QWidget* ProductionCentreScreen::buildSections() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (const auto notice = m_centre->conflictNotice())
        column->addWidget(noticePanel(*notice, body));
    column->addWidget(buildSelector(body));
    column->addWidget(buildSection(body));
    if (m_centre->isBusy()) {
        auto* bar = new QProgressBar(body);
        bar->setObjectName(QStringLiteral("productionBusy"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        column->addWidget(bar);
    }
    column->addStretch(1);

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    auto* demo = new QPushButton(QStringLiteral("♡ Przykładowe wykresy"), actions);
    demo->setObjectName(QStringLiteral("production-demo-open"));
    connect(demo, &QPushButton::clicked, this, [this] {
        auto* preview = new LineMonitorPreviewScreen(this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->open();
    });
    row->addWidget(demo);
    if (const auto chip = m_centre->pendingChip()) {
        QLabel* label = new QLabel(*chip, actions);
        label->setObjectName(QStringLiteral("pendingChip"));
        ui::setStyleRole(label, "notice");
        row->addWidget(label);
    }
    const bool syncing = m_centre->isSyncing();
    auto* refresh = new QPushButton(
        (syncing ? QStringLiteral("◌ ") : QStringLiteral("⟳ ")) + QStringLiteral("Odśwież"),
        actions);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setEnabled(!syncing);
    connect(refresh, &QPushButton::clicked, m_centre, &ProductionCentre::refresh);
    row->addWidget(refresh);
    auto* exporting = new QPushButton(QStringLiteral("⤓ Eksport danych"), actions);
    exporting->setObjectName(QStringLiteral("exportData"));
    connect(exporting, &QPushButton::clicked, this, &ProductionCentreScreen::startExport);
    row->addWidget(exporting);

    return new ui::SectionPage(QStringLiteral("Centrum produkcji"),
                               QStringLiteral("Plan → partia → kontrola → wydanie"), body, actions,
                               this);
}

QWidget* ProductionCentreScreen::buildSelector(QWidget* parent) {
    const QStringList& names = productionSectionNames();
    if (!m_builtWide) {
        auto* holder = new QWidget(parent);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(wrapped(QStringLiteral("Obszar pracy"), holder));
        auto* box = new QComboBox(holder);
        box->setObjectName(QStringLiteral("sectionChoice"));
        box->addItems(names);
        box->setCurrentIndex(m_centre->section());
        connect(box, &QComboBox::activated, m_centre, &ProductionCentre::setSection);
        layout->addWidget(box);
        return holder;
    }
    auto* chips = new QWidget(parent);
    chips->setObjectName(QStringLiteral("sectionChips"));
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    const int perRow = width() >= 1100 ? section::Count : section::Count / 2;
    for (int i = 0; i < names.size(); ++i) {
        auto* chip = new QPushButton(names[i], chips);
        chip->setCheckable(true);
        chip->setChecked(i == m_centre->section());
        connect(chip, &QPushButton::clicked, m_centre, [this, i] { m_centre->setSection(i); });
        grid->addWidget(chip, i / perRow, i % perRow);
    }
    return chips;
}

QWidget* ProductionCentreScreen::buildSection(QWidget* parent) {
    const SectionContent s = m_centre->content(m_centre->section());
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("productionSection"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // buildProductionSectionHeader
    QLabel* title = wrapped(s.title, holder, "heading");
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    column->addWidget(title);
    column->addWidget(wrapped(s.description, holder, "secondary"));
    if (!s.adds.isEmpty()) {
        auto* row = new QGridLayout;
        const int perRow = m_builtWide ? 4 : 1;
        for (int i = 0; i < s.adds.size(); ++i) {
            const SectionAdd& add = s.adds[i];
            auto* button = new QPushButton(QStringLiteral("+ ") + add.label, holder);
            button->setEnabled(add.enabled);
            const QString k = add.kind;
            const QString act = add.action;
            connect(button, &QPushButton::clicked, this, [this, k, act] {
                if (!k.isEmpty())
                    openEditor(k, std::nullopt);
                else
                    perform(act, {});
            });
            row->addWidget(button, i / perRow, i % perRow, Qt::AlignLeft);
        }
        column->addLayout(row);
    }

    if (s.dayButton) {
        auto* day = new QPushButton(*s.dayButton, holder);
        day->setObjectName(QStringLiteral("analysisDay"));
        connect(day, &QPushButton::clicked, this, &ProductionCentreScreen::pickDay);
        column->addWidget(day, 0, Qt::AlignLeft);
    }
    if (!s.banner.isEmpty()) column->addWidget(noticePanel(s.banner, holder));
    for (const SectionAdd& tool : s.tools) {
        auto* button = new QPushButton(tool.label, holder);
        button->setEnabled(tool.enabled);
        const QString k = tool.kind;
        const QString act = tool.action;
        connect(button, &QPushButton::clicked, this, [this, k, act] {
            if (!k.isEmpty())
                openEditor(k, std::nullopt);
            else
                perform(act, {});
        });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    if (s.searchLabel) {
        auto* search = new QLineEdit(m_centre->batchSearchField(), holder);
        search->setObjectName(QStringLiteral("batchSearch"));
        search->setPlaceholderText(QStringLiteral("🔍 ") + *s.searchLabel);
        search->setToolTip(*s.searchLabel);
        connect(search, &QLineEdit::textEdited, m_centre, &ProductionCentre::setBatchSearch);
        column->addWidget(search);
    }
    for (const RecordCard& rc : s.summaries) column->addWidget(card(rc.title, rc.body, {}, holder));
    for (const StationLoad& load : s.loads) {
        auto* frame = new QFrame(holder);
        ui::setStyleRole(frame, "card");
        auto* layout = new QVBoxLayout(frame);
        QLabel* name = wrapped(load.name, frame);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        layout->addWidget(name);
        layout->addWidget(wrapped(load.line, frame, "secondary"));
        auto* bar = new QProgressBar(frame);
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(load.fraction * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        if (load.over)
            bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #D32F2F; }"));
        layout->addWidget(bar);
        column->addWidget(frame);
    }
    if (!s.secondTitle.isEmpty()) {
        QLabel* second = wrapped(s.secondTitle, holder, "heading");
        second->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
        column->addWidget(second);
        column->addWidget(wrapped(s.secondDescription, holder, "secondary"));
    }
    if (!s.secondNotice.isEmpty()) column->addWidget(noticePanel(s.secondNotice, holder));
    if (!s.chips.isEmpty()) {
        auto* chips = new QWidget(holder);
        auto* grid = new QGridLayout(chips);
        grid->setContentsMargins(0, 0, 0, 0);
        const int perRow = m_builtWide ? 4 : 1;
        for (int i = 0; i < s.chips.size(); ++i) {
            QLabel* chip = wrapped(s.chips[i], chips, "notice");
            grid->addWidget(chip, i / perRow, i % perRow);
        }
        column->addWidget(chips);
    }

    for (const RecordCard& rc : s.cards) {
        QList<QPushButton*> buttons;
        const QString id = rc.recordId;
        if (rc.showsEdit) {
            auto* edit = new QPushButton(QStringLiteral("Edytuj"));
            edit->setEnabled(rc.editable);
            const QString k = rc.kind;
            connect(edit, &QPushButton::clicked, this, [this, id, k] {
                const core::WorkspaceRecord* r =
                    productionRecordById(productionRecordContext(m_ws), id);
                if (r) openEditor(k, *r);
            });
            buttons << edit;
        }
        for (const CardAction& a : rc.actions) {
            auto* button = new QPushButton(a.label);
            button->setEnabled(a.enabled);
            const QString act = a.action;
            connect(button, &QPushButton::clicked, this, [this, act, id] { perform(act, id); });
            buttons << button;
        }
        column->addWidget(card(rc.title, rc.body, buttons, holder));
    }
    if (s.cards.isEmpty() && !s.notice.isEmpty()) column->addWidget(noticePanel(s.notice, holder));
    if (s.offersConflictResolution) {
        auto* resolve =
            new QPushButton(QStringLiteral("Rozwiąż konflikt: pobierz wersję zespołu"), holder);
        resolve->setObjectName(QStringLiteral("resolveConflict"));
        resolve->setEnabled(!m_centre->isBusy());
        connect(resolve, &QPushButton::clicked, this, &ProductionCentreScreen::confirmDiscard);
        column->addWidget(resolve, 0, Qt::AlignLeft);
    }
    return holder;
}

QDialog* ProductionCentreScreen::openEditor(const QString& kind,
                                            std::optional<core::WorkspaceRecord> record,
                                            json::object prefilled) {
    RecordEditorDialog* dialog = openProductionRecordEditor(m_ws, kind, std::move(record),
                                                            std::move(prefilled), m_files, this);
    if (dialog)
        connect(dialog, &RecordEditorDialog::recordSaved, m_snack,
                [this](const QString& text) { m_snack->showMessage(text); });
    return dialog;
}

void ProductionCentreScreen::perform(const QString& act, const QString& id) {
    const QString prefix = QStringLiteral("Production action error: ");
    if (act == action::importReading)
        launchDetached(m_centre->pickAndImportReading(id, m_files), prefix);
    else if (act == action::gatewayKey)
        launchDetached(m_centre->requestGatewayKey(id), prefix);
    else if (act == action::createLink)
        launchDetached(m_centre->createShareLink(id), prefix);
    else if (act == action::revokeLinks)
        launchDetached(m_centre->revokeShareLinks(id), prefix);
    else if (act == action::teamAccess)
        launchDetached(m_centre->loadTeamAccess(), prefix);
    else if (act == action::batchQr)
        openBatchQr(id);
    else if (act == action::batchRecipe)
        openCopyableTextDialog(message::recipeTitle, m_centre->batchRecipe(id), false, this);
    else if (act == action::batchQuality)
        openEditor(kind::quality, std::nullopt, json::object{{"batchId", base::toJsonString(id)}});
    else if (act == action::qualityPhoto)
        launchDetached(m_centre->showQualityPhoto(id), prefix);
    else if (act == action::scanBatch && m_services.scanCode)
        ui::whenDone(m_services.scanCode(this), m_centre,
                     [centre = m_centre](const std::optional<QString>& code) {
                         centre->applyScannedCode(code);
                     });
}

void ProductionCentreScreen::openBatchQr(const QString& batchId) {
    const std::optional<BatchQrView> view = m_centre->batchQrView(batchId);
    if (!view) return;
    auto* dialog = new BatchQrDialog(*view, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &BatchQrDialog::printRequested, m_centre,
            [centre = m_centre, batchId, printer = m_services.printer] {
                launchDetached(centre->printBatchLabel(batchId, printer),
                               QStringLiteral("Production action error: "));
            });
    dialog->open();
}

void ProductionCentreScreen::startExport() {
    launchDetached(
        m_centre->exportData(
            [this]() -> QCoro::Task<std::optional<QString>> { return askExportChoice(this); },
            m_files),
        QStringLiteral("Production export error: "));
}

void ProductionCentreScreen::pickDay() {
    auto* dialog = new ui::DayPickerDialog(kProductionFirstDay, kProductionLastDay,
                                           m_centre->day().date(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, m_centre, [centre = m_centre, dialog](int result) {
        if (result == QDialog::Accepted) centre->setDay(dialog->day());
    });
    dialog->open();
}

void ProductionCentreScreen::confirmDiscard() {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QVBoxLayout* outer = ui::beginDialog(dialog, "productionDiscardConfirm",
                                         QStringLiteral("Pobrać wersję zespołu?"));
    outer->addWidget(wrapped(QStringLiteral("Niewysłane zmiany lokalne zostaną odrzucone. Najpierw "
                                            "zachowaj eksport danych."),
                             dialog));
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), dialog);
    auto* take = new QPushButton(QStringLiteral("Pobierz wersję zespołu"), dialog);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(take);
    outer->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(take, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::accepted, m_centre, [centre = m_centre] {
        launchDetached(centre->discardLocalChanges(), QStringLiteral("Production discard error: "));
    });
    dialog->open();
}

}  // namespace korvina::production
