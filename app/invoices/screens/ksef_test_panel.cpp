/*
 * Draws the KSeF TEST panel from a KsefTestPanelModel and passes typed text and clicks on to it.
 * The constructor builds the lasting controls once and ties the model's changed signal to sync,
 * which updates those controls and rebuilds the document and history columns from nothing. Model
 * operations are started through launch without being awaited, so their results reach the screen
 * by way of that signal. The owner calls start to open the model; finish ends the panel once,
 * closes the model and reports which editor step, if any, should follow.
 */
#include "app/invoices/screens/ksef_test_panel.h"

#include "app/invoices/ksef_states.h"
#include "app/platform/safe_launch.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

// Used for the KSeF numbers, which the user can mark and copy with the mouse or the keyboard.
QLabel* selectable(const QString& text, QWidget* parent) {
    QLabel* label = ui::plainLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A titled section that opens and closes; returns the toggle and fills `body`.
QToolButton* addSection(QVBoxLayout* column, QWidget* parent, const QString& title,
                        const QString& line, QWidget*& body, QLabel** lineLabel = nullptr) {
    auto* toggle = new QToolButton(parent);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(toggle);
    QLabel* second = ui::plainLabel(line, parent, "secondary");
    column->addWidget(second);
    // Only a caller whose second line changes later asks for the label; the settings section does,
    // as sync rewrites its line.
    if (lineLabel) *lineLabel = second;
    body = new QWidget(parent);
    // Starts closed, in step with the unchecked toggle and its right arrow. A later
    // setChecked(true) opens it through the same handler as a click.
    body->setVisible(false);
    column->addWidget(body);
    // `body` refers to the caller's variable, which may be a local, so the pointer itself is
    // copied into the handler. With the body as context, the connection ends when the body is
    // destroyed.
    QObject::connect(toggle, &QToolButton::toggled, body, [toggle, b = body](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        b->setVisible(open);
    });
    return toggle;
}

// Empties a column and one level of layouts inside it, which is enough here: the only nested
// layout in these columns is the row of demo choices, and it holds its buttons directly.
void clearColumn(QVBoxLayout* column) {
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Later: the button being clicked may be among them.
            w->hide();
            // Runs once control is back in the event loop. Until then the old widget is only
            // hidden, so it does not show beside its replacement.
            w->deleteLater();
        }
        // The widgets in a nested layout belong to the parent widget, not to the layout. Deleting
        // the layout alone would leave them on the screen.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        // takeAt hands the item over to the caller. For a nested layout the item is the layout
        // itself, so this frees it, after its own items are gone.
        delete item;
    }
}

// Builds the small print of one history event: who and when on the first line, the KSeF code on a
// second if there is one. The owner stands in only when the actor key is absent, not when its text
// is empty.
QString eventLine(const json::object& e) {
    QString actor = ksefStatusText(e, "actor_label");
    if (!e.contains("actor_label")) actor = QStringLiteral("Właściciel");
    QString line = actor + QStringLiteral(" · ") + ksefLocalTime(ksefStatusText(e, "created_at"));
    if (const json::value* code = e.if_contains("status_code")) {
        // Serializing a string would put JSON quotes around it, so strings are taken as they are;
        // the number 200 becomes "200".
        const QString text = code->is_string() ? base::toQString(code->as_string())
                                               : QString::fromUtf8(base::serializeJson(*code));
        line += QStringLiteral("\nKod KSeF: ") + text;
    }
    return line;
}

}  // namespace

