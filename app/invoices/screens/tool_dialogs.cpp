#include "app/invoices/screens/tool_dialogs.h"

#include "app/invoices/fa3_purchase_preview.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/platform/clock.h"
#include "app/ui/day_picker.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

QLabel* wrapped(const QString& text, QWidget* parent) {
    QLabel* label = ui::plainLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QProgressBar* busyBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    return bar;
}

// Lets a widget wait for a tool action (which returns nothing) through whenDone.
QCoro::Task<bool> untilDone(QCoro::Task<void> action) {
    co_await std::move(action);
    co_return true;
}

}  // namespace

NbpRateDialog::NbpRateDialog(std::shared_ptr<NbpRateTool> tool, const Clock& clock,
                             FinanceLookupClientFactory makeClient, QWidget* parent)
    : QDialog(parent),
      m_tool(std::move(tool)),
      m_clock(clock),
      m_makeClient(std::move(makeClient)) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "nbpRateDialog", QStringLiteral("Kursy NBP — informacja"));
    auto* body = new QWidget(this);
    body->setMaximumWidth(470);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_currency = new QComboBox(body);
    m_currency->setAccessibleName(QStringLiteral("Waluta"));
    for (const QString& code : nbpCurrencies()) m_currency->addItem(code, code);
    column->addWidget(m_currency);
    m_day = new QPushButton(body);
    m_day->setFlat(true);
    column->addWidget(m_day, 0, Qt::AlignLeft);
    column->addWidget(wrapped(
        QStringLiteral("Ostatnia tabela A przed wybranym dniem. To informacja pomocnicza. Walutę "
                       "zwykłej krajowej faktury VAT wybierzesz w formularzu, w „Więcej opcji”. "
                       "Dokument musi mieć własny sprawdzony kurs z datą i tabelą NBP."),
        body));
    m_message = wrapped(QString(), body);
    m_message->setObjectName(QStringLiteral("nbpRateMessage"));
    column->addWidget(m_message);
    m_progress = busyBar(body);
    column->addWidget(m_progress);
    outer->addWidget(body);
    outer->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(close, "secondary");
    m_fetch = new QPushButton(QStringLiteral("Pobierz kurs"), this);
    ui::setStyleRole(m_fetch, "primary");
    actions->addWidget(close);
    actions->addWidget(m_fetch);
    outer->addLayout(actions);
    ui::keepEnterFromButtons(*this);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fetch, &QPushButton::clicked, this, &NbpRateDialog::fetch);
    connect(m_day, &QPushButton::clicked, this, &NbpRateDialog::pickDay);
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        m_tool->currency = m_currency->itemData(index).toString();
        redraw();
    });
    redraw();
}

NbpRateDialog::~NbpRateDialog() {
    // A lookup still running drops its answer.
    m_tool->shown = false;
}

void NbpRateDialog::redraw() {
    const bool busy = m_tool->busy;
    m_currency->setCurrentIndex(m_currency->findData(m_tool->currency));
    m_currency->setEnabled(!busy);
    m_day->setText(QStringLiteral("Dzień transakcji: ") + formatIsoDate(m_tool->day));
    m_day->setEnabled(!busy);
    const QString message = nbpToolMessage(*m_tool);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_progress->setVisible(busy);
    m_fetch->setEnabled(!busy);
}

void NbpRateDialog::fetch() {
    QCoro::Task<void> lookup = fetchNbpRateForTool(m_tool, m_makeClient);
    redraw();
    ui::whenDone(untilDone(std::move(lookup)), this, [this](bool) { redraw(); });
}

void NbpRateDialog::pickDay() {
    const NbpDayRange range = nbpDayRange(m_clock);
    ui::whenDone(ui::pickDay(this, range.first, range.last, m_tool->day), this,
                 [this](std::optional<QDate> picked) {
                     pickNbpDay(*m_tool, picked, m_clock);
                     redraw();
                 });
}

