#include "app/invoices/screens/document_dialogs.h"

#include "app/base/uuid.h"
#include "app/invoices/invoice_detail.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/output/invoice_pdf_files.h"
#include "app/invoices/payment_reminders.h"
#include "app/platform/app_error.h"
#include "app/platform/platform_registry.h"
#include "app/platform/url_launcher.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

// The dialog's frame with a wrapping heading: long titles break instead of being cut.
QVBoxLayout* frame(QDialog* dialog, const char* name, const QString& title) {
    QVBoxLayout* outer = ui::beginDialog(dialog, name, title);
    if (auto* heading = dialog->findChild<QLabel*>(QStringLiteral("dialogHeading")))
        heading->setWordWrap(true);
    return outer;
}

// A scrolling column at most `width` wide that narrows with the window, so texts wrap on a
// small screen instead of running out of sight.
QVBoxLayout* scrollingColumn(QVBoxLayout* outer, int width) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setMaximumWidth(width);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return layout;
}

QLabel* addText(QVBoxLayout* column, const QString& text, const char* name,
                const char* role = nullptr) {
    QLabel* label = ui::plainLabel(text, column->parentWidget(), role);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    return label;
}

void addDivider(QVBoxLayout* column) {
    auto* line = new QFrame(column->parentWidget());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
}

QHBoxLayout* buttonRow(QVBoxLayout* outer) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    outer->addLayout(row);
    return row;
}

QPushButton* addButton(QHBoxLayout* row, QDialog* dialog, const QString& text, const char* name,
                       const char* role = nullptr) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(name));
    if (role) ui::setStyleRole(button, role);
    row->addWidget(button);
    return button;
}

// An entry of a pick list: the tappable title, then its wrapped subtitle.
QPushButton* addEntry(QVBoxLayout* column, const QString& title, const QString& subtitle,
                      const QString& name) {
    auto* button = new QPushButton(title, column->parentWidget());
    button->setObjectName(name);
    ui::setStyleRole(button, "text");
    button->setStyleSheet(QStringLiteral("text-align: left; font-weight: 600;"));
    column->addWidget(button);
    if (!subtitle.isEmpty()) addText(column, subtitle, "subtitle", "secondary");
    return button;
}

}  // namespace

QToolButton* documentActionsMenuButton(const QString& documentId,
                                       std::function<QList<DocumentActionItem>()> items,
                                       std::function<void(QString)> chosen, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("invoice-actions-") + documentId);
    button->setText(QStringLiteral("Więcej ▾"));
    button->setToolTip(QStringLiteral("Działania dokumentu"));
    button->setAccessibleName(QStringLiteral("Działania dokumentu"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    // Built anew on every opening: the document may have changed since the last one.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, items, chosen] {
        menu->clear();
        for (const DocumentActionItem& item : items()) {
            QAction* action = menu->addAction(item.label);
            action->setData(item.key);
            QObject::connect(action, &QAction::triggered, menu,
                             [chosen, key = item.key] { chosen(key); });
        }
    });
    button->setMenu(menu);
    return button;
}

