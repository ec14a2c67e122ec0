/*
 * Builds the whole assistant page once in the constructor and from then on mirrors the model into
 * it. A user action goes from a widget's signal to the model, through run() where the action is a
 * coroutine; the model's changed signal, or the handler itself, then calls redraw(), which pulls
 * the state back into the widgets. The page keeps almost no state of its own: m_rulesTouched is
 * the one flag it remembers. Where redraw() writes into a widget whose signal would pass for user
 * input, a QSignalBlocker breaks the loop.
 */
#include "app/assistant/assistant_screen.h"

#include "app/assistant/ai_consent_dialog.h"
#include "app/platform/safe_launch.h"
#include "app/ui/icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::assistant {

namespace {

const QString kLogPrefix = QStringLiteral("Assistant error: ");
// Visible lines of the order field before it scrolls; the height is worked out from the font in
// buildDraftCard().
constexpr int kOrderTextLines = 4;

// The frame belongs to `parent` and its layout to the frame, so `*column` is a borrowed pointer
// for filling the card. The caller still has to add the returned frame to its own layout. An empty
// title leaves out the heading.
QFrame* card(QWidget* parent, const QString& title, QVBoxLayout** column) {
    auto* frame = new QFrame(parent);
    ui::setStyleRole(frame, "card");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    if (!title.isEmpty()) layout->addWidget(ui::plainLabel(title, frame, "heading"));
    *column = layout;
    return frame;
}

// Removes and deletes every item of `layout`.
void clearLayout(QVBoxLayout* layout) {
    // takeAt() returns null once the layout is empty, which ends the loop; an empty layout is left
    // as it is.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() acts only when control is back in the event loop. Without hide() the
            // old lines would stay on screen beside the new ones added right after.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the item, but deleting it does not delete the widget it wraps, so
        // both need their own deletion.
        delete item;
    }
}

// A checkable button flips itself on every click, before the handler runs. The chips are not in a
// button group, so the handlers call redraw() to set the checked state from the model.
QPushButton* chip(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    ui::setStyleRole(b, "segment");
    return b;
}

// Runs a model action nobody awaits; the model's actions never fail.
void run(QCoro::Task<void>&& task) {
    // Slots are ordinary functions and cannot co_await, so the task is moved out of them here.
    launchDetached(std::move(task), kLogPrefix);
}

}  // namespace

