/*
 * Shows the three-step invoice editor and hands back the stored document, if there is one. The
 * dialog holds widgets only: the state and the decisions live in a shared InvoiceEditorFlow, which
 * the widgets call and which answers through the hooks set in the constructor. Changes end in
 * redraw(), which compares structureKey() with the key of the last build and either replaces the
 * scrolled content or just updates it. Longer actions go through run(), which keeps the flow alive
 * until they finish. openInvoiceEditor() fills the flow's inputs and showInvoiceEditorDialog()
 * sizes the window and waits for the result.
 */
#include "app/invoices/screens/invoice_editor_dialog.h"

#include "app/core/app_state.h"
#include "app/invoices/finance_lookup_client.h"
#include "app/invoices/invoice_settings.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/ui/day_picker.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

// Upper limit for the dialog's width, used both as its maximum size and when the first width is
// derived from the parent window.
constexpr int kMaxWidth = 1050;
// The range offered by the date picker; the first day is also where the picker opens when the
// document has no valid date yet.
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2100, 1, 1);

// These strings are the values written to the row, not just captions. vatChoiceLabel() makes the
// visible text from them.
const QStringList& vatChoices() {
    static const QStringList choices{QStringLiteral("23"), QStringLiteral("8"),
                                     QStringLiteral("5"),  QStringLiteral("0"),
                                     QStringLiteral("zw"), QStringLiteral("np")};
    return choices;
}

// Adds a percent sign only to whole numbers: "23" becomes "23%" and "0" becomes "0%", while "zw"
// and "np" do not parse as integers and stay as they are.
QString vatChoiceLabel(const QString& vat) {
    bool whole = false;
    vat.toInt(&whole);
    return whole ? vat + QLatin1Char('%') : vat;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Fills a combo box with (label, value) pairs and selects the entry whose value equals `current`.
// The value travels as item data, so handlers read currentData() and never the translated label.
// The callers connect to activated, which Qt emits only for a user's choice, so the selection made
// here is not written back to the flow.
QComboBox* picker(QWidget* parent, const QList<std::pair<QString, QString>>& entries,
                  const QString& current) {
    auto* box = new QComboBox(parent);
    for (const auto& [label, value] : entries) box->addItem(label, value);
    // findData() gives -1 for a value that is not listed; the maximum with 0 then shows the first
    // entry instead of an empty box.
    box->setCurrentIndex(std::max(0, box->findData(current)));
    // Without this policy the longest entry would set the box's minimum width and could push the
    // form wider than a narrow window, where horizontal scroll bars are switched off.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// One client per request, closed with it, also after a failure.
QCoro::Task<NbpRate> fetchEditorRate(Clock* clock, QString currency, QString day) {
    const auto client =
        std::make_unique<FinanceLookupClient>(*clock, financeLookupAddressesFromSettings());
    QCoro::Task<NbpRate> fetching = fetchNbpMidRate(*client, currency, day);
    co_return co_await std::move(fetching);
}

}  // namespace

// Builds the permanent frame once: title, step chips, progress bar, scroll area, totals, status
// and the bottom buttons. Only the widget inside m_scroll is replaced later. The hooks are set
// before the closing rebuild(), which creates the content for the flow's current step and fills in
// the texts left empty here.
InvoiceEditorDialog::InvoiceEditorDialog(std::shared_ptr<InvoiceEditorFlow> flow, QWidget* parent)
    : QDialog(parent), m_flow(std::move(flow)) {
    setObjectName(QStringLiteral("invoiceEditorDialog"));
    setModal(true);
    setMaximumWidth(kMaxWidth);
    resize(900, 720);

    auto* outer = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    ui::setStyleRole(m_title, "heading");
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeEditor"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Zachowaj szkic i zamknij"));
    titleRow->addWidget(m_close);
    outer->addLayout(titleRow);

    auto* chips = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(InvoiceEditorFlow::stepChipLabel(i), this);
        chip->setObjectName(QStringLiteral("stepChip%1").arg(i));
        chip->setCheckable(true);
        chip->setFlat(true);
        // A click has already flipped the chip's own checked state. The redraw() sets the chips
        // back to the flow's step, so a tap that does not change the step leaves no wrong chip
        // marked.
        connect(chip, &QPushButton::clicked, this, [this, i] {
            m_flow->tapChip(i);
            redraw();
        });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    outer->addLayout(chips);

    m_progress = new QProgressBar(this);
    // An empty range makes Qt show a moving busy bar instead of a percentage; refresh() shows it
    // only while the flow is busy.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    outer->addWidget(m_progress);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll, 1);

    outer->addWidget(divider(this));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("editorTotals"));
    m_totals->setWordWrap(true);
    outer->addWidget(m_totals);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("editorStatus"));
    m_status->setWordWrap(true);
    ui::setStyleRole(m_status, "secondary");
    outer->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(QStringLiteral("Wstecz"), this);
    m_saveDraft = new QPushButton(QStringLiteral("Zapisz szkic"), this);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("editorPrimary"));
    ui::setStyleRole(m_primary, "primary");
    for (QPushButton* b : {m_back, m_saveDraft, m_primary}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // field would then click one of them, for example saving the draft in the middle of
        // typing.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    m_snack = new ui::SnackBar(this);

    connect(m_close, &QToolButton::clicked, this,
            [this] { run([](InvoiceEditorFlow& f) { return f.closeInvoiceEditor(); }); });
    // goBack() is a plain call, so it is followed directly by redraw(). The neighbouring buttons
    // start coroutines and go through run(), which redraws by itself.
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_flow->goBack();
        redraw();
    });
    connect(m_saveDraft, &QPushButton::clicked, this,
            [this] { run([](InvoiceEditorFlow& f) { return f.saveInvoiceFromEditor(false); }); });
    connect(m_primary, &QPushButton::clicked, this,
            [this] { run([](InvoiceEditorFlow& f) { return f.advanceEditorStep(); }); });

    // The flow is shared with running actions and can outlive the dialog, so the hooks hold a
    // QPointer and check it instead of capturing `this`.
    const QPointer<InvoiceEditorDialog> self(this);
    m_flow->editor().onRedraw = [self] {
        if (self) self->redraw();
    };
    // The flow's way to end the dialog. A stored document gives Accepted, none gives Rejected. The
    // result is kept before done(), since whoever waits for the dialog may read it as soon as it
    // finishes, and allowClose lets a reject() arriving now pass without asking the flow again.
    m_flow->onClose = [self](std::optional<InvoiceDocument> stored) {
        if (!self) return;
        self->m_result = std::move(stored);
        self->m_flow->allowClose = true;
        self->done(self->m_result ? QDialog::Accepted : QDialog::Rejected);
    };
    m_flow->onNotice = [self](const QString& text) {
        if (self) self->m_snack->showMessage(text);
    };
    // The flow passes the refusing label before the confirming one, so the last argument becomes
    // confirmLabel. The lambda returns the task of askToConfirm() and is no coroutine itself: the
    // destructor resets this hook, and a suspended lambda body would then lose its capture.
    m_flow->ask = [self](QString title, QString text, QString no,
                         QString yes) -> QCoro::Task<bool> {
        return ui::askToConfirm(self.data(), ui::ConfirmQuestion{.title = std::move(title),
                                                                 .text = std::move(text),
                                                                 .confirmLabel = std::move(yes),
                                                                 .cancelLabel = std::move(no)});
    };
    rebuild();
}