KsefTestPanel::KsefTestPanel(KsefTestPanelInputs inputs, QWidget* parent)
    : QWidget(parent), m_model(std::make_unique<KsefTestPanelModel>(std::move(inputs))) {
    setObjectName(QStringLiteral("ksefTestPanel"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(ui::plainLabel(
        QStringLiteral("Testy nie zastępują wysłania faktury do produkcyjnego KSeF. Używaj "
                       "wyłącznie danych demonstracyjnych."),
        body));

    m_unavailable = ui::plainLabel(
        QStringLiteral("Usługa KSeF TEST nie została jeszcze podłączona do tej kompilacji. "
                       "Eksport XML jest nadal dostępny w menu faktury."),
        body, "card");
    column->addWidget(m_unavailable);
    m_progress = new QProgressBar(body);
    // Equal limits make the bar a moving busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_error = ui::plainLabel(QString(), body, "error");
    m_error->setObjectName(QStringLiteral("ksefError"));
    column->addWidget(m_error);

    // Parent of everything that needs the service. sync shows either this widget or the notice
    // about the missing service.
    m_available = new QWidget(body);
    auto* main = new QVBoxLayout(m_available);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(10);
    column->addWidget(m_available);

    // The connection.
    m_heading = ui::plainLabel(QString(), m_available, "heading");
    main->addWidget(m_heading);
    m_createDemo = new QPushButton(QStringLiteral("Utwórz tożsamość demonstracyjną bez konta KSeF"),
                                   m_available);
    main->addWidget(m_createDemo);
    // Fills m_settingsBody and m_settingsLine, so it has to run before the layout below is put on
    // the body.
    m_settingsToggle =
        addSection(main, m_available, QStringLiteral("Ustawienia połączenia i token"), QString(),
                   m_settingsBody, &m_settingsLine);
    auto* settings = new QVBoxLayout(m_settingsBody);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(ui::plainLabel(
        QStringLiteral("NIP konfiguracji musi odpowiadać sprzedawcy na fakturze demonstracyjnej. "
                       "Nie zmieniaj danych rzeczywistej firmy na potrzeby testu."),
        m_settingsBody, "secondary"));
    settings->addWidget(ui::plainLabel(QStringLiteral("NIP testowy"), m_settingsBody));
    m_nip = new QLineEdit(m_settingsBody);
    m_nip->setObjectName(QStringLiteral("ksefNip"));
    settings->addWidget(m_nip);
    settings->addWidget(ui::plainLabel(QStringLiteral("Token KSeF TEST"), m_settingsBody));
    m_token = new QLineEdit(m_settingsBody);
    m_token->setObjectName(QStringLiteral("ksefToken"));
    m_token->setEchoMode(QLineEdit::Password);
    settings->addWidget(m_token);
    settings->addWidget(ui::plainLabel(QStringLiteral("Token nie jest zapisywany na urządzeniu."),
                                       m_settingsBody, "secondary"));
    auto* buttons = new QHBoxLayout;
    // These buttons sit outside the collapsible body, so they stay within reach when the settings
    // are closed.
    m_save = new QPushButton(QStringLiteral("Sprawdź i zapisz połączenie"), m_available);
    ui::setStyleRole(m_save, "primary");
    m_refresh = new QPushButton(QStringLiteral("Odśwież status"), m_available);
    // Has no text yet: sync sets it, as it differs between a demo identity and an external token.
    m_rotate = new QPushButton(m_available);
    buttons->addWidget(m_save);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_rotate);
    buttons->addStretch(1);
    main->addLayout(buttons);

    // The document, rebuilt on every change.
    m_document = new QWidget(m_available);
    m_documentColumn = new QVBoxLayout(m_document);
    m_documentColumn->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_document);

    m_historyToggle = addSection(
        main, m_available, QStringLiteral("Historia operacji"),
        QStringLiteral("Kto, kiedy i z jakim wynikiem. Bez tokenów i kluczy."), m_historyBody);
    m_historyColumn = new QVBoxLayout(m_historyBody);
    m_historyColumn->setContentsMargins(0, 0, 0, 0);

    // Set by addSection through its reference parameter. The section is fixed text that sync does
    // not touch, so neither its toggle nor its body is stored.
    QWidget* offline = nullptr;
    addSection(main, m_available, QStringLiteral("Tryby offline i awarii — przygotowanie"),
               QStringLiteral("Wysyłka offline pozostaje wyłączona."), offline);
    auto* offlineColumn = new QVBoxLayout(offline);
    offlineColumn->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> entries[] = {
        {"Brak internetu nie oznacza ogłoszonej awarii KSeF.",
         "Zachowaj szkic. Zwykła kolejka synchronizacji nie wystawia faktury w ustawowym trybie "
         "offline."},
        {"Przed uruchomieniem potrzebne są:",
         "Certyfikat KSeF typu 2 i chroniony klucz, kody QR I i II, właściwa wizualizacja FA(3), "
         "aktualne komunikaty MF, terminy według dni roboczych oraz obsługa korekty technicznej."},
        {"Rozróżniamy offline24, niedostępność, awarię i awarię całkowitą.",
         "Nie wyznaczamy terminu ani nie uruchamiamy tego trybu bez wymaganej konfiguracji."},
    };
    for (const auto& [title, text] : entries) {
        offlineColumn->addWidget(ui::plainLabel(QString::fromUtf8(title), offline, "heading"));
        offlineColumn->addWidget(ui::plainLabel(QString::fromUtf8(text), offline));
    }
    column->addStretch(1);

    auto* back = new QPushButton(QStringLiteral("Wróć"));
    ui::setStyleRole(back, "text");
    auto* page =
        new ui::SectionPage(QStringLiteral("KSeF · środowisko TEST"), QString(), body, back, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    // kNoStep means that the user just leaves; the other callers of finish pass the editor step to
    // go to.
    connect(back, &QPushButton::clicked, this, [this] { finish(kNoStep); });
    // textEdited fires for the user's typing only. When sync writes the model's text into the
    // field, nothing is sent back to the model.
    connect(m_nip, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_model->setNipField(t); });
    connect(m_token, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_model->setTokenField(t); });
    connect(m_createDemo, &QPushButton::clicked, this,
            [this] { launch(m_model->createDemoIdentity()); });
    connect(m_save, &QPushButton::clicked, this, [this] { launch(m_model->saveConnection()); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { launch(m_model->refreshPressed()); });
    connect(m_rotate, &QPushButton::clicked, this, [this] {
        // The model receives the question as a function, so the dialog appears when the model asks
        // for it, and the answer returns to the model as the task's result.
        launch(m_model->rotateToken([this] {
            return ui::askToConfirm(
                this, ui::ConfirmQuestion{
                          .title = QStringLiteral("Wymienić poświadczenia KSeF TEST?"),
                          .text = QStringLiteral(
                              "Nowy token zostanie sprawdzony dla tego samego NIP. Historia, "
                              "numery KSeF i UPO pozostaną zachowane. Poprzedni token zewnętrzny "
                              "unieważnij w KSeF po sprawdzeniu nowego połączenia."),
                          .confirmLabel = QStringLiteral("Sprawdź i wymień"),
                          .cancelLabel = QStringLiteral("Anuluj")});
        }));
    });
    connect(m_model.get(), &KsefTestPanelModel::changed, this, &KsefTestPanel::sync);
    // The application's lifecycle, from opening until the panel closes.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With the panel as context, the connection goes away with it. The cast gives null if the
        // application object is not a GUI one, and then there is no lifecycle to follow.
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) {
                    // Only the active state counts as true; inactive, hidden and suspended all
                    // arrive as false.
                    m_model->applicationStateChanged(s == Qt::ApplicationActive);
                });
    }
    // Gives the controls their first texts and visibility, before any signal from the model.
    sync();
}

