/*
 * Shows the invoice register and turns clicks into model calls or into the optional feature
 * callbacks given at creation. The model holds the filter, the documents and the busy and loading
 * flags. Each change it reports runs rebuild(), which redraws toolbar, totals and documents from
 * that state, so these widgets keep no data of their own. Asynchronous work goes through launch().
 * A user who is not the owner gets one line of text and none of the other controls, so the event
 * handlers check owner() before touching them. The factory at the end ties model, dialogs and
 * screen together.
 */
#include "app/invoices/screens/invoice_register_screen.h"

#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/screens/invoice_tools.h"
#include "app/invoices/screens/register_dialogs.h"
#include "app/invoices/screens/settlement_dialogs.h"
#include "app/platform/safe_launch.h"
#include "app/ui/flow_layout.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvina::invoices {

namespace {

const QString kNoteAmounts = QStringLiteral(
    "Bez szkiców i proform. Kwoty dokumentów nie są księgowym przychodem. Każdą walutę "
    "podsumowujemy osobno.");

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* label(const QString& text, const char* name, QWidget* parent, const char* role = nullptr) {
    QLabel* l = ui::plainLabel(text, parent, role);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QFrame* card(const char* name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    ui::setStyleRole(frame, "card");
    return frame;
}

// Reads one string from a JSON object without throwing. A missing key and a value of another type,
// such as a number, both give an empty QString, so the caller cannot tell the two apart.
QString textField(const json::object& object, const char* key) {
    const json::value* v = object.if_contains(key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

// A stored amount the document cannot give (a broken file) is shown as a dash, not thrown.
template <typename Amount>
QString money(Amount amount, const QString& currency) {
    // The amount arrives as a callable, not as a number, so that the calculation itself runs
    // inside this try. Had the caller computed the number first, the exception would leave the
    // caller before money() was entered and stop the whole list from being built.
    try {
        return formatMoneyMinor(amount(), currency);
    } catch (...) {
        return QStringLiteral("—");
    }
}

// Formats an ISO date for display. Text that cannot be parsed is shown as stored, so a bad date
// stays readable and does not interrupt building the row.
QString day(const QString& iso) {
    try {
        return formatDatePl(iso);
    } catch (...) {
        return iso;
    }
}

// Gives the balance, or the fallback when the calculation throws. addDocumentButtons() passes 0,
// which it also treats as nothing left to pay, so a document with an unreadable amount gets no
// payment button.
std::int64_t balanceOr(const InvoiceDocument& d, std::int64_t fallback) {
    try {
        return balanceDueMinor(d);
    } catch (...) {
        return fallback;
    }
}

// A document without a number, such as an unnumbered draft, is headed by the title of its kind, so
// the heading is not left blank.
QString documentTitle(const InvoiceDocument& d) {
    return d.number.isEmpty() ? invoiceKindTitle(d) : d.number;
}

QLabel* statusChip(const InvoiceDocument& d, const QDate& today, QWidget* parent) {
    // The grey dash is the result when invoiceStatusChip() throws: the assignment never happens
    // and these starting values stay in place.
    InvoiceStatusChip chip{QStringLiteral("—"), QStringLiteral("#515B64")};
    try {
        chip = invoiceStatusChip(d, today);
    } catch (...) {
    }
    auto* l = new QLabel(chip.text, parent);
    l->setObjectName(QStringLiteral("statusChip"));
    l->setTextFormat(Qt::PlainText);
    // The style needs the colour twice: as text for the font and border, and split into channels
    // for a faint fill of the same hue. For the default #515B64 the fill becomes rgba(81, 91, 100,
    // 15).
    const QColor c(chip.colour);
    l->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 10px; "
                                    "padding: 2px 8px; background: rgba(%2, %3, %4, 15);")
                         .arg(chip.colour)
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue()));
    return l;
}

}  // namespace