InvoiceDetailDialog::InvoiceDetailDialog(const InvoiceDocument& document,
                                         const QList<json::object>& events, QWidget* parent)
    : QDialog(parent) {
    const InvoiceDetailContent c = invoiceDetailContent(document, events);
    QVBoxLayout* outer = frame(this, "invoiceDetailDialog",
                               invoiceKindTitle(document) + QLatin1Char(' ') + document.number);
    QVBoxLayout* column = scrollingColumn(outer, 600);
    addText(column, c.buyer, "buyer");
    addDivider(column);
    addText(column, c.dates, "dates");
    for (const InvoiceDetailLine& line : c.lines) {
        auto* entry = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        QWidget* host = column->parentWidget();
        QLabel* name = ui::plainLabel(line.name, host);
        name->setObjectName(QStringLiteral("lineName"));
        QLabel* terms = ui::plainLabel(line.terms, host, "secondary");
        terms->setObjectName(QStringLiteral("lineTerms"));
        texts->addWidget(name);
        texts->addWidget(terms);
        entry->addLayout(texts, 1);
        auto* gross = new QLabel(line.gross, host);
        gross->setObjectName(QStringLiteral("lineGross"));
        gross->setTextFormat(Qt::PlainText);
        entry->addWidget(gross, 0, Qt::AlignTop);
        column->addLayout(entry);
    }
    addText(column, c.totals, "totals");
    if (!c.correction.isEmpty()) addText(column, c.correction, "correction");
    if (!c.notes.isEmpty()) addText(column, c.notes, "notes");
    if (!c.proforma.isEmpty()) addText(column, c.proforma, "proforma");
    if (!c.contract.isEmpty()) {
        addDivider(column);
        for (const QString& text : c.contract) addText(column, text, "contract");
    }
    if (!c.converted.isEmpty()) addText(column, c.converted, "converted");
    addDivider(column);
    addText(column, QStringLiteral("Historia rozliczeń"), "historyHeading", "heading");
    for (const QString& text : c.history) addText(column, text, "history");
    column->addStretch(1);
    QPushButton* close =
        addButton(buttonRow(outer), this, QStringLiteral("Zamknij"), "close", "primary");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 600);
}

QCoro::Task<void> showInvoiceHistoryDialog(QWidget* parent, const InvoiceRegistry* registry,
                                           InvoiceDocument document) {
    const QPointer<QWidget> guard(parent);
    QList<json::object> events;
    if (registry) {
        QCoro::Task<QList<json::object>> loading = loadInvoiceEvents(*registry, document.id);
        events = co_await std::move(loading);
    }
    if (!guard) co_return;
    const QPointer<QDialog> dialog = new InvoiceDetailDialog(document, events, guard);
    QCoro::Task<int> shown = ui::showDialog(dialog);
    (void)co_await std::move(shown);
    if (dialog) delete dialog.data();
}

ReminderHooks systemReminderHooks(UrlLauncher& launcher, std::function<void(QString)> showSnack) {
    return ReminderHooks{
        .openUrl = [&launcher](const QUrl& url) { return launcher.openUrl(url); },
        .copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
        .showSnack = std::move(showSnack)};
}