// Covers a panel destroyed without finish. After finish this is a second call, so the model's
// close has to bear being repeated.
KsefTestPanel::~KsefTestPanel() {
    m_model->close();
}

// The constructor does not open the model; the owner has to call this on the finished panel.
void KsefTestPanel::start() {
    launch(m_model->open());
}

// Ends the panel at most once: a second click on "Wróć", or on an issue after it, finds m_finished
// set and does nothing.
void KsefTestPanel::finish(int step) {
    if (m_finished) return;
    m_finished = true;
    // Takes the NIP and the token out of the visible fields. clear does not fire textEdited, so
    // the model is not told of an edit.
    m_nip->clear();
    m_token->clear();
    m_model->close();
    // Comes last, when the fields are empty and the model is closed. No member is used after it,
    // whatever the receiver does with the panel.
    emit finished(step);
}

// Click handlers are plain functions and cannot await, so the task runs on by itself and the panel
// redraws on the model's changed signal.
void KsefTestPanel::launch(QCoro::Task<void>&& task) {
    launchDetached(std::move(task), QStringLiteral("KSeF TEST: "));
}

// Sets everything from the model's present state, never from what the signal was about, so calling
// it more often than needed does no harm.
void KsefTestPanel::sync() {
    const KsefTestPanelModel& m = *m_model;
    const bool busy = m.busy();
    m_unavailable->setVisible(!m.serviceAvailable());
    m_available->setVisible(m.serviceAvailable());
    m_progress->setVisible(busy);
    m_error->setText(m.errorMessage());
    m_error->setVisible(!m.errorMessage().isEmpty());

    m_heading->setText(m.configured() ? QStringLiteral("Połączenie skonfigurowane")
                                      : QStringLiteral("Podłącz uprawnienia testowe"));
    m_createDemo->setVisible(!m.configured());
    m_createDemo->setEnabled(!busy);
    m_settingsLine->setText(m.configured() ? QStringLiteral("NIP ") + m.nipField() +
                                                 QStringLiteral(" · połączenie zapisane")
                                           : QStringLiteral("Podłącz uprawnienia TEST"));
    // Open at first while not configured; afterwards as the user left it.
    if (!m_settingsTouched) {
        // m_settingsTouched is set by the first sync that finds a connection, not by a click.
        // Until then each sync opens the section; that first configured sync closes it, and later
        // ones leave the toggle to the user.
        m_settingsToggle->setChecked(!m.configured());
        if (m.configured()) m_settingsTouched = true;
    }
    // Written only when different: setText moves the cursor to the end, which would disturb
    // someone typing in the middle of the text.
    if (m_nip->text() != m.nipField()) m_nip->setText(m.nipField());
    if (m_token->text() != m.tokenField()) m_token->setText(m.tokenField());
    // A saved connection fixes the NIP, because a token is replaced for the same NIP. The token
    // field stays editable, as the replacement is typed there.
    m_nip->setReadOnly(m.configured() || busy);
    m_token->setReadOnly(busy);
    // Saving and replacing exclude each other: the first shows without a connection, the second
    // with one.
    m_save->setVisible(!m.configured());
    m_save->setEnabled(!busy);
    m_refresh->setEnabled(!busy);
    m_rotate->setVisible(m.configured());
    m_rotate->setText(m.isDemo() ? QStringLiteral("Wymień token DEMO")
                                 : QStringLiteral("Sprawdź i wymień token"));
    m_rotate->setEnabled(!busy);
    syncDocument();
    syncHistory();
}