// Builds the fixed frame of the screen once; the parts that depend on data are left as empty
// containers for rebuild() to fill. For a user who is not the owner it returns early, before the
// changed signal is connected, so rebuild() never runs against widgets that were not created.
InvoiceRegisterScreen::InvoiceRegisterScreen(InvoiceRegisterModel* model,
                                             InvoiceRegisterFeatures features, QWidget* parent)
    : QWidget(parent), m_model(model), m_features(std::move(features)) {
    setObjectName(QStringLiteral("invoiceRegisterScreen"));
    // Qt parenting passes ownership of the model to the screen, so the model is deleted along with
    // it and the raw pointer stays valid for the handlers connected here.
    m_model->setParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Created and connected ahead of the owner check, so that messages can be shown in both forms
    // of the screen.
    m_snack = new ui::SnackBar(this);
    connect(m_model, &InvoiceRegisterModel::message, this,
            [this](const QString& text) { showSnackMessage(text); });
    if (!m_model->owner()) {
        QLabel* ownerOnly = label(QStringLiteral("Faktury są dostępne dla właściciela lakierni."),
                                  "ownerOnly", this);
        ownerOnly->setAlignment(Qt::AlignCenter);
        m_ownerOnly = ownerOnly;
        outer->addWidget(ownerOnly);
        return;
    }

    // Has no parent yet, because it belongs in the page header: it is handed to the SectionPage at
    // the end of the constructor together with the body.
    m_newDocument = button(QStringLiteral("+ Wystaw dokument"), "newDocument", nullptr);
    ui::setStyleRole(m_newDocument, "primary");
    connect(m_newDocument, &QPushButton::clicked, this, [this] {
        // A supplied callback takes over the whole start of a new document. Without one the model
        // opens its editor with no document, which stands for a new one. The choice is made at the
        // click, and rebuild() hides the button when neither route is present.
        if (m_features.startNewDocument)
            launch(m_features.startNewDocument(QPointer<InvoiceRegisterScreen>(this)));
        else
            launch(m_model->openEditor(std::nullopt));
    });

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_subtitle = label(QString(), "subtitle", body, "secondary");
    col->addWidget(m_subtitle);
    col->addWidget(label(QStringLiteral("PDF nie potwierdza wysyłki do KSeF. Dostępna integracja "
                                        "dotyczy wyłącznie środowiska TEST."),
                         "ksefNote", body, "secondary"));
    // The button exists only when the feature is supplied, which is why rebuild() tests
    // m_ksefSettings before using it. The callback is shared with the document buttons; nullopt
    // here means that no particular document is meant.
    if (m_features.openKsefTest) {
        m_ksefSettings = button(QStringLiteral("⚙ Ustawienia KSeF TEST"), "ksefSettings", body);
        auto* row = new QHBoxLayout;
        row->addWidget(m_ksefSettings);
        row->addStretch(1);
        col->addLayout(row);
        connect(m_ksefSettings, &QPushButton::clicked, this, [this] {
            launch(m_features.openKsefTest(QPointer<InvoiceRegisterScreen>(this), std::nullopt,
                                           false));
        });
    }
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("progress"));
    // An equal minimum and maximum of 0 puts a QProgressBar into its busy animation, since the
    // length of the work is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    col->addWidget(m_progress);
    m_offline = label(QStringLiteral("Tryb offline. Możesz przygotować szkic. Wystawianie i "
                                     "rozliczanie wymaga połączenia."),
                      "offlineCard", body, "notice");
    col->addWidget(m_offline);
    m_notice = label(QString(), "noticeCard", body, "notice");
    col->addWidget(m_notice);
    m_toolBar = new QWidget(body);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    // The layout installs itself on the widget it is given, so no pointer is kept.
    // rebuildToolBar() reaches it through m_toolBar->layout().
    new ui::FlowLayout(m_toolBar, 8);
    col->addWidget(m_toolBar);

    m_loadError = card("loadError", body);
    auto* errorRow = new QHBoxLayout(m_loadError);
    m_loadErrorText = label(QString(), "loadErrorText", m_loadError, "error");
    errorRow->addWidget(m_loadErrorText, 1);
    auto* retry = new QToolButton(m_loadError);
    retry->setObjectName(QStringLiteral("retryLoad"));
    retry->setText(QStringLiteral("⟳"));
    retry->setToolTip(QStringLiteral("Odśwież"));
    errorRow->addWidget(retry);
    connect(retry, &QToolButton::clicked, this, [this] { launch(m_model->reload()); });
    col->addWidget(m_loadError);

    // Only the container and its layout last; the cards inside are thrown away and made again by
    // rebuildTotals(). Its width is also what that method measures to choose the number of
    // columns.
    m_totals = new QWidget(body);
    m_totals->setObjectName(QStringLiteral("totals"));
    m_totalsLayout = new QVBoxLayout(m_totals);
    m_totalsLayout->setContentsMargins(0, 0, 0, 0);
    m_totalsLayout->setSpacing(12);
    col->addWidget(m_totals);

    col->addWidget(label(QStringLiteral("Szukaj dokumentu"), "searchLabel", body, "secondary"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label(QStringLiteral("⌕"), "searchIcon", body));
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Numer, klient, NIP lub zlecenie"));
    searchRow->addWidget(m_search, 1);
    col->addLayout(searchRow);
    // textChanged fires for text set by code as well as for typing, so syncFilterControls()
    // compares first and writes to the field only when it differs from the filter.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model->setSearchText(text); });

    auto* filtersToggle = button(QStringLiteral("Filtry dokumentów i KSeF"), "filtersToggle", body);
    filtersToggle->setCheckable(true);
    col->addWidget(filtersToggle);
    auto* filters = card("filtersPanel", body);
    auto* filtersFlow = new ui::FlowLayout(filters, 12);
    // Puts a caption above a combo box and adds the pair to the filter panel as one item, so that
    // wrapping cannot separate them. The lambda captures by reference and must not be used after
    // the constructor ends.
    const auto labelledCombo = [&](const QString& text, const char* name) {
        auto* box = new QWidget(filters);
        auto* boxCol = new QVBoxLayout(box);
        boxCol->setContentsMargins(0, 0, 0, 0);
        boxCol->addWidget(label(text, "filterLabel", box, "secondary"));
        auto* combo = new QComboBox(box);
        combo->setObjectName(QString::fromLatin1(name));
        boxCol->addWidget(combo);
        filtersFlow->addWidget(box);
        return combo;
    };
    m_ksefFilter = labelledCombo(QStringLiteral("Status KSeF TEST"), "ksefFilter");
    // The visible label and the filter key are kept apart: the key travels as item data, and both
    // the handler below and syncFilterControls() work with the key. The kind filter has no such
    // key, so there the label itself is the value.
    for (const KsefFilterEntry& e : ksefFilterEntries()) m_ksefFilter->addItem(e.label, e.key);
    m_kindFilter = labelledCombo(QStringLiteral("Rodzaj i rozliczenie"), "kindFilter");
    m_kindFilter->addItems(settlementFilterLabels());
    // Hidden to match the toggle button, which starts unchecked; from then on its toggled signal
    // drives the visibility.
    filters->setVisible(false);
    col->addWidget(filters);
    connect(filtersToggle, &QPushButton::toggled, filters, &QWidget::setVisible);
    // activated is emitted only when the user picks an entry, not for setCurrentIndex(). That lets
    // syncFilterControls() set both combos without sending the value back to the model.
    connect(m_ksefFilter, &QComboBox::activated, this, [this](int index) {
        m_model->setKsefFilter(m_ksefFilter->itemData(index).toString());
    });
    connect(m_kindFilter, &QComboBox::activated, this,
            [this](int index) { m_model->setSettlementFilter(m_kindFilter->itemText(index)); });

    m_chips = new QWidget(body);
    m_chips->setObjectName(QStringLiteral("quickChips"));
    auto* chipsFlow = new ui::FlowLayout(m_chips, 8);
    for (const QString& chip : settlementQuickChips()) {
        auto* b = button(chip, "quickChip", m_chips);
        b->setCheckable(true);
        chipsFlow->addWidget(b);
        // A chip only ever sets its own label: tapping the selected one keeps it selected.
        connect(b, &QPushButton::clicked, this, [this, chip] {
            m_model->setSettlementFilter(chip);
            // Qt has already flipped the checked state of the button by the time clicked arrives.
            // Reading the filter back checks this chip again after a second tap and unchecks the
            // others, whether or not the model reports a change.
            syncFilterControls();
        });
    }
    col->addWidget(m_chips);

    m_empty = label(QStringLiteral("Brak dokumentów. Dodaj pierwszy dokument lub zmień filtr."),
                    "emptyText", body, "secondary");
    col->addWidget(m_empty);
    m_count = label(QString(), "countLine", body);
    col->addWidget(m_count);
    m_documents = new QWidget(body);
    m_documents->setObjectName(QStringLiteral("documents"));
    m_documentsLayout = new QVBoxLayout(m_documents);
    m_documentsLayout->setContentsMargins(0, 0, 0, 0);
    m_documentsLayout->setSpacing(8);
    col->addWidget(m_documents);
    col->addStretch(1);

    // The body and the new-document button get their place here. The page must be made after the
    // body is filled and before the first rebuild().
    m_page = new ui::SectionPage(QStringLiteral("Faktury"), QString(), body, m_newDocument, this);
    outer->addWidget(m_page);
    // Connected last, because rebuild() writes to nearly every widget made above. The direct call
    // then gives the screen its first state without waiting for a signal from the model.
    connect(m_model, &InvoiceRegisterModel::changed, this, &InvoiceRegisterScreen::rebuild);
    rebuild();
}