// A detached action may still hold the flow after the dialog is gone. The hooks are therefore
// removed first and dispose() comes last, so that nothing the flow does while disposing reaches a
// half-destroyed dialog.
InvoiceEditorDialog::~InvoiceEditorDialog() {
    m_flow->editor().onRedraw = nullptr;
    m_flow->onClose = nullptr;
    m_flow->onNotice = nullptr;
    m_flow->ask = nullptr;
    m_flow->dispose();
}

// Escape and the window's close button both arrive here. The dialog closes directly only when the
// flow has already allowed it, or when there is nothing to lose: no unsaved change, no running
// work and no loading. In the other cases it stays open and the flow's closeInvoiceEditor() takes
// over; the dialog goes away once the flow calls onClose.
void InvoiceEditorDialog::reject() {
    InvoiceEditorFlow& f = *m_flow;
    if (f.allowClose || (!f.editor().dirty && !f.busy() && !f.loading)) {
        QDialog::reject();
        return;
    }
    run([](InvoiceEditorFlow& flow) { return flow.closeInvoiceEditor(); });
}

void InvoiceEditorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeDates();
}

// Does nothing while m_dates is null, which is the case on the steps without date buttons. The
// limit is the dialog's own width: at 599 the two buttons stand one under the other, at 600 side
// by side.
void InvoiceEditorDialog::placeDates() {
    // Side by side where there is room, one under the other in a narrow window.
    if (m_dates)
        m_dates->setDirection(width() < 600 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Starts a flow action without waiting for it. Button handlers use it for the calls that return a
// task, such as saving or looking up a company.
void InvoiceEditorDialog::run(std::function<QCoro::Task<void>(InvoiceEditorFlow&)> action) {
    // The flow stays alive for the whole action even when the dialog goes meanwhile.
    auto running =
        [](std::shared_ptr<InvoiceEditorFlow> flow,
           std::function<QCoro::Task<void>(InvoiceEditorFlow&)> act) -> QCoro::Task<void> {
        QCoro::Task<void> task = act(*flow);
        co_await std::move(task);
    };
    launchDetached(running(m_flow, std::move(action)), QStringLiteral("Invoice editor: "));
    // QCoro tasks begin at once and run to their first suspension, so the flow can already be busy
    // here. Redrawing now shows the progress bar and locks the fields without waiting for the
    // action to end.
    redraw();
}

// Lists the state that decides which widgets exist, as opposed to what they say. One invoice row
// at 23 net on step 1, nothing unfolded, gives "1|0|0|0|0|0|PLN|Przelew|invoice|23net"; changing
// its VAT to 8 ends the key in "8net" and leads to a rebuild. State that adds or removes widgets
// has to be part of the key, or redraw() will keep the old set.
QString InvoiceEditorDialog::structureKey() const {
    const InvoiceEditorFlow& f = *m_flow;
    const InvoiceDraftEditor& e = f.editor();
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                      .arg(e.step)
                      .arg(f.refillCount)
                      .arg(f.showFieldErrors)
                      .arg(f.moreOptionsExpanded)
                      .arg(f.recipientExpanded)
                      .arg(f.sellerExpanded)
                      .arg(e.currency, e.method, e.kind);
    // Each row adds one part, so adding or removing a row also changes the key. The row's texts
    // are left out on purpose: with them, every typed character would rebuild the form and take
    // the focus from the field.
    for (const LineRowEditor& row : e.rows()) key += QLatin1Char('|') + row.vat + row.priceMode;
    return key;
}

// The single entry point after a state change. A rebuild replaces the content widgets and loses
// focus and cursor, so it happens only when the key differs; otherwise refresh() updates the
// widgets in place.
void InvoiceEditorDialog::redraw() {
    if (structureKey() != m_builtKey) {
        rebuild();
    } else {
        refresh();
    }
}

// Adds a titled card to `column` and hands its layout back through `body`, which the caller fills.
// The card is a child of m_content and disappears with it at the next rebuild.
QWidget* InvoiceEditorDialog::section(QVBoxLayout* column, const QString& title,
                                      QVBoxLayout** body) {
    auto* card = new QFrame(m_content);
    ui::setStyleRole(card, "card");
    auto* layout = new QVBoxLayout(card);
    QLabel* heading = new QLabel(title, card);
    heading->setWordWrap(true);
    ui::setStyleRole(heading, "heading");
    layout->addWidget(heading);
    column->addWidget(card);
    *body = layout;
    return card;
}

// Adds a toggle with an indented box below it; `body` receives the box's layout. With `store` the
// open state belongs to the flow and survives rebuilds. With an empty `store` it lives only in the
// widgets, and the next rebuild starts again from `expanded`.
QWidget* InvoiceEditorDialog::foldingSection(QVBoxLayout* column, const QString& title,
                                             bool expanded, std::function<void(bool)> store,
                                             QVBoxLayout** body) {
    auto* toggle = new QToolButton(m_content);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setChecked(expanded);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    column->addWidget(toggle);
    auto* box = new QWidget(m_content);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 0, 0, 0);
    box->setVisible(expanded);
    column->addWidget(box);
    if (store) {
        // Nothing is shown or hidden here directly: the stored flag changes structureKey(), and
        // the redraw() after it rebuilds the content with the fold in its new state. A flag passed
        // through `store` must therefore be part of that key, and it must be stored before the
        // redraw.
        connect(toggle, &QToolButton::toggled, this, [this, store = std::move(store)](bool on) {
            store(on);
            redraw();
        });
    } else {
        connect(toggle, &QToolButton::toggled, box, [box, toggle](bool on) {
            box->setVisible(on);
            toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        });
    }
    *body = layout;
    return box;
}

// The check box has no text of its own, so the same text is set as its accessible name. The box is
// returned unchecked and unconnected; callers set its state first and connect afterwards, so that
// loading a value does not count as a user's change.
QCheckBox* InvoiceEditorDialog::addCheck(QVBoxLayout* column, const QString& text,
                                         const QString& name) {
    // A check box does not wrap its text: the text goes into a label beside it.
    auto* box = new QCheckBox(m_content);
    box->setObjectName(name);
    box->setAccessibleName(text);
    auto* row = new QHBoxLayout;
    row->addWidget(box, 0, Qt::AlignTop);
    auto* label = new QLabel(text, m_content);
    label->setWordWrap(true);
    label->setBuddy(box);
    row->addWidget(label, 1);
    column->addLayout(row);
    return box;
}

// A null `role` keeps the plain style. The label is returned for callers that name it or keep it
// to change its text later, such as the seller summary and a row's gross amount.
QLabel* InvoiceEditorDialog::addText(QVBoxLayout* column, const QString& text, const char* role) {
    auto* label = new QLabel(text, m_content);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (role) ui::setStyleRole(label, role);
    column->addWidget(label);
    return label;
}

// Draws one text field from its description: caption, input, optional helper and an error line
// that stays empty until refresh() fills it. The field's key serves as the object name and as the
// address for reading and writing the editor's text.
void InvoiceEditorDialog::addField(QVBoxLayout* column, const EditorField& field) {
    auto* caption = new QLabel(field.label, m_content);
    caption->setWordWrap(true);
    column->addWidget(caption);
    auto* edit = new QLineEdit(m_flow->editor().text(field.key), m_content);
    edit->setObjectName(field.key);
    // Read-only is decided once per build. It is separate from the lock in refresh(), which
    // disables the input entirely while the flow does not accept changes.
    edit->setReadOnly(m_flow->fieldReadOnly(field.key));
    column->addWidget(edit);
    if (!field.helper.isEmpty()) addText(column, field.helper, "secondary");
    auto* error = new QLabel(m_content);
    error->setObjectName(field.key + QStringLiteral("Error"));
    error->setWordWrap(true);
    ui::setStyleRole(error, "error");
    column->addWidget(error);
    const QString key = field.key;
    // textEdited fires for typing only, not for setText() from code, so filling a field never
    // writes back to the editor. The key is copied because `field` is a reference into the
    // caller's list, which is gone by the time the user types.
    connect(edit, &QLineEdit::textEdited, this,
            [this, key](const QString& text) { m_flow->editor().setText(key, text); });
    m_fields.append(FieldView{field, edit, error});
    m_lockedWhileWorking.append(edit);
}

// A button whose caption carries the date and which opens the day picker. Caption and captured day
// are fixed at build time, and refresh() does not rewrite them.
QPushButton* InvoiceEditorDialog::dateButton(
    const QString& label, const QDate& day,
    std::function<void(InvoiceEditorFlow&, const QDate&)> set) {
    auto* button = new QPushButton(
        label + QStringLiteral(": ") + day.toString(QStringLiteral("dd.MM.yyyy")), m_content);
    button->setAutoDefault(false);
    // `set` is copied into the inner callback, because a rebuild while the picker is open deletes
    // the button together with this closure. Dismissing the picker yields no date and changes
    // nothing. An invalid day opens the picker at kFirstDay.
    connect(button, &QPushButton::clicked, this, [this, day, set = std::move(set)] {
        ui::whenDone(ui::pickDay(this, kFirstDay, kLastDay, day.isValid() ? day : kFirstDay), this,
                     [this, set](std::optional<QDate> picked) {
                         if (picked) set(*m_flow, *picked);
                     });
    });
    m_lockedWhileWorking.append(button);
    return button;
}

// Replaces the scrolled content with fresh widgets for the current step. The permanent frame
// around it stays, and so do the flow's values, from which the new widgets are filled.
void InvoiceEditorDialog::rebuild() {
    // These lists and pointers refer to widgets of the old content and must be emptied before it
    // goes. A pointer left null also tells refresh() and placeDates() that the current step has no
    // such widget.
    m_fields.clear();
    m_rows.clear();
    m_lockedWhileWorking.clear();
    m_lookup = nullptr;
    m_dates = nullptr;
    m_sellerSummary = nullptr;
    m_confirm = nullptr;
    if (QWidget* old = m_scroll->takeWidget()) {
        // Rebuilding may start inside a signal of one of the old widgets.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Created before the step is built, since the helpers use m_content as the parent of what they
    // add.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("editorContent"));
    auto* column = new QVBoxLayout(m_content);
    m_error = new QLabel(m_content);
    m_error->setObjectName(QStringLiteral("editorError"));
    m_error->setWordWrap(true);
    ui::setStyleRole(m_error, "error");
    column->addWidget(m_error);
    // Step 0 is the client and step 1 the items; other values show the preview.
    switch (m_flow->step()) {
        case 0:
            buildClientStep(column);
            break;
        case 1:
            buildItemsStep(column);
            break;
        default:
            buildPreviewStep(column);
            break;
    }
    column->addStretch(1);
    // Set only after the layout is in place and filled, as QScrollArea expects; the area takes
    // ownership of the widget.
    m_scroll->setWidget(m_content);
    // Repeated on each rebuild because the content's buttons are new.
    ui::keepEnterFromButtons(*this);
    // Remembers what was built, so that the next redraw() with the same structure takes the cheap
    // way through refresh(). Without it the form would be rebuilt on each change.
    m_builtKey = structureKey();
    refresh();
}

// First step: an order to load from, the buyer, an optional recipient and the seller. When the
// flow locks the parties, the two pickers and the lookup button are left out, while the fields
// themselves are still drawn and follow fieldReadOnly().
void InvoiceEditorDialog::buildClientStep(QVBoxLayout* column) {
    InvoiceEditorFlow& f = *m_flow;
    const bool locked = f.partiesLocked();
    QVBoxLayout* body = nullptr;
    const core::RecordList<core::Order> orders = f.clientOrders();
    if (!locked && !orders.isEmpty()) {
        section(column, QStringLiteral("Masz już zlecenie?"), &body);
        auto* caption = new QLabel(QStringLiteral("Wczytaj ze zlecenia"), m_content);
        body->addWidget(caption);
        auto* box = new QComboBox(m_content);
        box->setObjectName(QStringLiteral("orderPicker"));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        for (const core::Order& order : orders)
            box->addItem(order.number + QStringLiteral(" · ") + order.itemName);
        // No entry is preselected, so the box does not suggest that an order has been loaded. The
        // handler passes the bare index, which is the position in clientOrders(); entries must
        // therefore be added in that order with none skipped. The customer box below works the
        // same way with the app's customer list.
        box->setCurrentIndex(-1);
        body->addWidget(box);
        connect(box, &QComboBox::activated, this,
                [this](int index) { m_flow->chooseOrder(index); });
        m_lockedWhileWorking.append(box);
    }

    section(column, QStringLiteral("Dla kogo wystawiasz dokument?"), &body);
    if (!locked && !f.app().customers.isEmpty()) {
        body->addWidget(new QLabel(QStringLiteral("Wybierz zapisanego klienta"), m_content));
        auto* box = new QComboBox(m_content);
        box->setObjectName(QStringLiteral("customerPicker"));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        for (const core::Customer& customer : f.app().customers) box->addItem(customer.name);
        box->setCurrentIndex(-1);
        body->addWidget(box);
        connect(box, &QComboBox::activated, this,
                [this](int index) { m_flow->chooseCustomer(index); });
        m_lockedWhileWorking.append(box);
    }
    // The fields are taken by position: 0 to 2 for the buyer, 3 and 4 for the recipient, 5 to 7
    // for the seller. clientFields() must return at least eight entries in this order, so a field
    // added in the middle means changing the indices here.
    const QList<EditorField> fields = f.clientFields();
    for (int i = 0; i < 3; ++i) addField(body, fields[i]);
    if (!locked) {
        // Kept in m_lookup instead of the lock list, because refresh() gives it its own label and
        // its own condition, canLookUp().
        m_lookup = new QPushButton(body->parentWidget());
        m_lookup->setObjectName(QStringLiteral("lookupNip"));
        m_lookup->setAutoDefault(false);
        body->addWidget(m_lookup);
        connect(m_lookup, &QPushButton::clicked, this,
                [this] { run([](InvoiceEditorFlow& flow) { return flow.lookupBuyerByNip(); }); });
    }
    QVBoxLayout* recipient = nullptr;
    foldingSection(
        body, QStringLiteral("Inny odbiorca, np. oddział klienta"), f.recipientExpanded,
        [this](bool on) { m_flow->recipientExpanded = on; }, &recipient);
    addField(recipient, fields[3]);
    addField(recipient, fields[4]);
    addText(
        recipient,
        QStringLiteral("Nabywca pozostaje stroną faktury. Odbiorca oznacza wewnętrzną jednostkę "
                       "lub oddział tego nabywcy."),
        "secondary");

    section(column, QStringLiteral("Twoja lakiernia"), &body);
    // Kept so that refresh() can bring the summary up to date while the seller's fields below it
    // are being edited.
    m_sellerSummary = addText(body, f.sellerSummary());
    QVBoxLayout* seller = nullptr;
    foldingSection(
        body, QStringLiteral("Sprawdź lub uzupełnij dane sprzedawcy"), f.sellerExpanded,
        [this](bool on) { m_flow->sellerExpanded = on; }, &seller);
    for (int i = 5; i < 8; ++i) addField(seller, fields[i]);
    addText(seller,
            QStringLiteral("Domyślne dane dla kolejnych dokumentów zapiszesz w Ustawieniach "
                           "faktur."),
            "secondary");
}

// Second step: the invoice rows, ways to add more of them, and the payment section. A document
// made from an order gets a reminder on top, and a correction gets its introduction before the
// rows.
void InvoiceEditorDialog::buildItemsStep(QVBoxLayout* column) {
    InvoiceEditorFlow& f = *m_flow;
    const InvoiceDraftEditor& e = f.editor();
    if (!e.orderNumber.isEmpty())
        addText(column,
                QStringLiteral("Zlecenie ") + e.orderNumber +
                    QStringLiteral(" · sprawdź stawki VAT i kwotę końcową przed "
                                   "wystawieniem."),
                "notice");
    QVBoxLayout* body = nullptr;
    if (f.kind() == QLatin1String("correction")) {
        section(column,
                QStringLiteral("Co zmieniasz na fakturze ") + e.document.originalNumber +
                    QStringLiteral("?"),
                &body);
        // Present when an earlier correction exists in the settlement data. A missing entry, a
        // value that is not a string and an empty string are all treated as no earlier correction,
        // and the paragraph is left out.
        const json::value* previous =
            base::findValue(e.document.settlement, "previousCorrectionNumber");
        if (previous && previous->is_string() && !previous->as_string().empty())
            addText(body, QStringLiteral("Aktualny stan po korekcie ") +
                              base::toQString(previous->as_string()) +
                              QStringLiteral(". Wprowadź prawidłowe wartości po kolejnej zmianie; "
                                             "rozliczymy wyłącznie różnicę."));
        // The first of itemFields() is drawn here for a correction. The payment section picks its
        // fields by key instead, so the order of the list matters only for this one.
        addField(body, f.itemFields().first());
        addText(body,
                QStringLiteral("Poniżej wpisz prawidłowe pozycje po korekcie. Usunięcie "
                               "wszystkich pozycji oznacza korektę do zera. Pierwotny "
                               "dokument zostanie zachowany."),
                "secondary");
    }
    for (qsizetype i = 0; i < e.rows().size(); ++i) buildRowCard(column, i);
    auto* add = new QPushButton(QStringLiteral("+ Dodaj pozycję"), m_content);
    add->setObjectName(QStringLiteral("addLine"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { m_flow->addEmptyLineRow(); });
    column->addWidget(add);
    m_lockedWhileWorking.append(add);
    // Like the other pickers, the box passes its index on, so entries follow the order of
    // catalogue(). With no entry selected it shows the placeholder, and with an empty catalogue it
    // is not drawn.
    const QList<InvoiceLine> catalogue = f.catalogue();
    if (!catalogue.isEmpty()) {
        auto* box = new QComboBox(m_content);
        box->setObjectName(QStringLiteral("cataloguePicker"));
        box->setToolTip(QStringLiteral("Wybierz usługę z katalogu"));
        box->setPlaceholderText(QStringLiteral("Z katalogu usług i cen"));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        for (const InvoiceLine& line : catalogue) box->addItem(line.name);
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::activated, this,
                [this](int index) { m_flow->addCatalogueLine(index); });
        column->addWidget(box);
        m_lockedWhileWorking.append(box);
    }
    buildPaymentSection(column);
}

// Draws the card of one row and records its inputs in a RowView for refresh(). The index is
// captured in the handlers and stays right only while the rows keep their places; removing or
// adding a row changes structureKey(), and the rebuild gives the cards new indices.
void InvoiceEditorDialog::buildRowCard(QVBoxLayout* column, qsizetype index) {
    InvoiceEditorFlow& f = *m_flow;
    const LineRowEditor row = f.editor().rows()[index];
    QVBoxLayout* body = nullptr;
    section(column, QStringLiteral("Pozycja ") + QString::number(index + 1), &body);
    RowView view;
    view.index = index;
    const QString prefix = QStringLiteral("row%1").arg(index);
    // Creates an input with its error label and appends both to the view, without placing them in
    // a layout. Creating and placing are separate because the order in the view is fixed by
    // LineRowField, while on screen the unit stands beside the quantity and the discount sits
    // inside the fold.
    auto edit = [&](LineRowField field, const QString& text, const QString& name) {
        auto* e = new QLineEdit(text, m_content);
        e->setObjectName(prefix + name);
        connect(e, &QLineEdit::textEdited, this, [this, index, field](const QString& t) {
            m_flow->editor().setRowText(index, field, t);
        });
        auto* error = new QLabel(m_content);
        error->setWordWrap(true);
        ui::setStyleRole(error, "error");
        view.edits.append(e);
        view.errors.append(error);
        m_lockedWhileWorking.append(e);
        return std::pair{e, error};
    };
    // In LineRowField order: name, quantity, price, unit, discount.
    auto [name, nameError] = edit(LineRowField::Name, row.name, QStringLiteral("Name"));
    auto [quantity, quantityError] =
        edit(LineRowField::Quantity, row.quantity, QStringLiteral("Quantity"));
    auto [price, priceError] = edit(LineRowField::Price, row.price, QStringLiteral("Price"));
    auto [unit, unitError] = edit(LineRowField::Unit, row.unit, QStringLiteral("Unit"));
    auto [discount, discountError] =
        edit(LineRowField::Discount, row.discount, QStringLiteral("Discount"));

    body->addWidget(new QLabel(QStringLiteral("Co sprzedajesz?"), m_content));
    body->addWidget(name);
    body->addWidget(nameError);
    const QList<InvoiceLine> suggestions = f.lineSuggestions();
    if (!suggestions.isEmpty()) {
        auto* chips = new QHBoxLayout;
        for (const InvoiceLine& line : suggestions) {
            auto* chip = new QPushButton(m_content);
            // Long names are cut to 120 pixels with an ellipsis; the handler still passes the
            // whole line, copied into the closure because the list of suggestions is local.
            chip->setText(chip->fontMetrics().elidedText(line.name, Qt::ElideRight, 120));
            chip->setToolTip(
                QStringLiteral("Wczytaj nazwę, jednostkę, cenę i VAT. Ilość pozostaje bez zmian."));
            chip->setAutoDefault(false);
            // Measured after the text is set. The minimum keeps the chips readable in a narrow
            // window, where the row becomes wider than the scroll area instead of squeezing them.
            chip->setMinimumWidth(chip->sizeHint().width());
            connect(chip, &QPushButton::clicked, this,
                    [this, index, line] { m_flow->applyLineSuggestion(index, line); });
            chips->addWidget(chip);
            m_lockedWhileWorking.append(chip);
        }
        chips->addStretch(1);
        auto* holder = new QWidget(m_content);
        holder->setLayout(chips);
        auto* scroller = new QScrollArea(m_content);
        scroller->setWidget(holder);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A scroll area would otherwise claim more height than one row of chips needs. The height
        // comes from the holder's hint, so the chips have to be in place before.
        scroller->setFixedHeight(holder->sizeHint().height());
        body->addWidget(scroller);
    }

    // Two by two, so that the row also fits a narrow window.
    auto* grid = new QGridLayout;
    // One grid cell with caption, input and error line. The VAT box passes null for the error, as
    // its value comes from a fixed list and is not typed.
    auto cell = [&](int r, int c, const QString& caption, QWidget* input, QLabel* error) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, m_content));
        box->addWidget(input);
        if (error) box->addWidget(error);
        grid->addLayout(box, r, c);
    };
    cell(0, 0, QStringLiteral("Ilość"), quantity, quantityError);
    cell(0, 1, QStringLiteral("Jednostka"), unit, unitError);
    // The price caption is read once per build; refresh() does not change it. A switch between net
    // and gross reaches it because the price mode is part of structureKey().
    cell(1, 0, f.priceLabel(index), price, priceError);
    QList<std::pair<QString, QString>> vats;
    for (const QString& vat : vatChoices()) vats.append({vatChoiceLabel(vat), vat});
    QComboBox* vat = picker(m_content, vats, row.vat);
    vat->setObjectName(prefix + QStringLiteral("Vat"));
    connect(vat, &QComboBox::activated, this, [this, index, vat](int) {
        m_flow->editor().setRowVat(index, vat->currentData().toString());
    });
    m_lockedWhileWorking.append(vat);
    cell(1, 1, QStringLiteral("Stawka VAT"), vat, nullptr);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    // Left empty here; refresh() writes the row's gross amount, so it follows the typing without a
    // rebuild.
    view.gross = addText(body, QString());
    view.gross->setObjectName(prefix + QStringLiteral("Gross"));

    // The fold of a row is not kept: it only hides and shows.
    QVBoxLayout* more = nullptr;
    foldingSection(body, QStringLiteral("Rabat i sposób podawania ceny"), false, {}, &more);
    more->addWidget(new QLabel(QStringLiteral("Rabat %"), m_content));
    more->addWidget(discount);
    more->addWidget(discountError);
    more->addWidget(new QLabel(QStringLiteral("Wpisana cena jest"), m_content));
    QComboBox* mode = picker(m_content,
                             {{QStringLiteral("Netto — VAT doliczany"), QStringLiteral("net")},
                              {QStringLiteral("Brutto — zawiera VAT"), QStringLiteral("gross")}},
                             row.priceMode);
    mode->setObjectName(prefix + QStringLiteral("PriceMode"));
    connect(mode, &QComboBox::activated, this, [this, index, mode](int) {
        m_flow->editor().setRowPriceMode(index, mode->currentData().toString());
    });
    m_lockedWhileWorking.append(mode);
    more->addWidget(mode);

    auto* remove = new QPushButton(QStringLiteral("Usuń pozycję"), m_content);
    // refresh() finds these buttons by the ending "Remove" of the name, as in "row0Remove", so the
    // name must keep it. They are not in the lock list because they need canRemoveRow() as well as
    // fieldsEnabled().
    remove->setObjectName(prefix + QStringLiteral("Remove"));
    remove->setAutoDefault(false);
    remove->setEnabled(f.canRemoveRow());
    connect(remove, &QPushButton::clicked, this, [this, index] { m_flow->removeRow(index); });
    body->addWidget(remove);
    m_rows.append(view);
}