// Rebuilds the document section in reading order: demo choice, title and state, server messages,
// issues, then sending and UPO. The column is emptied before the early return, so a hidden section
// keeps no old controls.
void KsefTestPanel::syncDocument() {
    const KsefTestPanelModel& m = *m_model;
    clearColumn(m_documentColumn);
    m_document->setVisible(m.showsDocumentSection());
    if (!m.showsDocumentSection()) return;
    const bool busy = m.busy();
    QWidget* parent = m_document;
    QVBoxLayout* column = m_documentColumn;
    // The demo choice appears only when the panel was not opened for a document of its own.
    if (!m.document()) {
        auto* choices = new QHBoxLayout;
        for (const KsefDemoDocument& demo : ksefDemoDocuments()) {
            auto* choice = new QRadioButton(demo.label, parent);
            choice->setChecked(demo.key == m.selectedDemoKey());
            choice->setEnabled(!busy);
            // clicked is not fired by setChecked, nor by the button that loses its mark. The key
            // is compared with the model's selection at the time of the click, so clicking the
            // chosen demo again starts nothing.
            connect(choice, &QRadioButton::clicked, this, [this, key = demo.key] {
                if (key != m_model->selectedDemoKey()) launch(m_model->chooseDemo(key));
            });
            choices->addWidget(choice);
        }
        choices->addStretch(1);
        column->addLayout(choices);
    }
    column->addWidget(ui::plainLabel(m.documentTitle(), parent, "heading"));
    const QString state = m.state();
    column->addWidget(ui::plainLabel(ksefStateLabel(state), parent));
    const json::object& status = m.status();
    // Only a real JSON true counts. A missing key, a null or a value of another type shows no
    // notice; upoAvailable below is read the same way.
    if (const json::value* v = status.if_contains("refreshError");
        v && v->is_bool() && v->as_bool())
        column->addWidget(ui::plainLabel(
            QStringLiteral(
                "Wyświetlono ostatni zapisany wynik. Nie udało się odświeżyć połączenia."),
            parent, "notice"));
    if (const QString number = ksefStatusText(status, "ksefNumber"); !number.isEmpty())
        column->addWidget(selectable(QStringLiteral("Numer TEST: ") + number, parent));
    if (const json::value* code = status.if_contains("code"); code && !code->is_null())
        column->addWidget(ui::plainLabel(
            QStringLiteral("Kod odpowiedzi: ") + QString::fromUtf8(base::serializeJson(*code)),
            parent));
    for (const char* key : {"description", "action"}) {
        if (const json::value* v = status.if_contains(key); v && v->is_string())
            column->addWidget(ui::plainLabel(base::toQString(v->as_string()), parent, "secondary"));
    }
    if (isKsefInProgress(state))
        column->addWidget(ui::plainLabel(
            QStringLiteral("Wynik jest sprawdzany po powrocie do aplikacji oraz automatycznie do 6 "
                           "razy na tym ekranie. Nie wysyłamy dokumentu ponownie."),
            parent, "secondary"));
    const bool accepted = state == QLatin1String("accepted");
    if (!accepted) {
        // Decides for all issues at once whether the place of the problem is a button or plain
        // text.
        const bool tappable = m.issuesCanBeTapped();
        for (const KsefTestIssue& issue : m.issues()) {
            column->addWidget(ui::plainLabel(QStringLiteral("ⓘ ") + issue.message, parent));
            // Step 0 stands for the seller and buyer data, any other step for the items, dates and
            // scope. An issue with step 0 gets the first text, and clicking it ends the panel with
            // finished(0).
            const QString where = issue.step == 0
                                      ? QStringLiteral("Dane sprzedawcy i nabywcy")
                                      : QStringLiteral("Pozycje, daty i zakres faktury");
            if (!tappable) {
                column->addWidget(ui::plainLabel(where, parent, "secondary"));
                continue;
            }
            // The problem's way to the editor step that fixes it.
            auto* go = new QPushButton(where, parent);
            ui::setStyleRole(go, "text");
            connect(go, &QPushButton::clicked, this, [this, step = issue.step] { finish(step); });
            column->addWidget(go);
        }
    }
    if (m.offersCorrection()) {
        auto* correct = new QPushButton(QStringLiteral("Popraw dane przed KSeF TEST"), parent);
        correct->setEnabled(!busy);
        // Goes to the same step as an issue with the seller or buyer data.
        connect(correct, &QPushButton::clicked, this, [this] { finish(0); });
        column->addWidget(correct);
    }
    // An accepted document gets neither the confirmation box nor the send button, so it cannot be
    // sent again from here.
    if (accepted) {
        column->addWidget(ui::plainLabel(
            QStringLiteral(
                "Dokument przyjęty. Ponowna wysyłka i edycja tej wersji są zablokowane."),
            parent));
    } else {
        auto* confirm = new QCheckBox(
            QStringLiteral("Potwierdzam dane demonstracyjne i zakres transakcji"), parent);
        // Set before the connection below, so restoring the mark during a rebuild is not reported
        // to the model as a new choice by the user.
        confirm->setChecked(m.confirmed());
        confirm->setEnabled(!busy);
        connect(confirm, &QCheckBox::toggled, this, [this](bool on) { m_model->setConfirmed(on); });
        column->addWidget(confirm);
        column->addWidget(ui::plainLabel(
            QStringLiteral(
                "Krajowa transakcja VAT 23/8/5. W PLN: faktura, zaliczka, rozliczenie końcowe lub "
                "korekta; MPP i odbiorca według dokumentu. W walucie obcej: wyłącznie zwykła "
                "faktura i jej korekta, bez MPP i zaliczek. Bez metody kasowej, "
                "samofakturowania, marży, JST, grup VAT, nowych środków transportu i odwrotnego "
                "obciążenia. Zaliczki powiązane muszą wcześniej otrzymać numer KSeF TEST."),
            parent, "secondary"));
        auto* send = new QPushButton(QStringLiteral("Wyślij do KSeF TEST"), parent);
        send->setObjectName(QStringLiteral("ksefSend"));
        ui::setStyleRole(send, "primary");
        // Read once for each rebuild, so a change in canSend shows on the button only after the
        // model's next changed signal.
        send->setEnabled(m.canSend());
        connect(send, &QPushButton::clicked, this, [this] { launch(m_model->send()); });
        column->addWidget(send);
    }
    if (const json::value* v = status.if_contains("upoAvailable");
        v && v->is_bool() && v->as_bool()) {
        auto* open = new QPushButton(QStringLiteral("Otwórz UPO testowe"), parent);
        open->setEnabled(!busy);
        connect(open, &QPushButton::clicked, this, [this] { launch(m_model->openUpo()); });
        column->addWidget(open);
    }
    // Depends on the summary, not on upoAvailable, so the card and the button above can appear
    // independently of each other.
    if (const auto& upo = m.upoSummary()) {
        auto* card = new QFrame(parent);
        ui::setStyleRole(card, "card");
        auto* inner = new QVBoxLayout(card);
        inner->addWidget(
            ui::plainLabel(QStringLiteral("Potwierdzenie UPO · TEST"), card, "heading"));
        inner->addWidget(ui::plainLabel(upo->recipient, card));
        inner->addWidget(ui::plainLabel(QStringLiteral("Faktura: ") + upo->invoiceNumber, card));
        inner->addWidget(selectable(QStringLiteral("Numer KSeF TEST: ") + upo->ksefNumber, card));
        inner->addWidget(ui::plainLabel(QStringLiteral("Przyjęto: ") + upo->acceptedAt, card));
        inner->addWidget(ui::plainLabel(
            QStringLiteral("Podgląd danych z UPO. Zapisujemy oryginalny XML bez zmian; podgląd nie "
                           "jest weryfikacją podpisu elektronicznego."),
            card, "secondary"));
        auto* save = new QPushButton(QStringLiteral("Zapisz lub udostępnij UPO"), card);
        save->setEnabled(!busy);
        connect(save, &QPushButton::clicked, this, [this] { launch(m_model->saveOrShareUpo()); });
        inner->addWidget(save);
        column->addWidget(card);
    }
}