// Loading starts when the screen is first shown, not when it is constructed. Qt sends a show event
// each time the widget reappears, so m_started limits start() to one call; later reloads come from
// the refresh and retry buttons or from actions.
void InvoiceRegisterScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started || !m_model->owner()) return;
    m_started = true;
    launch(m_model->start());
}

void InvoiceRegisterScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_model->owner()) return;
    const bool wide = isWideLayout(window()->width());
    // Cards and table are different widgets, so the list is rebuilt only when the width crosses
    // the limit between them. rebuildDocuments() stores the new value in m_wide, which keeps
    // further resizes on the same side cheap.
    if (wide != m_wide) rebuildDocuments();
    // The cards take the body's new width, known once the frame has laid it out.
    if (!m_totalsPending) {
        // While the window is being dragged many resize events can arrive before the event loop
        // gets to the timer. The flag folds them into one rebuild of the totals.
        m_totalsPending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the rebuild, so that a resize caused by the new cards can schedule
            // another pass. The timer has the screen as its context and is dropped if the screen
            // is destroyed first.
            m_totalsPending = false;
            rebuildTotals();
        });
    }
}

// Bridge from signal handlers, which cannot await, to the coroutines of the model and the
// features. The task is handed over and the handler returns at once, so nothing after a launch()
// call may assume that the work is done.
void InvoiceRegisterScreen::launch(QCoro::Task<void> task) {
    launchDetached(std::move(task), QStringLiteral("Invoice register: "));
}

void InvoiceRegisterScreen::showSnackMessage(const QString& text) {
    m_snack->showMessage(text);
}

// Lists the keys of the tools that can be run at present, in the order availableInvoiceTools()
// gives them. The "readiness" key is added by hand because runInvoiceTool() handles it itself,
// without an entry in the feature table. The tools menu builds the same set, so both must change
// together.
QStringList InvoiceRegisterScreen::toolKeys() const {
    QSet<QString> available{QStringLiteral("readiness")};
    for (auto it = m_features.tools.cbegin(); it != m_features.tools.cend(); ++it)
        available.insert(it.key());
    QStringList keys;
    for (const InvoiceToolEntry& e : availableInvoiceTools(available)) keys.append(e.key);
    return keys;
}

// The key is taken by value because a coroutine can outlive its caller; a reference could dangle
// after the first suspension.
QCoro::Task<void> InvoiceRegisterScreen::runInvoiceTool(QString key) {
    const QPointer<InvoiceRegisterScreen> self(this);
    if (key == QLatin1String("readiness")) {
        // Built-in tool: a dialog that only informs. The answer it returns carries no meaning, so
        // the awaited result is dropped.
        QCoro::Task<std::optional<bool>> shown = showToolDialog(
            *this, [](QWidget* parent) { return new InvoiceScopeDialog(parent); },
            [](InvoiceScopeDialog&) { return true; });
        co_await std::move(shown);
        co_return;
    }
    const auto tool = m_features.tools.constFind(key);
    // A key with no action behind it ends quietly, without a message.
    if (tool == m_features.tools.cend()) co_return;
    // The action is copied out of the table before it is started, so the coroutine does not depend
    // on the iterator while it is suspended.
    const RegisterScreenAction run = tool.value();
    QCoro::Task<void> running = run(self);
    co_await std::move(running);
}

void InvoiceRegisterScreen::pickPeriod() {
    auto* dialog = new InvoicePeriodDialog(m_model->filter().period, m_model->today(), this);
    const QPointer<InvoiceRegisterScreen> self(this);
    // The callback runs once the dialog is finished, which may be after the screen has gone, hence
    // the guarded pointer. An empty result leaves the current period as it was; removing the
    // period is the job of the separate clear button in the toolbar.
    ui::whenDone(ui::showModal(dialog, [](InvoicePeriodDialog& d) { return d.period(); }), this,
                 [self](std::optional<InvoicePeriod> picked) {
                     if (self && picked) self->m_model->setPeriod(*picked);
                 });
}

// Brings the whole screen in line with the model. It runs for each changed signal and can be
// repeated freely, because it derives everything from the current state and the three nested
// rebuild methods empty their containers first.
void InvoiceRegisterScreen::rebuild() {
    const InvoiceRegisterModel& m = *m_model;
    const bool busy = m.busy();
    const bool loading = m.loading();
    // Needs an open registry, no work in progress, no load error and a way to create a document.
    // Visibility depends on the last condition alone, so a temporary state greys the button out
    // and does not make it jump in and out of the header.
    m_newDocument->setEnabled(m.registry() && !loading && !busy && !m.loadError() &&
                              (m_features.startNewDocument || m.hooks().openEditor));
    m_newDocument->setVisible(m_features.startNewDocument || m.hooks().openEditor);
    m_subtitle->setText(m.subtitle());
    if (m_ksefSettings) m_ksefSettings->setEnabled(!busy && !loading);
    m_progress->setVisible(busy || loading);
    m_offline->setVisible(m.registry() && m.offline());
    const std::optional<QString> notice = m.notice();
    m_notice->setVisible(m.registry() && notice && !notice->isEmpty());
    m_notice->setText(notice.value_or(QString()));
    rebuildToolBar();
    m_loadError->setVisible(m.loadError().has_value());
    m_loadErrorText->setText(m.loadError().value_or(QString()));
    rebuildTotals();
    syncFilterControls();
    // The text about an empty list is held back during loading and after a failed load, when an
    // empty list says nothing about whether documents exist.
    const bool settled = !loading && !m.loadError();
    m_empty->setVisible(settled && m.visibleDocuments().isEmpty());
    m_count->setText(m.countLine());
    rebuildDocuments();
}