// The order matters: the model comes first because redraw() and the handlers use it, the three
// cards follow because redraw() writes to their widgets unconditionally, and start() comes last.
// `services` has already been moved from when the body runs, so everything below reads m_services.
AssistantScreen::AssistantScreen(core::AppState& state, AssistantScreenServices services,
                                 QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("assistantScreen"));
    AssistantServices modelServices;
    modelServices.recorder = m_services.recorder;
    modelServices.temporaryDirectory = m_services.temporaryDirectory;
    // Adds this screen as the first argument, which the model does not know about. With no
    // openOrderForm given, the call does nothing.
    modelServices.openOrderForm = [this](const core::AiOrderDraft& draft, const QString& id) {
        if (m_services.openOrderForm) m_services.openOrderForm(this, draft, id);
    };
    // The model is a child of the screen, so Qt deletes it; m_model only borrows it.
    m_model = new AssistantModel(state, std::move(modelServices), this);
    m_model->setConsentAsker(
        [this]() { return askAiConsent(this, m_services.launcher, m_services.privacyPage); });

    // Created without a parent and handed to the SectionPage further down, once it is filled.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    column->addWidget(ui::plainLabel(QStringLiteral("ASYSTENT KORVINA"), body, "secondary"));
    auto* headline =
        ui::plainLabel(QStringLiteral("Mniej wpisywania.\nCzytelny plan dnia."), body, "heading");
    QFont big = headline->font();
    // Relative to the label's own font, so a 10 pt heading becomes 14 pt and follows the theme.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    headline->setFont(big);
    column->addWidget(headline);
    column->addWidget(
        ui::plainLabel(QStringLiteral("Podyktuj zlecenie lub sprawdź, czym warto zająć się w "
                                      "lakierni."),
                       body, "secondary"));

    m_loading = new QProgressBar(body);
    m_loading->setObjectName(QStringLiteral("ai-loading"));
    // Minimum equal to maximum turns the bar into a moving busy indicator, as there is no progress
    // to measure.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    column->addWidget(m_loading);
    m_error = ui::plainLabel(QString(), body, "error");
    m_error->setObjectName(QStringLiteral("ai-error"));
    column->addWidget(m_error);

    buildConnectionCard(column);

    auto* modes = new QHBoxLayout;
    m_modeDraft = chip(QStringLiteral("Nowe zlecenie"), body);
    m_modeDraft->setObjectName(QStringLiteral("ai-mode-draft"));
    m_modeManager = chip(QStringLiteral("Raport kierownika"), body);
    m_modeManager->setObjectName(QStringLiteral("ai-mode-manager"));
    modes->addWidget(m_modeDraft);
    modes->addWidget(m_modeManager);
    modes->addStretch(1);
    column->addLayout(modes);
    connect(m_modeDraft, &QPushButton::clicked, this, [this] {
        m_model->setMode(AssistantMode::Draft);
        // Needed even if Draft was already the mode: the click has just unchecked the chip, and
        // redraw() checks it again.
        redraw();
    });
    connect(m_modeManager, &QPushButton::clicked, this, [this] {
        m_model->setMode(AssistantMode::Manager);
        redraw();
    });

    buildDraftCard(column);
    buildManagerCard(column);

    column->addWidget(ui::plainLabel(
        QStringLiteral("AI pomaga w organizacji pracy. Nie steruje linią, nie wysyła SMS-ów i nie "
                       "zatwierdza operacji. Rozpoznawanie wad powłok oraz analiza parametrów "
                       "linii nie są częścią tej wersji asystenta."),
        body, "secondary"));
    column->addStretch(1);

    auto* page = new ui::SectionPage(QStringLiteral("Asystent AI"), QString(), body, nullptr, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    m_snack = new ui::SnackBar(this);
    // Set before start(), so a message raised during the first load already has a place to appear.
    m_model->setSnackHost([this](const QString& text) { m_snack->showMessage(text, true); });

    connect(m_model, &AssistantModel::changed, this, &AssistantScreen::redraw);
    // Only Active counts as foreground: Inactive, Hidden and Suspended are all passed on as false.
    // The handler forwards changes; the state at construction is not sent from here.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { m_model->setForeground(s == Qt::ApplicationActive); });
    // Puts the empty labels and unset buttons into a state that matches the model before start()
    // begins its work.
    redraw();
    run(m_model->start());
}

// The model, being a child object, is deleted by the QWidget base destructor, after m_services is
// gone. close() therefore runs here, while the services and child widgets used by the model's
// callbacks still exist.
AssistantScreen::~AssistantScreen() {
    m_model->close();
}