// Payment date and method, then a fold with the less common options. Currency, MPP and language
// stay out of m_lockedWhileWorking; for currency and MPP, refresh() would otherwise replace their
// own conditions with fieldsEnabled() alone.
void InvoiceEditorDialog::buildPaymentSection(QVBoxLayout* column) {
    InvoiceEditorFlow& f = *m_flow;
    const InvoiceDraftEditor& e = f.editor();
    QVBoxLayout* body = nullptr;
    section(column, QStringLiteral("Kiedy i jak klient zapłaci?"), &body);
    body->addWidget(
        dateButton(QStringLiteral("Termin płatności"), e.dueDate,
                   [](InvoiceEditorFlow& flow, const QDate& d) { flow.setDueDate(d); }));
    body->addWidget(new QLabel(QStringLiteral("Sposób płatności"), m_content));
    QList<std::pair<QString, QString>> methods;
    // The Polish word is both the label and the stored value. It is read as UTF-8 because
    // "Gotówka" contains a letter outside ASCII.
    for (const char* m : {"Przelew", "Gotówka", "Karta"})
        methods.append({QString::fromUtf8(m), QString::fromUtf8(m)});
    QComboBox* method = picker(m_content, methods, e.method);
    method->setObjectName(QStringLiteral("method"));
    connect(method, &QComboBox::activated, this,
            [this, method](int) { m_flow->setMethod(method->currentData().toString()); });
    m_lockedWhileWorking.append(method);
    body->addWidget(method);
    // Picks the two fields by key, so each appears only when itemFields() currently returns it.
    // Payment method, VAT rates and document kind are in structureKey(), so a change of any of
    // them draws this list anew.
    for (const EditorField& field : f.itemFields()) {
        if (field.key == QLatin1String("account") || field.key == QLatin1String("exemption"))
            addField(body, field);
    }

    QVBoxLayout* more = nullptr;
    foldingSection(
        body, QStringLiteral("Więcej opcji"), f.moreOptionsExpanded,
        [this](bool on) { m_flow->moreOptionsExpanded = on; }, &more);
    buildCurrencySection(more);
    QCheckBox* mpp = addCheck(more, QStringLiteral("Mechanizm podzielonej płatności (MPP)"),
                              QStringLiteral("mpp"));
    // Set before the connection below, so that showing the stored value does not call setMpp().
    mpp->setChecked(e.mpp);
    mpp->setEnabled(!f.partiesLocked());
    connect(mpp, &QCheckBox::toggled, this, [this](bool on) { m_flow->setMpp(on); });
    addText(more,
            QStringLiteral("Zaznacz, jeżeli dotyczy tej transakcji. Sama kwota faktury nie "
                           "wystarcza do ustalenia obowiązku MPP."),
            "secondary");
    more->addWidget(new QLabel(QStringLiteral("Język dokumentu PDF"), m_content));
    QComboBox* language = picker(m_content,
                                 {{QStringLiteral("Polski"), QStringLiteral("pl")},
                                  {QStringLiteral("Polski i angielski"), QStringLiteral("pl-en")}},
                                 e.language);
    language->setObjectName(QStringLiteral("language"));
    connect(language, &QComboBox::activated, this,
            [this, language](int) { m_flow->setLanguage(language->currentData().toString()); });
    more->addWidget(language);
    addText(more,
            QStringLiteral("Nazwy usług i własne uwagi pozostają w języku, w którym je wpiszesz."),
            "secondary");
    if (f.showsKindPicker()) {
        more->addWidget(new QLabel(QStringLiteral("Rodzaj dokumentu"), m_content));
        QComboBox* kind =
            picker(m_content,
                   {{QStringLiteral("Faktura"), QStringLiteral("invoice")},
                    {QStringLiteral("Proforma — oferta płatności"), QStringLiteral("proforma")}},
                   e.kind);
        kind->setObjectName(QStringLiteral("kind"));
        connect(kind, &QComboBox::activated, this,
                [this, kind](int) { m_flow->setKind(kind->currentData().toString()); });
        m_lockedWhileWorking.append(kind);
        more->addWidget(kind);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(
        dateButton(QStringLiteral("Data wystawienia"), e.issueDate,
                   [](InvoiceEditorFlow& flow, const QDate& d) { flow.setIssueDate(d); }));
    dates->addWidget(
        dateButton(QStringLiteral("Data sprzedaży"), e.saleDate,
                   [](InvoiceEditorFlow& flow, const QDate& d) { flow.setSaleDate(d); }));
    auto* datesBox = new QWidget(m_content);
    datesBox->setLayout(dates);
    dates->setContentsMargins(0, 0, 0, 0);
    // Kept for placeDates(), which turns the row into a column in a narrow window. It is called
    // right away because building the content does not by itself cause a resize of the dialog.
    m_dates = dates;
    placeDates();
    more->addWidget(datesBox);
    for (const EditorField& field : f.itemFields()) {
        if (field.key == QLatin1String("notes")) addField(more, field);
    }
}

// The currency box and, for currencies other than PLN, the exchange rate part. The currency is in
// structureKey(), so choosing another one rebuilds the section and this part appears or goes.
void InvoiceEditorDialog::buildCurrencySection(QVBoxLayout* column) {
    InvoiceEditorFlow& f = *m_flow;
    const InvoiceDraftEditor& e = f.editor();
    column->addWidget(new QLabel(QStringLiteral("Waluta dokumentu"), m_content));
    QList<std::pair<QString, QString>> currencies;
    for (const char* c : {"PLN", "EUR", "USD", "GBP", "CHF", "CZK"})
        currencies.append({QString::fromLatin1(c), QString::fromLatin1(c)});
    QComboBox* currency = picker(m_content, currencies, e.currency);
    currency->setObjectName(QStringLiteral("currency"));
    currency->setEnabled(f.canChangeCurrency());
    connect(currency, &QComboBox::activated, this,
            [this, currency](int) { m_flow->chooseCurrency(currency->currentData().toString()); });
    column->addWidget(currency);
    // A PLN document needs no rate, so the section ends with the currency box.
    if (e.currency == QLatin1String("PLN")) return;
    addText(column,
            QStringLiteral("Zwykła krajowa faktura VAT 23/8/5, bez zlecenia, zaliczek, MPP i "
                           "procedur szczególnych. Kwoty pozycji wpisujesz w wybranej walucie. Nie "
                           "przeliczamy ich automatycznie z PLN."),
            "secondary");
    addText(column,
            QStringLiteral("Przed użyciem walut obcych zaktualizuj Korvina na wszystkich "
                           "urządzeniach lakierni. Starsze wersje nie rozpoznają waluty dokumentu "
                           "i mogą pokazać kwoty jako PLN."),
            "secondary");
    addText(column, QStringLiteral("VAT w PLN: kurs NBP sprzed wcześniejszej daty wystawienia lub "
                                   "sprzedaży (") +
                        f.fxBasisDate() +
                        QStringLiteral("). Sprawdź zgodność z zasadami swojej transakcji."));
    const QString rate = f.rateText();
    if (!rate.isEmpty()) addText(column, rate)->setObjectName(QStringLiteral("rate"));
    // In a correction the rate can be neither fetched nor confirmed here: the button is left out
    // and the tick below is shown disabled with the stored value.
    if (f.kind() != QLatin1String("correction")) {
        auto* fetch = new QPushButton(QStringLiteral("Pobierz kurs NBP dla dokumentu"), m_content);
        fetch->setObjectName(QStringLiteral("fetchRate"));
        fetch->setAutoDefault(false);
        connect(fetch, &QPushButton::clicked, this, [this] {
            run([](InvoiceEditorFlow& flow) { return flow.fetchNbpRateForEditor(); });
        });
        m_lockedWhileWorking.append(fetch);
        column->addWidget(fetch);
    }
    QCheckBox* confirmed =
        addCheck(column, QStringLiteral("Sprawdziłem walutę, kurs i daty rozliczenia VAT"),
                 QStringLiteral("fxConfirmed"));
    confirmed->setChecked(e.fxConfirmed);
    confirmed->setEnabled(f.kind() != QLatin1String("correction"));
    connect(confirmed, &QCheckBox::toggled, this, [this](bool on) { m_flow->setFxConfirmed(on); });
}

// Last step: the summary, a notice when the order already has issued invoices, and the
// confirmation needed for issuing. The summary is text made at build time, so it shows the
// document as it was when the step was built.
void InvoiceEditorDialog::buildPreviewStep(QVBoxLayout* column) {
    InvoiceEditorFlow& f = *m_flow;
    QVBoxLayout* body = nullptr;
    section(column, QStringLiteral("Sprawdź dokument przed wystawieniem"), &body);
    for (const PreviewParagraph& p : f.previewSummary()) {
        addText(body, p.text, p.heading ? "heading" : nullptr);
    }
    const QStringList numbers = f.sameOrderIssuedNumbers();
    // A correction is meant to refer to an issued invoice, so the notice about a second invoice
    // for the same order is skipped for it. The fields from previewFields() appear only together
    // with this notice.
    if (f.kind() != QLatin1String("correction") && !numbers.isEmpty()) {
        section(column, QStringLiteral("To zlecenie ma już fakturę"), &body);
        addText(body, numbers.join(QStringLiteral(", ")));
        for (const EditorField& field : f.previewFields()) addField(body, field);
        addText(body, QStringLiteral("Upewnij się, że nie rozliczasz drugi raz tych samych prac."),
                "secondary");
    }
    addText(
        column,
        QStringLiteral("Wystawienie tutaj nie wysyła faktury do produkcyjnego KSeF. Dostępna "
                       "integracja obejmuje wyłącznie TEST. Jeśli dokument wymaga produkcyjnego "
                       "KSeF, zachowaj szkic i użyj systemu obsługującego taką wysyłkę."),
        "notice");
    // Created unchecked; refresh(), which follows the build, sets it from the editor's state.
    m_confirm = addCheck(
        column, QStringLiteral("Sprawdziłem dane, kwoty i możliwość wystawienia poza KSeF."),
        QStringLiteral("confirmIssue"));
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { m_flow->setConfirmed(on); });
}