void InvoiceRegisterScreen::syncFilterControls() {
    const InvoiceListFilter& f = m_model->filter();
    // Writing the same text again would move the cursor to the end while the user is typing in the
    // middle of a word.
    if (m_search->text() != f.searchText) m_search->setText(f.searchText);
    // findData() gives -1 for a key that is not in the list, and max() turns that into 0, so the
    // first entry is selected.
    m_ksefFilter->setCurrentIndex(std::max(0, m_ksefFilter->findData(f.ksefFilter)));
    // Here -1 is passed on: a settlement filter that has no entry in this combo leaves it without
    // a selection. The filter and the chips share labels, so the loop below checks a chip exactly
    // when its text equals the filter.
    m_kindFilter->setCurrentIndex(m_kindFilter->findText(f.settlementFilter));
    for (QPushButton* chip : m_chips->findChildren<QPushButton*>())
        chip->setChecked(chip->text() == f.settlementFilter);
}

void InvoiceRegisterScreen::rebuildToolBar() {
    // Emptied before the registry check, so that no buttons from an earlier state survive while
    // the bar is hidden.
    ui::clearLayout(m_toolBar->layout());
    const InvoiceRegisterModel& m = *m_model;
    m_toolBar->setVisible(m.registry() != nullptr);
    if (!m.registry()) return;
    const bool busy = m.busy();
    const bool loading = m.loading();
    QLayout* flow = m_toolBar->layout();
    // Feature callbacks receive this guarded pointer, not a bare one, because their coroutines may
    // still be running when the screen is destroyed.
    const QPointer<InvoiceRegisterScreen> self(this);

    if (m_features.openInvoiceSettings) {
        auto* settings =
            button(QStringLiteral("⚙ Ustawienia faktur"), "invoiceSettings", m_toolBar);
        settings->setEnabled(!busy);
        connect(settings, &QPushButton::clicked, this,
                [this, self] { launch(m_features.openInvoiceSettings(self)); });
        flow->addWidget(settings);
    }

    auto* tools = new QToolButton(m_toolBar);
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->setText(QStringLiteral("☷ Narzędzia ▾"));
    tools->setToolTip(QStringLiteral("Narzędzia fakturowania"));
    tools->setPopupMode(QToolButton::InstantPopup);
    tools->setEnabled(!busy);
    auto* toolsMenu = new QMenu(tools);
    toolsMenu->setObjectName(QStringLiteral("toolsMenuEntries"));
    // The same selection as in toolKeys(), repeated here because the menu needs the label as well
    // as the key.
    QSet<QString> available{QStringLiteral("readiness")};
    for (auto it = m_features.tools.cbegin(); it != m_features.tools.cend(); ++it)
        available.insert(it.key());
    for (const InvoiceToolEntry& e : availableInvoiceTools(available)) {
        QAction* action = toolsMenu->addAction(e.label);
        action->setData(e.key);
        // The key is copied into the handler; the loop variable is a reference that ends with this
        // pass, long before the menu entry is clicked.
        connect(action, &QAction::triggered, this,
                [this, key = e.key] { launch(runInvoiceTool(key)); });
    }
    tools->setMenu(toolsMenu);
    flow->addWidget(tools);

    auto* currencyBox = new QWidget(m_toolBar);
    auto* currencyRow = new QHBoxLayout(currencyBox);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    currencyRow->addWidget(label(QStringLiteral("Waluta listy"), "currencyLabel", currencyBox));
    auto* currency = new QComboBox(currencyBox);
    currency->setObjectName(QStringLiteral("currency"));
    currency->addItems(m.currencyEntries());
    // Selected before the handler is connected, and activated does not react to code in any case,
    // so redrawing the toolbar does not count as a change of currency.
    currency->setCurrentText(m.filter().currency);
    currency->setEnabled(!busy);
    currencyRow->addWidget(currency);
    connect(currency, &QComboBox::activated, this,
            [this, currency](int index) { m_model->setCurrency(currency->itemText(index)); });
    flow->addWidget(currencyBox);

    auto* period =
        button(QStringLiteral("▦ ") + invoicePeriodLabel(m.filter().period), "period", m_toolBar);
    period->setEnabled(!busy);
    connect(period, &QPushButton::clicked, this, &InvoiceRegisterScreen::pickPeriod);
    flow->addWidget(period);
    // Offered only while a period is set. Passing nullopt removes the limit altogether.
    if (m.filter().period) {
        auto* clear = button(QStringLiteral("Wyczyść okres"), "clearPeriod", m_toolBar);
        ui::setStyleRole(clear, "text");
        connect(clear, &QPushButton::clicked, this, [this] { m_model->setPeriod(std::nullopt); });
        flow->addWidget(clear);
    }

    auto* refresh = new QToolButton(m_toolBar);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(QStringLiteral("Odśwież"));
    refresh->setEnabled(!busy);
    connect(refresh, &QToolButton::clicked, this, [this] { launch(m_model->refresh()); });
    flow->addWidget(refresh);

    // Fixes the order and wording of the menu. An entry appears only if m_features.exports has an
    // action under its key: with "csv" and "restore" supplied the menu has two items, in that
    // order. An action stored under a key outside this list is not shown.
    static const QList<std::pair<QString, QString>> exportEntries{
        {QStringLiteral("csv"), QStringLiteral("Eksport dla księgowości CSV")},
        {QStringLiteral("backup"), QStringLiteral("Zapisz kopię JSON")},
        {QStringLiteral("restore"), QStringLiteral("Odtwórz z kopii JSON")},
    };
    if (!m_features.exports.isEmpty()) {
        auto* more = new QToolButton(m_toolBar);
        more->setObjectName(QStringLiteral("exportMenu"));
        more->setText(QStringLiteral("Więcej ▾"));
        more->setToolTip(QStringLiteral("Eksport i kopie"));
        more->setPopupMode(QToolButton::InstantPopup);
        // Also locked during loading, unlike the tools menu, since these actions work on the
        // register as a whole.
        more->setEnabled(!busy && !loading);
        auto* moreMenu = new QMenu(more);
        for (const auto& [key, text] : exportEntries) {
            const auto run = m_features.exports.constFind(key);
            if (run == m_features.exports.cend()) continue;
            QAction* action = moreMenu->addAction(text);
            action->setData(key);
            // The action is copied into the handler, so it does not depend on the table. It runs
            // through runActionAndReload() because an export entry may change the register, as
            // restoring from a copy does.
            connect(action, &QAction::triggered, this, [this, self, run = run.value()] {
                launch(m_model->runActionAndReload([self, run]() { return run(self); }));
            });
        }
        more->setMenu(moreMenu);
        flow->addWidget(more);
    }

    // Shown only when the feature is supplied and the model reports issued documents held locally;
    // otherwise there would be nothing to move.
    if (m_features.moveToSharedRegister && m.hasLocalIssuedDocuments()) {
        auto* move =
            button(QStringLiteral("Przenieś do wspólnego rejestru"), "moveToShared", m_toolBar);
        ui::setStyleRole(move, "text");
        move->setEnabled(!busy);
        connect(move, &QPushButton::clicked, this, [this, self] {
            const RegisterScreenAction run = m_features.moveToSharedRegister;
            launch(m_model->runActionAndReload([self, run]() { return run(self); }));
        });
        flow->addWidget(move);
    }
}