// Lays out the status line, the folding rules section and the refresh button. The rules text,
// owner switch and usage line all sit in m_rules, so one setVisible() in redraw() folds them
// together, while m_switchBox can also be hidden alone.
void AssistantScreen::buildConnectionCard(QVBoxLayout* column) {
    QVBoxLayout* inner = nullptr;
    // `column` is the layout installed on the page body, so parentWidget() gives that body as the
    // card's parent. The other two cards rely on this too.
    QFrame* frame = card(column->parentWidget(), QStringLiteral("Połączenie i dostęp"), &inner);
    m_statusLine = ui::plainLabel(QString(), frame);
    m_statusLine->setObjectName(QStringLiteral("ai-status"));
    inner->addWidget(m_statusLine);

    m_rulesToggle = new QToolButton(frame);
    m_rulesToggle->setText(QStringLiteral("Zasady działania i wykorzystanie"));
    m_rulesToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_rulesToggle->setCheckable(true);
    m_rulesToggle->setArrowType(Qt::RightArrow);
    inner->addWidget(m_rulesToggle);
    m_rules = new QWidget(frame);
    auto* rules = new QVBoxLayout(m_rules);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->addWidget(ui::plainLabel(
        QStringLiteral("Po wybraniu analizy tekst lub nagranie trafia do usługi OpenAI. Raport "
                       "korzysta z danych serwera i uprawnień użytkownika; nie uwzględnia "
                       "niewysłanych zmian offline. Korvina nie zapisuje historii rozmów ani "
                       "nagrań. Nagranie robocze jest usuwane po próbie lub anulowaniu."),
        m_rules, "secondary"));
    m_switchBox = new QWidget(m_rules);
    auto* switchColumn = new QVBoxLayout(m_switchBox);
    switchColumn->setContentsMargins(0, 0, 0, 0);
    m_switch = new QCheckBox(QStringLiteral("Włącz asystenta dla lakierni"), m_switchBox);
    m_switch->setObjectName(QStringLiteral("ai-company-switch"));
    switchColumn->addWidget(m_switch);
    switchColumn->addWidget(ui::plainLabel(
        QStringLiteral("Zezwól na przetwarzanie danych potrzebnych do wybranej funkcji AI."),
        m_switchBox, "secondary"));
    rules->addWidget(m_switchBox);
    m_usage = ui::plainLabel(QString(), m_rules, "secondary");
    m_usage->setObjectName(QStringLiteral("ai-usage"));
    rules->addWidget(m_usage);
    inner->addWidget(m_rules);
    connect(m_rulesToggle, &QToolButton::toggled, this, [this] {
        // From the first toggle by the user, redraw() stops opening and closing the section by
        // itself. The arrow and the visibility are not changed here but in the redraw() that
        // follows.
        m_rulesTouched = true;
        redraw();
    });
    // The box shows the server's state; a click only asks for the change.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) {
        {
            const QSignalBlocker block(m_switch);
            // The click has already flipped the box, so it is put back first. If the model says
            // off and the user clicks, `on` is true, the box returns to off and the request goes
            // out with true; the tick appears once the model reports it.
            m_switch->setChecked(m_model->ownerSwitchOn());
        }
        run(m_model->toggleCompanyAi(on));
    });

    m_refresh = new QPushButton(QStringLiteral("Sprawdź ponownie"), frame);
    m_refresh->setObjectName(QStringLiteral("ai-refresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui::setStyleRole(m_refresh, "text");
    inner->addWidget(m_refresh, 0, Qt::AlignLeft);
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { run(m_model->loadAssistantStatus()); });
    column->addWidget(frame);
}