// Rebuilt on each sync, even while the section is closed, so opening it needs no loading step of
// its own.
void KsefTestPanel::syncHistory() {
    const KsefTestPanelModel& m = *m_model;
    clearColumn(m_historyColumn);
    QWidget* parent = m_historyBody;
    // A failed load does not hide the events the model still holds. With three events and a
    // failure, the error comes first and the three events follow; the text about no events appears
    // only without a failure.
    if (m.historyFailed()) {
        m_historyColumn->addWidget(ui::plainLabel(
            QStringLiteral("Nie udało się pobrać historii. Odśwież status."), parent, "error"));
    } else if (m.events().isEmpty()) {
        m_historyColumn->addWidget(
            ui::plainLabel(QStringLiteral("Brak zapisanych zdarzeń w tym zakresie."), parent));
    }
    for (const json::object& e : m.events()) {
        m_historyColumn->addWidget(
            ui::plainLabel(ksefEventLabel(ksefStatusText(e, "event")), parent, "heading"));
        m_historyColumn->addWidget(ui::plainLabel(eventLine(e), parent, "secondary"));
    }
    if (m.hasOlderEvents()) {
        auto* more = new QPushButton(QStringLiteral("Pokaż wcześniejsze zdarzenia"), parent);
        // Disabled during any running operation, so older events are not requested twice by quick
        // clicks.
        more->setEnabled(!m.busy());
        connect(more, &QPushButton::clicked, this, [this] { launch(m_model->loadOlderEvents()); });
        m_historyColumn->addWidget(more);
    }
}

// Only asks and changes nothing. The caller awaits the answer and goes on with the amendment
// itself if it is true.
QCoro::Task<bool> confirmDemoAmendment(QWidget* parent) {
    return ui::askToConfirm(
        parent, ui::ConfirmQuestion{
                    .title = QStringLiteral("Poprawić wersję przed KSeF TEST?"),
                    .text = QStringLiteral(
                        "Numer, powiązania i wpłaty zostaną zachowane, a poprzednia wersja "
                        "zarchiwizowana. Dotyczy wyłącznie dokumentów demonstracyjnych "
                        "niewysłanych lub odrzuconych z błędem danych. Zapis nie wysyła faktury."),
                    .confirmLabel = QStringLiteral("Potwierdzam dane DEMO"),
                    .cancelLabel = QStringLiteral("Anuluj")});
}

}  // namespace korvina::invoices