// Draws the payment watch and the four summary cards. It is called from rebuild() and from the
// delayed timer in resizeEvent(), because the number of columns depends on the width and not only
// on the data.
void InvoiceRegisterScreen::rebuildTotals() {
    ui::clearLayout(m_totalsLayout);
    const InvoiceRegisterModel& m = *m_model;
    // Sums are hidden while loading or after an error, so that figures from an incomplete list are
    // not taken for real ones.
    const bool show = !m.loading() && !m.loadError();
    m_totals->setVisible(show);
    if (!show) return;
    const QString currency = m.filter().currency;
    const PaymentWatchTotals watch = m.paymentWatchTotals();

    // The body's width once laid out; before that an estimate from the screen's width.
    const int frame = std::min(width() - 16, ui::kSectionPageMaxContentWidth);
    const int estimate = frame - 2 * ui::sectionPageMetrics(width()).padding;
    // A child widget that has not been laid out reports Qt's default width of 100, so only a
    // larger value is believed. At 100 the estimate is used, and an estimate of 150 is raised to
    // 200; a measured 900 is taken as it is.
    const int available = std::max(200, m_totals->width() > 100 ? m_totals->width() : estimate);
    QFrame* watchCard = card("paymentWatch", m_totals);
    auto* watchCol = new QVBoxLayout(watchCard);
    auto* watchToggle = button(QStringLiteral("Pilnuj płatności"), "paymentWatchToggle", watchCard);
    watchToggle->setCheckable(true);
    // Set before toggled is connected, and it agrees with the detail panel, which starts out
    // visible. From then on the signal keeps the two in step.
    watchToggle->setChecked(true);
    ui::setStyleRole(watchToggle, "text");
    watchCol->addWidget(watchToggle);
    watchCol->addWidget(label(QStringLiteral("Po terminie: ") +
                                  formatMoneyMinor(watch.overdueMinor, currency) +
                                  QStringLiteral(" · ") + QString::number(watch.overdueCount) +
                                  QStringLiteral(" dokumentów"),
                              "paymentWatchSubtitle", watchCard, "secondary"));
    auto* watchDetail = new QWidget(watchCard);
    auto* watchDetailCol = new QVBoxLayout(watchDetail);
    watchDetailCol->setContentsMargins(0, 0, 0, 0);
    auto* amounts = new QWidget(watchDetail);
    auto* amountsFlow = new ui::FlowLayout(amounts, 16);
    // Adds one caption with its sum to the wrapping row. Values are in minor units of the list
    // currency and are formatted only here.
    const auto amount = [&](const QString& text, std::int64_t value) {
        auto* box = new QWidget(amounts);
        box->setMinimumWidth(std::min(200, available));
        auto* boxCol = new QVBoxLayout(box);
        boxCol->setContentsMargins(0, 0, 0, 0);
        boxCol->addWidget(label(text, "watchLabel", box, "secondary"));
        boxCol->addWidget(label(formatMoneyMinor(value, currency), "watchAmount", box));
        amountsFlow->addWidget(box);
    };
    amount(QStringLiteral("Termin w ciągu 7 dni"), watch.dueWithin7DaysMinor);
    amount(QStringLiteral("Pozostało z częściowo opłaconych"), watch.partlyPaidRemainderMinor);
    amount(QStringLiteral("Nadpłaty"), watch.overpaidMinor);
    watchDetailCol->addWidget(amounts);
    watchDetailCol->addWidget(label(QStringLiteral("Kwoty według widocznych dokumentów. "
                                                   "Przypomnienie przygotujesz w menu „Więcej” "
                                                   "przy fakturze."),
                                    "paymentWatchNote", watchDetail, "secondary"));
    watchCol->addWidget(watchDetail);
    connect(watchToggle, &QPushButton::toggled, watchDetail, &QWidget::setVisible);
    m_totalsLayout->addWidget(watchCard);

    InvoiceListSummary summary;
    try {
        summary = m.summary();
    } catch (...) {
        // One currency only is ever visible; an unreadable amount leaves the cards at zero.
    }
    auto* cards = new QWidget(m_totals);
    cards->setObjectName(QStringLiteral("summaryCards"));
    // Four equal cards in a row from 850 px of room, else two; the grid shares out the width.
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // A width of 849 gives two columns and 850 gives four. Each column gets stretch 1, so that
    // they share the room evenly.
    const int columns = available >= 850 ? 4 : 2;
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    int placed = 0;
    const auto totalCard = [&](const QString& text, std::int64_t value, const char* colour) {
        QFrame* c = card("summaryCard", cards);
        c->setMinimumWidth(0);
        // Ignored makes the layout disregard the width the card asks for. Otherwise a long amount
        // would widen its own column and the cards would no longer be equal.
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* cCol = new QVBoxLayout(c);
        cCol->addWidget(label(text, "summaryLabel", c, "secondary"));
        QLabel* v = label(formatMoneyMinor(value, currency), "summaryAmount", c);
        v->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colour));
        cCol->addWidget(v);
        // Fills the grid row by row. The third card has placed = 2: with two columns it goes to
        // row 1, column 0, with four columns to row 0, column 2.
        grid->addWidget(c, placed / columns, placed % columns);
        ++placed;
    };
    totalCard(QStringLiteral("Wartość dokumentów brutto"), summary.grossMinor, "#171E26");
    totalCard(QStringLiteral("Wpłaty minus zwroty"), summary.paymentsMinor, "#0B7056");
    totalCard(QStringLiteral("Do zapłaty"), summary.toPayMinor, "#1656E8");
    totalCard(QStringLiteral("Do zwrotu"), summary.toRefundMinor, "#5830D6");
    m_totalsLayout->addWidget(cards);
    m_totalsLayout->addWidget(label(kNoteAmounts, "amountsNote", m_totals, "secondary"));
}