// The widgets follow the order of work: dictate or type the text, request a draft, check its
// lines, pick a customer, open the order form. Everything from the draft onwards sits in
// m_draftBox, which redrawDraft() shows only while the model holds a draft.
void AssistantScreen::buildDraftCard(QVBoxLayout* column) {
    QVBoxLayout* inner = nullptr;
    m_draftCard = card(column->parentWidget(), QStringLiteral("Podyktuj nowe zlecenie"), &inner);
    m_draftCard->setObjectName(QStringLiteral("ai-draft-card"));
    inner->addWidget(ui::plainLabel(
        QStringLiteral("Podaj klienta, element, sztuki, łączną powierzchnię, RAL i termin. "
                       "Nagrywaj w spokojnym miejscu. Możesz też wpisać wypowiedź."),
        m_draftCard));
    QLabel* small = ui::plainLabel(
        QStringLiteral("Po zatrzymaniu nagranie zostanie przekazane do OpenAI. Podaj tylko "
                       "informacje potrzebne do szkicu zlecenia."),
        m_draftCard, "secondary");
    QFont smaller = small->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
    small->setFont(smaller);
    inner->addWidget(small);

    auto* buttons = new QHBoxLayout;
    // Has no text yet, because redrawDraft() sets the label and icon to match the recording state.
    m_record = new QPushButton(m_draftCard);
    m_record->setObjectName(QStringLiteral("ai-record"));
    m_cancelRecording = new QPushButton(QStringLiteral("Anuluj nagranie"), m_draftCard);
    m_cancelRecording->setObjectName(QStringLiteral("ai-cancel-recording"));
    ui::setStyleRole(m_cancelRecording, "text");
    buttons->addWidget(m_record);
    buttons->addWidget(m_cancelRecording);
    buttons->addStretch(1);
    inner->addLayout(buttons);
    connect(m_record, &QPushButton::clicked, this, [this] {
        // One button starts and stops. The model is asked at the moment of the click, so the
        // choice does not depend on what the button happens to show.
        run(m_model->recording() ? m_model->stopAndTranscribe() : m_model->startVoiceRecording());
    });
    connect(m_cancelRecording, &QPushButton::clicked, this,
            [this] { run(m_model->cancelVoiceRecording()); });

    inner->addWidget(new QLabel(QStringLiteral("Treść zlecenia"), m_draftCard));
    m_orderText = new QPlainTextEdit(m_draftCard);
    m_orderText->setObjectName(QStringLiteral("ai-order-text"));
    m_orderText->setPlaceholderText(
        QStringLiteral("Przykład: dla firmy Kowalski, 12 wsporników, łącznie 4 m², RAL 9005, na "
                       "piątek."));
    const int lineHeight = m_orderText->fontMetrics().lineSpacing();
    // With a line spacing of 17 px this gives 17 * 4 + 24 = 92 px.
    m_orderText->setFixedHeight(lineHeight * kOrderTextLines + 24);
    inner->addWidget(m_orderText);
    connect(m_orderText, &QPlainTextEdit::textChanged, this, [this] {
        // The model gets the text first and is then read back, since it may keep less than was
        // typed.
        m_model->setOrderText(m_orderText->toPlainText());
        if (m_orderText->toPlainText() != m_model->orderText()) {
            // Over the length limit: the field keeps what the model kept.
            const QSignalBlocker block(m_orderText);
            // Unblocked, setPlainText() would emit textChanged and enter this handler again.
            m_orderText->setPlainText(m_model->orderText());
            // setPlainText() puts the cursor at the start, so without this the next typed letters
            // would land in front of the text.
            m_orderText->moveCursor(QTextCursor::End);
        }
        redraw();
    });

    m_prepareDraft = new QPushButton(QStringLiteral("Przygotuj szkic do sprawdzenia"), m_draftCard);
    m_prepareDraft->setObjectName(QStringLiteral("ai-prepare-draft"));
    ui::setStyleRole(m_prepareDraft, "primary");
    inner->addWidget(m_prepareDraft, 0, Qt::AlignLeft);
    connect(m_prepareDraft, &QPushButton::clicked, this,
            [this] { run(m_model->requestOrderDraft()); });

    m_draftBox = new QWidget(m_draftCard);
    m_draftBox->setObjectName(QStringLiteral("ai-draft"));
    auto* box = new QVBoxLayout(m_draftBox);
    box->setContentsMargins(0, 8, 0, 0);
    box->addWidget(ui::plainLabel(QStringLiteral("Sprawdź szkic"), m_draftBox, "heading"));
    box->addWidget(ui::plainLabel(
        QStringLiteral("To propozycja. W formularzu sprawdź wszystkie dane, termin, farbę i "
                       "wycenę. Zlecenie zostanie zapisane dopiero po wybraniu „Przyjmij”."),
        m_draftBox, "secondary"));
    // A nested layout just for the draft's lines, so redrawDraft() can empty and refill it without
    // touching the heading above or the customer box below.
    m_draftLines = new QVBoxLayout;
    box->addLayout(m_draftLines);
    m_customerLabel =
        new QLabel(QStringLiteral("Wskaż właściwego klienta z kartoteki"), m_draftBox);
    box->addWidget(m_customerLabel);
    m_customers = new QComboBox(m_draftBox);
    m_customers->setObjectName(QStringLiteral("ai-customer"));
    box->addWidget(m_customers);
    // activated is emitted only for a choice made by the user, not when the code fills the list or
    // sets the index, so a redraw cannot choose a customer. The id travels as item data; the
    // visible text is only the name.
    connect(m_customers, &QComboBox::activated, this, [this](int index) {
        m_model->chooseCustomer(m_customers->itemData(index).toString());
    });
    m_noCustomers = ui::plainLabel(
        QStringLiteral("Najpierw dodaj klienta w sekcji Klienci. AI nie tworzy klientów "
                       "automatycznie."),
        m_draftBox, "secondary");
    box->addWidget(m_noCustomers);
    m_openOrder = new QPushButton(QStringLiteral("Otwórz formularz zlecenia"), m_draftBox);
    m_openOrder->setObjectName(QStringLiteral("ai-open-order"));
    ui::setStyleRole(m_openOrder, "primary");
    box->addWidget(m_openOrder, 0, Qt::AlignLeft);
    connect(m_openOrder, &QPushButton::clicked, this, [this] { m_model->openDraftInOrderForm(); });
    inner->addWidget(m_draftBox);
    column->addWidget(m_draftCard);
}