WhiteListDialog::WhiteListDialog(std::shared_ptr<VatWhiteListTool> tool, const Clock& clock,
                                 FinanceLookupClientFactory makeClient, VatCheckLog log,
                                 QWidget* parent)
    : QDialog(parent),
      m_tool(std::move(tool)),
      m_clock(clock),
      m_makeClient(std::move(makeClient)),
      m_log(std::move(log)) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "whiteListDialog", QStringLiteral("Sprawdź wykaz VAT"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 530, 10);
    QWidget* body = column->parentWidget();
    column->addWidget(wrapped(QStringLiteral("NIP kontrahenta"), body));
    m_nip = new QLineEdit(m_tool->nip, body);
    m_nip->setAccessibleName(QStringLiteral("NIP kontrahenta"));
    column->addWidget(m_nip);
    column->addWidget(wrapped(QStringLiteral("Rachunek do sprawdzenia (opcjonalnie)"), body));
    m_account = new QLineEdit(m_tool->account, body);
    m_account->setAccessibleName(QStringLiteral("Rachunek do sprawdzenia (opcjonalnie)"));
    column->addWidget(m_account);
    column->addWidget(wrapped(QStringLiteral("Sprawdzenie na dzisiaj. NIP i data zapytania "
                                             "zostaną przekazane do publicznego API "
                                             "Ministerstwa Finansów."),
                              body));
    m_message = wrapped(QString(), body);
    m_message->setObjectName(QStringLiteral("whiteListMessage"));
    column->addWidget(m_message);
    m_progress = busyBar(body);
    column->addWidget(m_progress);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(m_close, "secondary");
    m_check = new QPushButton(QStringLiteral("Sprawdź"), this);
    ui::setStyleRole(m_check, "primary");
    actions->addWidget(m_close);
    actions->addWidget(m_check);
    outer->addLayout(actions);
    ui::keepEnterFromButtons(*this);

    connect(m_nip, &QLineEdit::textChanged, this, [this](const QString& t) { m_tool->nip = t; });
    connect(m_account, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_tool->account = t; });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_check, &QPushButton::clicked, this, &WhiteListDialog::check);
    redraw();
}

WhiteListDialog::~WhiteListDialog() {
    m_tool->shown = false;
}

void WhiteListDialog::redraw() {
    const bool busy = m_tool->busy;
    const QString message = m_tool->message.value_or(QString());
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_progress->setVisible(busy);
    m_close->setEnabled(!busy);
    m_check->setEnabled(!busy);
}

void WhiteListDialog::check() {
    QCoro::Task<void> run = runVatWhiteListCheck(m_tool, m_makeClient, m_clock, m_log);
    redraw();
    ui::whenDone(untilDone(std::move(run)), this, [this](bool) { redraw(); });
}

RecurringInvoicesDialog::RecurringInvoicesDialog(std::shared_ptr<RecurringInvoicesTool> tool,
                                                 RecurringInvoicesScreen screen, QWidget* parent)
    : QDialog(parent), m_tool(std::move(tool)), m_screen(std::move(screen)) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "recurringInvoicesDialog",
                        QStringLiteral("Faktury cykliczne — szkice do sprawdzenia"));
    outer->addWidget(wrapped(
        QStringLiteral("Cykl miesięczny zachowuje dzień początkowy, a w krótszym miesiącu wybiera "
                       "ostatni dzień. Tworzymy wyłącznie szkice — bez wystawiania, wysyłki KSeF "
                       "i wiadomości."),
        this));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 580, 8);
    m_list = column->parentWidget();
    m_list->parentWidget()->parentWidget()->setMinimumHeight(380);
    m_rows = column;

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(m_close, "secondary");
    m_save = new QPushButton(QStringLiteral("Zapisz cykle"), this);
    ui::setStyleRole(m_save, "primary");
    actions->addWidget(m_close);
    actions->addWidget(m_save);
    outer->addLayout(actions);
    ui::keepEnterFromButtons(*this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this,
            [this] { run(saveRecurringCycles(m_tool, m_screen)); });
    // The tool closes the dialog after a save and asks for redraws from its actions.
    const QPointer<RecurringInvoicesDialog> self(this);
    m_screen.closeDialog = [self] {
        if (self) self->accept();
    };
    m_tool->onRedraw = [self] {
        if (self) self->redraw();
    };
    redraw();
}

RecurringInvoicesDialog::~RecurringInvoicesDialog() {
    m_tool->shown = false;
    m_tool->onRedraw = nullptr;
}

QList<QPushButton*> RecurringInvoicesDialog::listButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget* row = m_rows->itemAt(i)->widget();
        if (!row) continue;
        for (QPushButton* b : row->findChildren<QPushButton*>()) buttons << b;
    }
    return buttons;
}

void RecurringInvoicesDialog::run(QCoro::Task<void> action) {
    redraw();
    ui::whenDone(untilDone(std::move(action)), this, [this](bool) { redraw(); });
}