// Adds the KSeF status lines and, where they apply, the buttons to a card or a table cell. Both
// layouts of the list use it, so the rules for who may send are in one place.
void InvoiceRegisterScreen::addKsefBlock(QVBoxLayout* col, const InvoiceDocument& d,
                                         QWidget* block) {
    for (const QString& line :
         ksefStatusLines(d, m_model->ksefStatuses(), m_model->ksefStatusesFailed()))
        col->addWidget(label(line, "ksefLine", block, "secondary"));
    // Only issued documents other than proformas get the buttons. Drafts and proformas still show
    // their status lines.
    const bool sendable = d.state == QLatin1String("issued") && d.kind != QLatin1String("proforma");
    if (sendable && m_features.openKsefTest) {
        const bool enabled = !m_model->busy() && !m_model->loading();
        auto* buttons = new QWidget(block);
        auto* row = new ui::FlowLayout(buttons, 6);
        row->setContentsMargins(0, 2, 0, 4);  // room for the buttons' frames
        const QPointer<InvoiceRegisterScreen> self(this);
        auto* check = button(QStringLiteral("Sprawdź / KSeF TEST"), "ksefCheck", buttons);
        check->setEnabled(enabled);
        // The document is captured by value, since d refers to an element of a list that lives
        // only while rebuildDocuments() runs. The same holds for the other handlers that take a
        // document.
        connect(check, &QPushButton::clicked, this,
                [this, self, d] { launch(m_features.openKsefTest(self, d, false)); });
        row->addWidget(check);
        const auto status = m_model->ksefStatuses().constFind(d.id);
        // A document with no recorded status and a status without this field both end as a null
        // pointer, so one test below covers both.
        const json::value* upo = status == m_model->ksefStatuses().cend()
                                     ? nullptr
                                     : status.value().if_contains("upoAvailable");
        // Only a JSON true counts; a number or a string in the field does not bring up the button.
        // The last argument of the callback is what tells this button from the check button beside
        // it.
        if (upo && upo->is_bool() && upo->get_bool()) {
            auto* receipt = button(QStringLiteral("UPO"), "ksefUpo", buttons);
            receipt->setEnabled(enabled);
            connect(receipt, &QPushButton::clicked, this,
                    [this, self, d] { launch(m_features.openKsefTest(self, d, true)); });
            row->addWidget(receipt);
        }
        // At least one row high: the column squeezes a wrapping row first.
        buttons->setMinimumHeight(row->sizeHint().height());
        col->addWidget(buttons);
    }
}

// Adds the actions that fit the document's state. A table row gets a shorter set: no draft,
// preview or payment button, while PDF, the menu and conversion of a proforma appear in both
// layouts. An action without a callback behind it gets no button at all, whereas work in progress
// only disables it.
void InvoiceRegisterScreen::addDocumentButtons(QLayout* row, const InvoiceDocument& d,
                                               QWidget* parent, bool tableRow) {
    const bool busy = m_model->busy();
    const bool loading = m_model->loading();
    const QPointer<InvoiceRegisterScreen> self(this);
    const bool draft = d.state == QLatin1String("draft");
    if (!tableRow) {
        // Drafts are opened for editing, other documents for preview. A draft for which no editor
        // is supplied gets neither button.
        if (draft && m_model->hooks().openEditor) {
            auto* finish = button(QStringLiteral("Dokończ szkic"), "finishDraft", parent);
            finish->setEnabled(!busy);
            connect(finish, &QPushButton::clicked, this,
                    [this, d] { launch(m_model->openEditor(d)); });
            row->addWidget(finish);
        } else if (!draft && m_features.showHistory) {
            auto* preview = button(QStringLiteral("Podgląd"), "preview", parent);
            preview->setEnabled(!busy);
            connect(preview, &QPushButton::clicked, this,
                    [this, self, d] { launch(m_features.showHistory(self, d)); });
            row->addWidget(preview);
        }
    }
    if (m_model->canSavePdf()) {
        auto* pdf = button(QStringLiteral("PDF"), "savePdf", parent);
        if (tableRow) pdf->setToolTip(QStringLiteral("Zapisz PDF"));
        pdf->setEnabled(!busy);
        connect(pdf, &QPushButton::clicked, this, [this, d] { launch(m_model->savePdf(d)); });
        row->addWidget(pdf);
    }
    const bool converted = isConvertedDocument(d);
    if (!tableRow && !draft && !converted && m_model->hooks().showPaymentDialog) {
        const std::int64_t balance = balanceOr(d, 0);
        // The sign decides the wording: a balance of 5000 offers a payment, -5000 offers a refund,
        // and 0 offers nothing. Both wordings lead to the same recordPayment() call.
        if (balance != 0) {
            auto* pay = button(
                balance < 0 ? QStringLiteral("Zarejestruj zwrot") : QStringLiteral("Dodaj wpłatę"),
                "recordPayment", parent);
            pay->setEnabled(!busy);
            connect(pay, &QPushButton::clicked, this,
                    [this, d] { launch(m_model->recordPayment(d)); });
            row->addWidget(pay);
        }
    }
    if (m_features.documentMenu) {
        auto* menu = button(QStringLiteral("⋯"), "documentMenu", parent);
        menu->setToolTip(QStringLiteral("Więcej"));
        menu->setEnabled(!busy && !loading);
        connect(menu, &QPushButton::clicked, this,
                [this, self, d] { launch(m_features.documentMenu(self, d)); });
        row->addWidget(menu);
    }
    // Conversion is offered once only: a proforma that has already become an invoice is left out,
    // as is one still in draft.
    if (d.kind == QLatin1String("proforma") && !draft && !converted) {
        const bool hasAdvances = !issuedAdvancesOfContract(d.id, m_model->documents()).isEmpty();
        // Advances already issued against this proforma call for a final invoice, otherwise an
        // ordinary one is made from it. The chosen callback may be unset, and then no button
        // appears, even if the other one is supplied.
        const RegisterDocumentAction run =
            hasAdvances ? m_features.finalInvoiceFromProforma : m_features.invoiceFromProforma;
        if (run) {
            auto* convert = button(hasAdvances ? QStringLiteral("Faktura końcowa")
                                               : QStringLiteral("Wystaw fakturę z proformy"),
                                   "fromProforma", parent);
            convert->setEnabled(!busy);
            connect(convert, &QPushButton::clicked, this,
                    [this, self, d, run] { launch(run(self, d)); });
            row->addWidget(convert);
        }
    }
}