PaymentReminderDialog::PaymentReminderDialog(QString text, QString number, ReminderHooks hooks,
                                             QWidget* parent)
    : QDialog(parent),
      m_text(std::move(text)),
      m_number(std::move(number)),
      m_hooks(std::move(hooks)) {
    QVBoxLayout* outer =
        frame(this, "paymentReminderDialog", QStringLiteral("Przygotuj przypomnienie"));
    QVBoxLayout* column = scrollingColumn(outer, 540);
    addText(column, m_text, "reminderText");
    addText(column, QStringLiteral("Telefon odbiorcy SMS"), "phoneLabel");
    m_phone = new QLineEdit(column->parentWidget());
    m_phone->setObjectName(QStringLiteral("phone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setPlaceholderText(QStringLiteral("+48 600 100 200"));
    column->addWidget(m_phone);
    addText(column, QStringLiteral("E-mail odbiorcy"), "emailLabel");
    m_email = new QLineEdit(column->parentWidget());
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_email);
    addText(column,
            QStringLiteral("Otworzymy edytor wiadomości. Sprawdź odbiorcę i zatwierdź wysłanie "
                           "samodzielnie."),
            "note", "secondary");
    column->addStretch(1);

    // Four buttons do not fit one row on a narrow screen: two rows of two.
    QHBoxLayout* first = buttonRow(outer);
    QPushButton* close = addButton(first, this, QStringLiteral("Zamknij"), "close");
    QPushButton* copy = addButton(first, this, QStringLiteral("Kopiuj"), "copy");
    QHBoxLayout* second = buttonRow(outer);
    QPushButton* sms = addButton(second, this, QStringLiteral("Przygotuj SMS"), "sms");
    QPushButton* email =
        addButton(second, this, QStringLiteral("Przygotuj e-mail"), "emailButton", "primary");
    ui::keepEnterFromButtons(*this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy, &QPushButton::clicked, this, &PaymentReminderDialog::copyText);
    connect(sms, &QPushButton::clicked, this, &PaymentReminderDialog::openSms);
    connect(email, &QPushButton::clicked, this, &PaymentReminderDialog::openEmail);
    resize(580, 520);
}

void PaymentReminderDialog::openSms() {
    const auto say = [this](const char* text) {
        if (m_hooks.showSnack) m_hooks.showSnack(QString::fromUtf8(text));
    };
    const std::optional<QUrl> link = reminderSmsLink(m_phone->text(), m_text);
    if (!link) return say(kReminderBadPhone);
    if (!m_hooks.openUrl || !m_hooks.openUrl(*link)) say(kReminderNoSmsApp);
}

void PaymentReminderDialog::openEmail() {
    const auto say = [this](const char* text) {
        if (m_hooks.showSnack) m_hooks.showSnack(QString::fromUtf8(text));
    };
    const std::optional<QUrl> link = reminderEmailLink(m_email->text(), m_number, m_text);
    if (!link) return say(kReminderBadEmail);
    if (!m_hooks.openUrl || !m_hooks.openUrl(*link)) say(kReminderNoMailApp);
}

void PaymentReminderDialog::copyText() {
    if (m_hooks.copyText) m_hooks.copyText(m_text);
    if (m_hooks.showSnack) m_hooks.showSnack(QString::fromUtf8(kReminderCopied));
}

QCoro::Task<void> showPaymentReminderDialog(QWidget* parent, InvoiceDocument document,
                                            ReminderHooks hooks) {
    QString text;
    try {
        text = paymentReminderText(document);
    } catch (const AppError& e) {
        if (hooks.showSnack) hooks.showSnack(e.userMessage());
        co_return;
    }
    const QPointer<QDialog> dialog =
        new PaymentReminderDialog(text, document.number, std::move(hooks), parent);
    QCoro::Task<int> shown = ui::showDialog(dialog);
    (void)co_await std::move(shown);
    if (dialog) delete dialog.data();
}

QCoro::Task<bool> confirmDraftDelete(QWidget* parent) {
    QCoro::Task<bool> asking = ui::askToConfirm(
        parent, ui::ConfirmQuestion{
                    .title = QStringLiteral("Usunąć szkic?"),
                    .text = QStringLiteral("Usuniętego szkicu nie można przywrócić bez kopii."),
                    .confirmLabel = QStringLiteral("Usuń szkic"),
                    .cancelLabel = QStringLiteral("Anuluj"),
                    .warning = true});
    co_return co_await std::move(asking);
}

NewDocumentChooserDialog::NewDocumentChooserDialog(QWidget* parent) : QDialog(parent) {
    QVBoxLayout* outer = frame(this, "newDocumentChooser", QStringLiteral("Wystaw dokument"));
    QVBoxLayout* column = scrollingColumn(outer, 520);
    struct Entry {
        const char* key;
        QString icon;
        QString title;
        QString subtitle;
    };
    const Entry entries[] = {
        {"invoice", QStringLiteral("＋"), QStringLiteral("Nowa faktura"),
         QStringLiteral("Usługa lub towar — bez zlecenia")},
        {"order", QStringLiteral("▤"), QStringLiteral("Ze zlecenia"),
         QStringLiteral("Wczytaj klienta i pozycje do sprawdzenia")},
        {"proforma", QStringLiteral("✎"), QStringLiteral("Proforma"),
         QStringLiteral("Oferta płatności i podstawa zaliczek")},
        {"bundle", QStringLiteral("▦"), QStringLiteral("Kilka zleceń jednego klienta"),
         QStringLiteral("Jedna faktura, wspólne rozliczenie wpłat")},
    };
    for (const Entry& e : entries) {
        const QString key = QString::fromLatin1(e.key);
        QPushButton* button = addEntry(column, e.icon + QLatin1Char(' ') + e.title, e.subtitle,
                                       QStringLiteral("entry-") + key);
        m_entries.append(button);
        connect(button, &QPushButton::clicked, this, [this, key] {
            m_chosen = key;
            accept();
        });
    }
    column->addStretch(1);
    resize(520, 420);
}

QCoro::Task<std::optional<QString>> showNewDocumentChooser(QWidget* parent) {
    QCoro::Task<std::optional<QString>> shown =
        ui::showModal(new NewDocumentChooserDialog(parent),
                      [](NewDocumentChooserDialog& d) { return d.chosen(); });
    co_return co_await std::move(shown);
}

OrderPickerDialog::OrderPickerDialog(core::RecordList<core::Order> orders, QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* outer = frame(this, "orderPicker", QStringLiteral("Wybierz zlecenie"));
    QVBoxLayout* column = scrollingColumn(outer, 520);
    if (orders.isEmpty())
        addText(column, QStringLiteral("Brak zleceń. Możesz wystawić nową fakturę bez zlecenia."),
                "empty");
    for (const core::Order& order : orders) {
        QPushButton* button =
            addEntry(column, order.number, order.itemName, QStringLiteral("order-") + order.id);
        m_entries.append(button);
        connect(button, &QPushButton::clicked, this, [this, order] {
            m_chosen = order;
            accept();
        });
    }
    column->addStretch(1);
    resize(520, 480);
}

QCoro::Task<std::optional<core::Order>> showOrderPicker(QWidget* parent,
                                                        core::RecordList<core::Order> orders) {
    QCoro::Task<std::optional<std::optional<core::Order>>> shown =
        ui::showModal(new OrderPickerDialog(std::move(orders), parent),
                      [](OrderPickerDialog& d) { return d.chosen(); });
    const std::optional<std::optional<core::Order>> picked = co_await std::move(shown);
    co_return picked ? *picked : std::nullopt;
}

OrderBundleDialog::OrderBundleDialog(core::RecordList<core::Customer> customers,
                                     core::RecordList<core::Order> eligible, QWidget* parent)
    : QDialog(parent), m_customers(std::move(customers)), m_eligible(std::move(eligible)) {
    QVBoxLayout* outer =
        frame(this, "orderBundleDialog", QStringLiteral("Jedna faktura do kilku zleceń"));
    QVBoxLayout* column = scrollingColumn(outer, 600);
    addText(column,
            QStringLiteral("Wybierz co najmniej dwa nieopłacone zlecenia jednego klienta. Wpłaty "
                           "i zwroty będą rozdzielane proporcjonalnie do ich wartości, z "
                           "zachowaniem każdego grosza."),
            "intro");
    addText(column, QStringLiteral("Klient"), "customerLabel");
    m_customer = new QComboBox(column->parentWidget());
    m_customer->setObjectName(QStringLiteral("customer"));
    // Long names are cut with an ellipsis rather than widening the dialog.
    m_customer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_customer->setMinimumContentsLength(12);
    for (const core::Customer& c : m_customers) m_customer->addItem(c.name, c.id);
    m_customer->setCurrentIndex(-1);
    column->addWidget(m_customer);
    auto* rows = new QWidget(column->parentWidget());
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows);
    m_empty = addText(
        column, QStringLiteral("Brak nieopłaconych zleceń bez faktury dla tego klienta."), "empty");
    column->addStretch(1);

    QHBoxLayout* actions = buttonRow(outer);
    QPushButton* cancel = addButton(actions, this, QStringLiteral("Anuluj"), "cancel");
    m_prepare = addButton(actions, this, QStringLiteral("Przygotuj fakturę"), "prepare", "primary");
    ui::keepEnterFromButtons(*this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_prepare, &QPushButton::clicked, this, [this] {
        if (m_selection.canPrepare()) accept();
    });
    connect(m_customer, &QComboBox::activated, this,
            [this](int index) { chooseCustomer(m_customer->itemData(index).toString()); });
    resize(640, 520);
    redraw();
}