void RecurringInvoicesDialog::redraw() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const bool busy = m_tool->busy;
    auto addRow = [this](const QString& title) {
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(wrapped(title, row), 1);
        m_rows->addWidget(row);
        return line;
    };
    for (qsizetype i = 0; i < m_tool->cycles.size(); ++i) {
        const RecurringCycle& cycle = m_tool->cycles[i];
        QHBoxLayout* line = addRow(cycle.number + QStringLiteral(" · kolejna: ") + cycle.next);
        auto* remove = new QPushButton(QStringLiteral("✕"), m_list);
        remove->setToolTip(QStringLiteral("Usuń cykl"));
        remove->setAccessibleName(QStringLiteral("Usuń cykl"));
        remove->setEnabled(!busy);
        auto* prepare = new QPushButton(QStringLiteral("Przygotuj szkic"), m_list);
        prepare->setFlat(true);
        prepare->setEnabled(!busy);
        line->addWidget(remove);
        line->addWidget(prepare);
        connect(remove, &QPushButton::clicked, this, [this, i] {
            removeRecurringCycle(*m_tool, i);
            redraw();
        });
        connect(prepare, &QPushButton::clicked, this,
                [this, i] { run(prepareRecurringDraft(m_tool, i, m_screen)); });
    }
    for (const InvoiceDocument& source : templatesWithoutCycle(*m_tool)) {
        const json::value* name = source.buyer.if_contains("name");
        const QString buyer =
            name && name->is_string() ? base::toQString(name->get_string()) : QString();
        QHBoxLayout* line = addRow(source.number + QStringLiteral(" · ") + buyer);
        auto* monthly = new QPushButton(QStringLiteral("Co miesiąc"), m_list);
        monthly->setFlat(true);
        monthly->setEnabled(!busy);
        line->addWidget(monthly);
        connect(monthly, &QPushButton::clicked, this, [this, source] {
            addRecurringCycle(*m_tool, source);
            redraw();
        });
    }
    if (m_tool->templates.isEmpty()) {
        m_rows->addWidget(wrapped(QStringLiteral("Najpierw wystaw zwykłą fakturę bez zlecenia, "
                                                 "którą chcesz powtarzać."),
                                  m_list));
    }
    m_rows->addStretch(1);
    m_save->setEnabled(!busy);
}

PurchaseListDialog::PurchaseListDialog(std::shared_ptr<PurchaseListState> state,
                                       PurchaseRequester send, const Clock& clock,
                                       PurchaseDownloadSteps steps, QWidget* parent)
    : QDialog(parent),
      m_state(std::move(state)),
      m_send(std::move(send)),
      m_clock(clock),
      m_steps(std::move(steps)) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "purchaseListDialog", QStringLiteral("Faktury zakupowe — KSeF TEST"));
    outer->addWidget(wrapped(QStringLiteral("Wyłącznie TEST. Pobranie XML nie księguje kosztu "
                                            "ani nie zmienia magazynu. Potrzebne uprawnienie "
                                            "InvoiceRead."),
                             this));
    auto* days = new QHBoxLayout;
    m_from = new QPushButton(this);
    m_from->setFlat(true);
    m_to = new QPushButton(this);
    m_to->setFlat(true);
    days->addWidget(m_from);
    days->addWidget(m_to);
    days->addStretch(1);
    outer->addLayout(days);
    m_error = wrapped(QString(), this);
    ui::setStyleRole(m_error, "error");
    outer->addWidget(m_error);
    m_progress = busyBar(this);
    outer->addWidget(m_progress);
    QVBoxLayout* column = ui::addScrollingColumn(outer, 630, 8);
    column->parentWidget()->parentWidget()->parentWidget()->setMinimumHeight(450);
    m_rows = column;
    m_empty = wrapped(QStringLiteral("Wybierz okres do 31 dni i pobierz listę. Brak dokumentów "
                                     "na liście nie oznacza błędu."),
                      column->parentWidget());
    column->addWidget(m_empty);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    ui::setStyleRole(m_close, "secondary");
    m_query = new QPushButton(this);
    ui::setStyleRole(m_query, "primary");
    actions->addWidget(m_close);
    actions->addWidget(m_query);
    outer->addLayout(actions);
    ui::keepEnterFromButtons(*this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_query, &QPushButton::clicked, this,
            [this] { run(queryPurchases(m_state, m_send, m_clock)); });
    connect(m_from, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(m_to, &QPushButton::clicked, this, [this] { pickDay(false); });
    redraw();
}