// A chip is made for each report kind up front, whatever the user may see; redrawReport() hides
// those missing from visibleReports(). Rights that change later therefore need no rebuilding.
void AssistantScreen::buildManagerCard(QVBoxLayout* column) {
    QVBoxLayout* inner = nullptr;
    m_managerCard = card(column->parentWidget(), QStringLiteral("Asystent kierownika"), &inner);
    m_managerCard->setObjectName(QStringLiteral("ai-manager-card"));
    inner->addWidget(ui::plainLabel(
        QStringLiteral("Wybierz raport. Liczby i lista pozycji pochodzą z bazy, a AI pomaga "
                       "ułożyć kolejne działania. Raport nie zmienia zleceń ani magazynu."),
        m_managerCard));
    auto* chips = new QHBoxLayout;
    for (const QString& kind : reportKinds()) {
        QPushButton* b = chip(reportChipLabel(kind), m_managerCard);
        b->setObjectName(QStringLiteral("ai-report-") + kind);
        // Lets redrawReport() tell which kind a chip stands for. The click handler does not read
        // it, as it holds its own copy of `kind`, which must outlive the loop.
        b->setProperty("report", kind);
        connect(b, &QPushButton::clicked, this, [this, kind] {
            m_model->setReport(kind);
            redraw();
        });
        chips->addWidget(b);
        m_reportChips.append(b);
    }
    chips->addStretch(1);
    inner->addLayout(chips);
    inner->addWidget(new QLabel(QStringLiteral("Dodatkowe pytanie (opcjonalne)"), m_managerCard));
    m_question = new QLineEdit(m_managerCard);
    m_question->setObjectName(QStringLiteral("ai-question"));
    m_question->setPlaceholderText(QStringLiteral("Na czym skupić się w tym raporcie?"));
    // The field itself stops typing at this length and cuts longer pasted text.
    m_question->setMaxLength(1000);
    inner->addWidget(m_question);
    connect(m_question, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model->setQuestionText(text); });
    m_requestReport = new QPushButton(QStringLiteral("Przygotuj omówienie"), m_managerCard);
    m_requestReport->setObjectName(QStringLiteral("ai-report"));
    ui::setStyleRole(m_requestReport, "primary");
    inner->addWidget(m_requestReport, 0, Qt::AlignLeft);
    connect(m_requestReport, &QPushButton::clicked, this,
            [this] { run(m_model->requestManagerReport()); });
    // Holds nothing but the report lines, so its layout can be cleared completely for each redraw.
    m_reportContent = new QWidget(m_managerCard);
    m_reportContent->setObjectName(QStringLiteral("ai-report-result"));
    m_reportLines = new QVBoxLayout(m_reportContent);
    m_reportLines->setContentsMargins(0, 8, 0, 0);
    inner->addWidget(m_reportContent);
    column->addWidget(m_managerCard);
}

// Can be called at any time and any number of times after construction, as it reads the model and
// writes the widgets without changing the model. New widgets that emit a handled signal when set
// from code need a blocker here as well.
void AssistantScreen::redraw() {
    const AssistantModel& m = *m_model;
    const bool busy = m.busy();
    m_loading->setVisible(busy);
    m_error->setVisible(m.errorLine().has_value());
    // Cleared together with hiding, so an old error does not linger in the label.
    m_error->setText(m.errorLine().value_or(QString()));

    m_statusLine->setText(m.statusLine());
    if (!m_rulesTouched) {
        // Open by itself while the owner still has to switch the service on.
        const QSignalBlocker block(m_rulesToggle);
        // With signals on, this would run the toggled handler, which sets m_rulesTouched and would
        // end the automatic behaviour at its first use. While that flag is false the section also
        // closes by itself once the owner switch is no longer awaited.
        m_rulesToggle->setChecked(m.awaitsOwnerSwitch());
    }
    // Read after the block above, so it covers both the automatic state and the user's choice.
    const bool rulesOpen = m_rulesToggle->isChecked();
    m_rulesToggle->setArrowType(rulesOpen ? Qt::DownArrow : Qt::RightArrow);
    m_rules->setVisible(rulesOpen);
    m_switchBox->setVisible(m.showsOwnerSwitch());
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(m.ownerSwitchOn());
    }
    m_switch->setEnabled(m.ownerSwitchEnabled());
    const std::optional<QString> usage = m.usageLine();
    m_usage->setVisible(usage.has_value());
    m_usage->setText(usage.value_or(QString()));
    m_refresh->setEnabled(m.canRefresh());

    m_modeDraft->setVisible(m.showsDraftMode());
    m_modeManager->setVisible(m.showsManagerMode());
    // Comparing both chips with the one mode leaves at most one checked, whichever was clicked.
    m_modeDraft->setChecked(m.mode() == AssistantMode::Draft);
    m_modeManager->setChecked(m.mode() == AssistantMode::Manager);
    m_modeDraft->setEnabled(m.modeChipsEnabled());
    m_modeManager->setEnabled(m.modeChipsEnabled());

    m_draftCard->setVisible(m.showsDraftCard());
    // A hidden card keeps its old contents; they are refreshed in the same redraw that shows it
    // again.
    if (m.showsDraftCard()) redrawDraft();
    m_managerCard->setVisible(m.showsManagerCard());
    if (m.showsManagerCard()) redrawReport();
}