// Brings the existing widgets in line with the flow without creating or deleting any, so focus and
// cursor stay where they are. It runs at the end of each rebuild and on its own when the structure
// is unchanged. Input texts are not written here: a value changed by the flow reaches the inputs
// only through a rebuild, which the flow's refillCount can force.
void InvoiceEditorDialog::refresh() {
    InvoiceEditorFlow& f = *m_flow;
    const InvoiceDraftEditor& e = f.editor();
    setWindowTitle(f.title());
    m_title->setText(f.title());
    m_close->setEnabled(f.closeEnabled());
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(i == f.step());
        m_chips[i]->setEnabled(f.canTapChip(i));
    }
    m_progress->setVisible(f.busy());
    m_error->setText(f.errorText.value_or(QString()));
    m_error->setVisible(f.errorText.has_value());

    const EditorTotals t = f.totals();
    m_totals->setText(QStringLiteral("Razem brutto: ") + f.money(t.gross) +
                      QStringLiteral("\nNetto ") + f.money(t.net) + QStringLiteral(" · VAT ") +
                      f.money(t.vat));
    m_status->setText(e.statusText);
    m_status->setVisible(!e.statusText.isEmpty());
    m_back->setVisible(f.step() > 0);
    m_back->setEnabled(f.canGoBack());
    m_saveDraft->setVisible(f.showsSaveDraft());
    m_saveDraft->setEnabled(!f.busy());
    m_primary->setText(f.primaryLabel());
    m_primary->setEnabled(f.primaryEnabled());

    // Covers the widgets whose only condition is fieldsEnabled(). A widget with a further
    // condition must not be put in this list, or its own state would be overwritten here.
    for (QWidget* w : m_lockedWhileWorking) w->setEnabled(f.fieldsEnabled());
    for (const FieldView& view : m_fields) {
        // Until the flow asks for field errors, no message is shown, so an untouched form does not
        // open full of them. The labels are hidden when empty and take no space.
        const std::optional<QString> error =
            f.showFieldErrors ? f.fieldError(view.field) : std::nullopt;
        view.error->setText(error.value_or(QString()));
        view.error->setVisible(error.has_value());
    }
    for (const RowView& view : m_rows) {
        for (int i = 0; i < view.errors.size(); ++i) {
            // Relies on buildRowCard() having added the labels in LineRowField order.
            const std::optional<QString> error =
                f.showFieldErrors ? f.rowError(view.index, static_cast<LineRowField>(i))
                                  : std::nullopt;
            view.errors[i]->setText(error.value_or(QString()));
            view.errors[i]->setVisible(error.has_value());
        }
        view.gross->setText(f.rowGross(view.index));
    }
    if (f.step() == 1) {
        // The names are searched within m_content only, and only on the items step, where rows
        // exist.
        for (QPushButton* b : m_content->findChildren<QPushButton*>()) {
            if (b->objectName().endsWith(QLatin1String("Remove")))
                b->setEnabled(f.canRemoveRow() && f.fieldsEnabled());
        }
    }
    if (m_lookup) {
        m_lookup->setText(f.lookupButtonLabel());
        m_lookup->setEnabled(f.canLookUp());
    }
    if (m_sellerSummary) m_sellerSummary->setText(f.sellerSummary());
    if (m_confirm) {
        // The tick can be reset by the flow as well as by the user. With its signals blocked,
        // showing the flow's value does not call setConfirmed() again.
        const QSignalBlocker block(m_confirm);
        m_confirm->setChecked(e.confirmed);
        m_confirm->setEnabled(!f.busy());
    }
    // The flow asks for a scroll to the top by raising a counter. Comparing it with the last value
    // served makes each change count once; later refreshes leave the user's scroll position alone.
    if (m_scrolledFor != f.scrollToTopCount) {
        m_scrolledFor = f.scrollToTopCount;
        m_scroll->verticalScrollBar()->setValue(0);
    }
}