PurchaseListDialog::~PurchaseListDialog() {
    m_state->shown = false;
}

QList<QPushButton*> PurchaseListDialog::previewButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget* row = m_rows->itemAt(i)->widget())
            buttons << row->findChildren<QPushButton*>();
    return buttons;
}

void PurchaseListDialog::run(QCoro::Task<void> action) {
    redraw();
    ui::whenDone(untilDone(std::move(action)), this, [this](bool) { redraw(); });
}

void PurchaseListDialog::pickDay(bool fromDay) {
    const QDate current = (fromDay ? m_state->from : m_state->to).date();
    ui::whenDone(ui::pickDay(this, QDate(2020, 1, 1), m_clock.now().date(), current), this,
                 [this, fromDay](std::optional<QDate> picked) {
                     pickPurchasePeriodDay(*m_state, fromDay, picked);
                     redraw();
                 });
}

void PurchaseListDialog::redraw() {
    const bool busy = m_state->busy;
    m_from->setText(QStringLiteral("Od: ") + m_state->from.date().toString(Qt::ISODate));
    m_to->setText(QStringLiteral("Do: ") + m_state->to.date().toString(Qt::ISODate));
    m_from->setEnabled(!busy);
    m_to->setEnabled(!busy);
    m_error->setText(m_state->errorText.value_or(QString()));
    m_error->setVisible(m_state->errorText.has_value());
    m_progress->setVisible(busy);
    m_empty->setVisible(!busy && m_state->invoices.isEmpty() && !m_state->errorText);
    // Rows after the empty note are the list's own.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(1);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const json::object& invoice : m_state->invoices) {
        auto* row = new QWidget(m_empty->parentWidget());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        QLabel* title = wrapped(purchaseRowTitle(invoice), row);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        texts->addWidget(title);
        texts->addWidget(wrapped(purchaseRowSubtitle(invoice), row));
        line->addLayout(texts, 1);
        auto* preview = new QPushButton(QStringLiteral("Podgląd XML"), row);
        preview->setFlat(true);
        preview->setEnabled(!busy);
        line->addWidget(preview);
        connect(preview, &QPushButton::clicked, this,
                [this, invoice] { run(downloadPurchaseXml(m_state, m_send, invoice, m_steps)); });
        m_rows->addWidget(row);
    }
    m_close->setEnabled(!busy);
    m_query->setText(m_state->hasMore ? QStringLiteral("Następna strona")
                                      : QStringLiteral("Pobierz listę"));
    m_query->setEnabled(!busy);
}

QCoro::Task<bool> askToSavePurchase(QWidget* parent, QString text) {
    ui::ConfirmQuestion q;
    q.title = QStringLiteral("Sprawdź pobrany zakup");
    q.text = std::move(text);
    q.confirmLabel = QStringLiteral("Zapisz XML TEST");
    q.cancelLabel = QStringLiteral("Zamknij");
    QCoro::Task<bool> asked = ui::askToConfirm(parent, std::move(q));
    co_return co_await std::move(asked);
}

QDialog* createPurchasePreviewDialog(const QString& text, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    QVBoxLayout* outer = ui::beginDialog(dialog, "purchasePreviewDialog",
                                         QStringLiteral("Podgląd faktury zakupowej"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 480, 8);
    column->addWidget(wrapped(text, column->parentWidget()));
    column->addStretch(1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), dialog);
    ui::setStyleRole(close, "primary");
    actions->addWidget(close);
    outer->addLayout(actions);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

QCoro::Task<void> previewPurchaseXmlFile(QWidget* screen, XmlFilePicker pick,
                                         std::function<void(const QString&)> showSnack) {
    const QPointer<QWidget> guard(screen);
    QString text;
    try {
        QCoro::Task<std::optional<QByteArray>> picking = pick();
        const std::optional<QByteArray> bytes = co_await std::move(picking);
        if (!bytes) co_return;
        text = fa3PurchasePreviewText(readFa3PurchasePreviewBytes(*bytes));
    } catch (...) {
        if (guard) showSnack(mapInvoiceErrorMessage(std::current_exception()));
        co_return;
    }
    if (!guard) co_return;
    QCoro::Task<int> shown = ui::showDialog(createPurchasePreviewDialog(text, guard));
    (void)co_await std::move(shown);
}

}  // namespace korvina::invoices