// Runs only while the draft card is shown. The recording and text controls are updated each time,
// the customer part only if there is a draft.
void AssistantScreen::redrawDraft() {
    const AssistantModel& m = *m_model;
    m_record->setEnabled(m.canRecord());
    m_record->setText(m.recordButtonText());
    m_record->setIcon(
        style()->standardIcon(m.recording() ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    m_cancelRecording->setVisible(m.recording());
    // Written only if the texts differ, because setPlainText() resets the cursor, selection and
    // undo history. While the user types, both sides usually match and the field is left alone.
    if (m_orderText->toPlainText() != m.orderText()) {
        const QSignalBlocker block(m_orderText);
        m_orderText->setPlainText(m.orderText());
    }
    m_orderText->setEnabled(m.orderTextEnabled());
    m_prepareDraft->setEnabled(m.canPrepareDraft());

    m_draftBox->setVisible(m.draft().has_value());
    // Comes before the early return, so the lines of a dropped draft go away too.
    clearLayout(m_draftLines);
    if (!m.draft()) return;
    for (const QString& line : m.draftLines())
        m_draftLines->addWidget(ui::plainLabel(line, m_draftBox));
    const auto choices = m.customerChoices();
    // Either the list with its label or the hint to add a customer is shown, never both.
    m_customers->setVisible(!choices.isEmpty());
    m_customerLabel->setVisible(!choices.isEmpty());
    m_noCustomers->setVisible(choices.isEmpty());
    {
        const QSignalBlocker block(m_customers);
        m_customers->clear();
        for (const auto& [id, name] : choices) m_customers->addItem(name, id);
        // Adding to an empty combo box selects its first entry. Index -1 undoes that, so nobody
        // seems chosen until the model has an id; findData() also gives -1 for an id no longer in
        // the list.
        m_customers->setCurrentIndex(
            m.chosenCustomerId() ? m_customers->findData(*m.chosenCustomerId()) : -1);
    }
    m_customers->setEnabled(!m.busy());
    m_openOrder->setEnabled(m.canOpenOrderForm());
}

// Runs only while the manager card is shown and rebuilds the report lines from scratch each time.
void AssistantScreen::redrawReport() {
    const AssistantModel& m = *m_model;
    const QStringList visible = m.visibleReports();
    for (QPushButton* b : m_reportChips) {
        const QString kind = b->property("report").toString();
        b->setVisible(visible.contains(kind));
        b->setChecked(kind == m.report());
        // Recording locks the chips as well, although it belongs to the other card.
        b->setEnabled(!m.busy() && !m.recording());
    }
    m_question->setEnabled(!m.busy());
    // setText() moves the cursor to the end, so an unchanged question is not written again.
    if (m_question->text() != m.questionText()) {
        const QSignalBlocker block(m_question);
        m_question->setText(m.questionText());
    }
    m_requestReport->setEnabled(m.canRequestReport());
    clearLayout(m_reportLines);
    const QList<ReportLine> lines = m.reportLines();
    // Hides the container along with its top margin when there is no report.
    m_reportContent->setVisible(!lines.isEmpty());
    for (const ReportLine& line : lines) {
        m_reportLines->addWidget(
            ui::plainLabel(line.text, m_reportContent, line.heading ? "heading" : nullptr));
    }
}

}  // namespace korvina::assistant