// Narrow layout: one tile per document, with its parts stacked and its buttons wrapping. It shows
// details the table leaves out, such as the order number, the note about a local draft and the
// links between proforma and invoice.
QWidget* InvoiceRegisterScreen::documentCard(const InvoiceDocument& d, QWidget* parent) {
    QFrame* tile = card("documentCard", parent);
    auto* col = new QVBoxLayout(tile);
    const QString currency = invoiceCurrencyOf(d);
    const QDate today = m_model->today();
    auto* head = new QHBoxLayout;
    head->addWidget(label(documentTitle(d), "documentNumber", tile, "heading"), 1);
    head->addWidget(statusChip(d, today, tile), 0, Qt::AlignTop);
    col->addLayout(head);
    col->addWidget(label(textField(d.buyer, "name"), "buyerName", tile));
    col->addWidget(label(QStringLiteral("Wystawiono ") + day(d.issueDate) +
                             QStringLiteral(" · termin ") + day(d.dueDate),
                         "dates", tile, "secondary"));
    if (!d.orderNumber.isEmpty())
        col->addWidget(
            label(QStringLiteral("Zlecenie ") + d.orderNumber, "orderNumber", tile, "secondary"));
    const bool converted = isConvertedDocument(d);
    // The figure after the gross amount is balanceDueMinor() in both cases; only the wording
    // changes. For a converted proforma it is described as the balance at conversion, not as an
    // amount still owed. Each amount is computed by its own lambda, so one that fails becomes a
    // dash and the other still shows.
    col->addWidget(
        label(QStringLiteral("Brutto ") + money([&] { return documentGrossMinor(d); }, currency) +
                  QStringLiteral(" · ") +
                  (converted ? QStringLiteral("saldo przy przekształceniu")
                             : QStringLiteral("pozostało")) +
                  QStringLiteral(" ") + money([&] { return balanceDueMinor(d); }, currency),
              "amounts", tile));
    col->addWidget(
        label(QStringLiteral("Rozliczono: ") + money([&] { return paymentsSumMinor(d); }, currency),
              "settled", tile, "secondary"));
    addKsefBlock(col, d, tile);
    if (d.pendingSync)
        col->addWidget(
            label(QStringLiteral("Szkic zapisany lokalnie"), "pendingSync", tile, "notice"));
    if (converted)
        col->addWidget(label(d.convertedNumber.isEmpty()
                                 ? QStringLiteral("Proforma przekształcona w fakturę")
                                 : QStringLiteral("Przekształcona w ") + d.convertedNumber,
                             "convertedNote", tile, "secondary"));
    if (!d.proformaNumber.isEmpty())
        col->addWidget(label(QStringLiteral("Na podstawie proformy ") + d.proformaNumber,
                             "proformaNote", tile, "secondary"));
    auto* buttons = new QWidget(tile);
    auto* buttonsFlow = new ui::FlowLayout(buttons, 8);
    buttonsFlow->setContentsMargins(0, 2, 0, 4);
    addDocumentButtons(buttonsFlow, d, buttons, false);
    // Measured after the buttons are in, because the size hint of an empty layout would reserve no
    // room for them.
    buttons->setMinimumHeight(buttonsFlow->sizeHint().height());
    col->addWidget(buttons);
    return tile;
}

// Wide layout: one line per document. Each row has a layout of its own, so nothing aligns the rows
// with one another except the widths set here; a width changed for one cell must stay the same for
// all rows.
QWidget* InvoiceRegisterScreen::documentRow(const InvoiceDocument& d, QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("documentRow"));
    ui::setStyleRole(row, "card");
    auto* cells = new QHBoxLayout(row);
    cells->setSpacing(12);
    const QString currency = invoiceCurrencyOf(d);
    const QPointer<InvoiceRegisterScreen> self(this);
    QWidget* number = nullptr;
    // With the history feature the number itself opens the document, which makes up for the
    // preview button that table rows lack. Without it the number is plain text under the same
    // object name.
    if (m_features.showHistory) {
        auto* open = button(documentTitle(d), "documentNumber", row);
        ui::setStyleRole(open, "text");
        connect(open, &QPushButton::clicked, this,
                [this, self, d] { launch(m_features.showHistory(self, d)); });
        number = open;
    } else {
        number = label(documentTitle(d), "documentNumber", row);
    }
    number->setFixedWidth(150);
    cells->addWidget(number);
    auto* ksef = new QWidget(row);
    ksef->setObjectName(QStringLiteral("ksefBlock"));
    auto* ksefCol = new QVBoxLayout(ksef);
    ksefCol->setContentsMargins(0, 0, 0, 0);
    ksefCol->setSpacing(2);
    addKsefBlock(ksefCol, d, ksef);
    ksef->setFixedWidth(260);
    cells->addWidget(ksef);
    const QString buyerName = textField(d.buyer, "name");
    QLabel* buyer = label(buyerName, "buyerName", row);
    buyer->ensurePolished();  // measured in the theme's font
    buyer->setFixedWidth(190);
    // Room for two lines and a small margin: with a line spacing of 16 px the height is 36.
    buyer->setFixedHeight(buyer->fontMetrics().lineSpacing() * 2 + 4);
    // At most two lines, cut with an ellipsis; the whole name in the tooltip.
    for (int room = 190 * 2; buyer->heightForWidth(190) > buyer->height() && room > 40; room -= 20)
        buyer->setText(buyer->fontMetrics().elidedText(buyerName, Qt::ElideRight, room));
    buyer->setToolTip(buyerName);
    cells->addWidget(buyer);
    const auto fixed = [&](const QString& text, const char* name, int width) {
        QLabel* l = new QLabel(text, row);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        // The given width is a minimum and not a limit: text 110 px wide in a 100 px column makes
        // that cell 114 px, so an amount is not cut off. The row then grows and the table scrolls.
        l->setMinimumWidth(std::max(width, l->fontMetrics().horizontalAdvance(text) + 4));
        cells->addWidget(l);
    };
    fixed(day(d.issueDate), "issueDate", 80);
    fixed(day(d.dueDate), "dueDate", 80);
    fixed(money([&] { return documentGrossMinor(d); }, currency), "gross", 100);
    fixed(money([&] { return paymentsSumMinor(d); }, currency), "payments", 100);
    fixed(money([&] { return balanceDueMinor(d); }, currency), "balance", 100);
    cells->addWidget(statusChip(d, m_model->today(), row));
    addDocumentButtons(cells, d, row, true);
    cells->addStretch(1);
    return row;
}