// Runs the editor as a modal dialog and returns the stored document, or none when it was closed
// without one. The flow is shared from the start because detached actions may hold it longer than
// the dialog.
QCoro::Task<std::optional<InvoiceDocument>> showInvoiceEditorDialog(QWidget* parent,
                                                                    InvoiceEditorInputs inputs) {
    auto flow = std::make_shared<InvoiceEditorFlow>(std::move(inputs));
    auto* dialog = new InvoiceEditorDialog(flow, parent);
    // The first width depends on the parent's window: below 600 the dialog nearly fills it, so 500
    // gives 484, and above that it keeps a wider margin and stops at kMaxWidth, so 800 gives 736
    // and 1400 gives 1050. Without a parent the size set in the constructor stays.
    if (parent && parent->window()->width() < 600) {
        dialog->resize(std::max(200, parent->window()->width() - 16), dialog->height());
    } else if (parent) {
        dialog->resize(std::min(kMaxWidth, std::max(400, parent->window()->width() - 64)),
                       dialog->height());
    }
    QCoro::Task<std::optional<std::optional<InvoiceDocument>>> shown =
        ui::showModal(dialog, [](InvoiceEditorDialog& d) { return d.storedDocument(); });
    // Two levels: the outer optional is empty when the modal gave no answer, the inner one when
    // the dialog has no stored document. The caller sees both as none.
    const std::optional<std::optional<InvoiceDocument>> result = co_await std::move(shown);
    co_return result ? *result : std::nullopt;
}