void OrderBundleDialog::chooseCustomer(const QString& id) {
    m_selection.chooseCustomer(id);
    redraw();
}

void OrderBundleDialog::setTicked(const QString& orderId, bool ticked) {
    m_selection.setTicked(orderId, ticked);
    m_prepare->setEnabled(m_selection.canPrepare());
}

void OrderBundleDialog::redraw() {
    const int index = m_selection.customerId ? m_customer->findData(*m_selection.customerId) : -1;
    if (m_customer->currentIndex() != index) m_customer->setCurrentIndex(index);
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const core::RecordList<core::Order> shown = m_selection.ordersShown(m_eligible);
    QWidget* host = m_rows->parentWidget();
    for (const core::Order& order : shown) {
        auto* box = new QCheckBox(order.number, host);
        box->setObjectName(QStringLiteral("order-") + order.id);
        box->setChecked(m_selection.isTicked(order.id));
        connect(box, &QCheckBox::toggled, this,
                [this, id = order.id](bool on) { setTicked(id, on); });
        m_rows->addWidget(box);
        QLabel* subtitle = ui::plainLabel(bundleOrderSubtitle(order), host, "secondary");
        subtitle->setObjectName(QStringLiteral("orderSubtitle"));
        m_rows->addWidget(subtitle);
    }
    m_empty->setVisible(m_selection.customerId.has_value() && shown.isEmpty());
    m_prepare->setEnabled(m_selection.canPrepare());
}