// Replaces the list with a table or with cards, depending on the window's width. It also records
// the choice in m_wide, the value resizeEvent() compares with, so the two must use the same test.
void InvoiceRegisterScreen::rebuildDocuments() {
    ui::clearLayout(m_documentsLayout);
    m_wide = isWideLayout(window()->width());
    const QList<InvoiceDocument> shown = m_model->shownDocuments();
    if (m_wide && !shown.isEmpty()) {
        // A table that scrolls sideways: its rows are as wide as their cells need.
        auto* scroll = new QScrollArea(m_documents);
        scroll->setObjectName(QStringLiteral("documentTable"));
        // The table's columns keep their widths and scroll sideways when the window is narrower.
        scroll->setProperty("scrollsSideways", true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QWidget(scroll);
        auto* rowsCol = new QVBoxLayout(rows);
        rowsCol->setContentsMargins(0, 0, 0, 0);
        rowsCol->setSpacing(6);
        for (const InvoiceDocument& d : shown) rowsCol->addWidget(documentRow(d, rows));
        scroll->setWidget(rows);
        // Taken once all rows are in. The scroll area may stretch the content but cannot shrink it
        // below this width, so a narrow window brings up the horizontal bar and the cells are not
        // squeezed.
        rows->setMinimumWidth(rows->sizeHint().width());
        // The table is as tall as its rows plus the horizontal bar. Its own vertical bar is
        // switched off, so anything less would leave the last row out of reach; vertical scrolling
        // is left to the page around it.
        scroll->setFixedHeight(rows->sizeHint().height() +
                               scroll->horizontalScrollBar()->sizeHint().height());
        m_documentsLayout->addWidget(scroll);
    } else {
        for (const InvoiceDocument& d : shown)
            m_documentsLayout->addWidget(documentCard(d, m_documents));
    }
    // shownDocuments() may hold only part of the matches. The button asks the model for more, and
    // the longer list is drawn by the usual rebuild.
    if (m_model->hasMoreDocuments()) {
        auto* more = button(QStringLiteral("Pokaż więcej dokumentów"), "showMore", m_documents);
        connect(more, &QPushButton::clicked, this, [this] { m_model->showMoreDocuments(); });
        m_documentsLayout->addWidget(more);
    }
}

// Assembles model and screen and fills in the dialog hooks the caller left empty. The screen is
// returned as a raw pointer and belongs to the given parent; with a null parent the caller has to
// delete it.
InvoiceRegisterScreen* createInvoiceRegisterScreen(InvoiceRegisterSetup setup, QWidget* parent) {
    // The dialogs need the screen as their parent, and the screen needs the model: the hooks
    // reach the screen through a guarded pointer set right after it is made.
    auto screen = std::make_shared<QPointer<InvoiceRegisterScreen>>();
    auto reloadNothing = []() -> QCoro::Task<void> { co_return; };
    // Makes a new set of hooks for each dialog. It copies syncCompany now, because setup.hooks is
    // moved into the model further down. The shared holder contains only a guarded pointer, so
    // hooks kept by the model do not keep the screen alive.
    const auto dialogHooks = [screen, sync = setup.hooks.syncCompany, reloadNothing] {
        SettlementDialogHooks h;
        h.syncCompany = sync;
        // The register reloads after the action itself.
        h.reloadRegistry = reloadNothing;
        h.showMessage = [screen](const QString& text) {
            if (*screen) (*screen)->showSnackMessage(text);
        };
        return h;
    };
    // A hook supplied by the caller wins; the standard dialog is only the default. This has to
    // happen before the hooks are moved into the model, and the screen later tests the same hook
    // to decide whether to show the payment button.
    if (!setup.hooks.showPaymentDialog)
        setup.hooks.showPaymentDialog = [screen, dialogHooks](
                                            InvoiceRegistry& registry, InvoiceDocument document,
                                            QList<InvoiceDocument> documents) -> QCoro::Task<void> {
            // Without a screen there is no parent for the dialog, so the request ends without
            // showing anything.
            if (!*screen) co_return;
            QCoro::Task<void> shown = showPaymentDialog(
                screen->data(), registry, std::move(document), std::move(documents), dialogHooks());
            co_await std::move(shown);
        };
    if (!setup.hooks.showAdvanceDialog)
        setup.hooks.showAdvanceDialog = [screen, dialogHooks](
                                            InvoiceRegistry& registry, InvoiceDocument proforma,
                                            QList<InvoiceDocument> documents,
                                            QString advanceId) -> QCoro::Task<void> {
            if (!*screen) co_return;
            QCoro::Task<void> shown =
                showAdvanceInvoiceDialog(screen->data(), registry, std::move(proforma),
                                         std::move(documents), dialogHooks(), advanceId);
            co_await std::move(shown);
        };
    // The model is made first and has no parent until the screen's constructor adopts it. While
    // that constructor runs the shared pointer is still null, which does no harm: it only tests
    // whether hooks are set, and loading begins with the first show event.
    auto* model = new InvoiceRegisterModel(std::move(setup.context), std::move(setup.hooks),
                                           backendInvoiceRegisterSource());
    auto* made = new InvoiceRegisterScreen(model, std::move(setup.features), parent);
    *screen = made;
    return made;
}

}  // namespace korvina::invoices