// Gathers what the flow needs from the application and opens the editor. The clock is kept by
// address in the inputs and in fetchRate, so it must outlive the flow, which a running action can
// keep beyond the closing of the dialog.
QCoro::Task<std::optional<InvoiceDocument>> openInvoiceEditor(QWidget* parent,
                                                              core::AppState& state, Clock& clock,
                                                              InvoiceEditorRequest request) {
    InvoiceEditorInputs inputs;
    inputs.clock = &clock;
    inputs.registry = request.registry;
    inputs.app = state.data();
    inputs.draft = InvoiceDraftInputs{.settings = std::move(request.settings),
                                      .documents = std::move(request.documents),
                                      .document = std::move(request.document),
                                      .order = std::move(request.order),
                                      .initialStep = request.initialStep,
                                      .amendMode = request.amendMode};
    inputs.lookup = core::lookupCompanyByNipTearOff(state);
    Clock* c = &clock;
    // Captures a pointer and only forwards the call; the strings move into the parameters of
    // fetchEditorRate(), so the running request does not depend on this closure.
    inputs.fetchRate = [c](QString currency, QString day) {
        return fetchEditorRate(c, std::move(currency), std::move(day));
    };
    QCoro::Task<std::optional<InvoiceDocument>> shown =
        showInvoiceEditorDialog(parent, std::move(inputs));
    co_return co_await std::move(shown);
}

}  // namespace korvina::invoices