QCoro::Task<std::optional<QStringList>> showOrderBundleDialog(
    QWidget* parent, core::RecordList<core::Customer> customers,
    core::RecordList<core::Order> eligible) {
    QCoro::Task<std::optional<QStringList>> shown =
        ui::showModal(new OrderBundleDialog(std::move(customers), std::move(eligible), parent),
                      [](OrderBundleDialog& d) { return d.selection().orderIds; });
    co_return co_await std::move(shown);
}

namespace {

QCoro::Task<void> savePdfAndSay(const PlatformRegistry* platform, QPointer<QWidget> screen,
                                std::function<void(const QString&)> showMessage,
                                InvoiceDocument document) {
    const QDate today = platform->clock().now().date();
    QCoro::Task<QString> saving =
        saveInvoicePdfToAppDirectory(platform->directories(), std::move(document), today);
    const QString path = co_await std::move(saving);
    if (screen && showMessage) showMessage(QStringLiteral("PDF zapisany: ") + path);
}

}  // namespace

DocumentActionScreen documentActionDialogHooks(QWidget* screen, InvoiceRegistry* registry,
                                               const PlatformRegistry& platform,
                                               SettlementDialogHooks settlement,
                                               std::function<QList<InvoiceDocument>()> documents) {
    const PlatformRegistry* p = &platform;
    const QPointer<QWidget> guard(screen);
    DocumentActionScreen s;
    s.registry = registry;
    s.today = [p] { return p->clock().now().date(); };
    s.newId = [] { return base::generateUuidV4(); };
    s.showMessage = [settlement](const QString& m) {
        if (settlement.showMessage) settlement.showMessage(m);
    };
    s.showHistory = [guard, registry](InvoiceDocument d) {
        return showInvoiceHistoryDialog(guard, registry, std::move(d));
    };
    s.showReminder = [guard, p, settlement](InvoiceDocument d) {
        return showPaymentReminderDialog(
            guard, std::move(d), systemReminderHooks(p->urlLauncher(), settlement.showMessage));
    };
    s.savePdf = [guard, p, settlement](InvoiceDocument d) {
        return savePdfAndSay(p, guard, settlement.showMessage, std::move(d));
    };
    s.printPdf = [p](InvoiceDocument d) {
        return printInvoice(p->printer(), std::move(d), p->clock().now().date());
    };
    s.sharePdf = [p](InvoiceDocument d) {
        return shareInvoicePdf(p->share(), p->directories().temporary(), std::move(d),
                               p->clock().now().date());
    };
    s.confirmDelete = [guard] { return confirmDraftDelete(guard); };
    if (registry) {
        s.showPayment = [guard, registry, settlement, documents](InvoiceDocument d, bool refund) {
            return showPaymentDialog(guard, *registry, std::move(d), documents(), settlement,
                                     refund);
        };
        s.showAdvance = [guard, registry, settlement, documents](InvoiceDocument d) {
            return showAdvanceInvoiceDialog(guard, *registry, std::move(d), documents(),
                                            settlement);
        };
    }
    return s;
}

}  // namespace korvina::invoices
