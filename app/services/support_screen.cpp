#include "app/services/support_screen.h"

#include "app/services/support_dialog.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::services {

namespace {

constexpr int kCompactBelow = 430;

QLabel* textLabel(const QString& text, QWidget* parent, bool bold = false) {
    QLabel* label = ui::plainLabel(text, parent);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    ui::setStyleRole(frame, "card");
    return frame;
}

QLabel* iconLabel(const QString& glyph, QWidget* parent) {
    auto* icon = new QLabel(glyph, parent);
    icon->setTextFormat(Qt::PlainText);
    icon->setStyleSheet(QStringLiteral("font-size: 28px;"));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setFixedWidth(40);
    return icon;
}

// A card: the icon beside the bold title, then the texts under both. Wrapped texts stand in
// the card's own column, where they get the height of their lines.
QVBoxLayout* cardColumn(QFrame* frame, const QString& glyph, const QString& title,
                        QLabel** icon = nullptr) {
    auto* column = new QVBoxLayout(frame);
    auto* head = new QHBoxLayout;
    QLabel* symbol = iconLabel(glyph, frame);
    if (icon) *icon = symbol;
    head->addWidget(symbol, 0, Qt::AlignVCenter);
    head->addWidget(textLabel(title, frame, true), 1);
    column->addLayout(head);
    return column;
}

// A request's card: its subject and counts; "Pokaż" opens the message and the answers.
QFrame* requestCard(const SupportRequestEntry& request, QWidget* parent) {
    QFrame* frame = card(parent);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(textLabel(request.subject, frame, true));
    auto* line = new QHBoxLayout;
    QLabel* subtitle = textLabel(SupportScreenModel::requestSubtitle(request), frame);
    ui::setStyleRole(subtitle, "secondary");
    line->addWidget(subtitle, 1);
    auto* toggle = new QPushButton(QStringLiteral("Pokaż"), frame);
    toggle->setObjectName(QStringLiteral("supportRequestToggle"));
    toggle->setCheckable(true);
    toggle->setFlat(true);
    toggle->setAccessibleName(QStringLiteral("Pokaż zgłoszenie: ") + request.subject);
    line->addWidget(toggle, 0, Qt::AlignTop);
    column->addLayout(line);

    auto* details = new QWidget(frame);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(textLabel(request.message, details));
    for (const SupportReply& reply : request.replies) {
        QLabel* caption =
            textLabel((reply.isAdmin ? ui::glyph::support : ui::glyph::person) + QLatin1Char(' ') +
                          (reply.isAdmin ? QStringLiteral("Odpowiedź Korvina")
                                         : QStringLiteral("Twoja wiadomość")),
                      details);
        ui::setStyleRole(caption, "secondary");
        detailColumn->addWidget(caption);
        detailColumn->addWidget(textLabel(reply.message, details));
    }
    details->setVisible(false);
    column->addWidget(details);
    QObject::connect(toggle, &QPushButton::toggled, details, [toggle, details](bool open) {
        details->setVisible(open);
        toggle->setText(open ? QStringLiteral("Ukryj") : QStringLiteral("Pokaż"));
    });
    return frame;
}

}  // namespace

SupportScreen::SupportScreen(core::AppState& state, SupportScreenModel* model,
                             PhotoPicker pickPhoto, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(model), m_pickPhoto(std::move(pickPhoto)) {
    m_model->setParent(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The implementation card.
    QFrame* setup = card(body);
    QLabel* rocket = nullptr;
    QVBoxLayout* setupColumn = cardColumn(
        setup, ui::glyph::setup, QStringLiteral("Potrzebujesz pomocy we wdrożeniu?"), &rocket);
    m_rocket = rocket;
    m_setupText = textLabel(
        QStringLiteral("Pomagamy wdrożyć Korvina w Twojej lakierni: instalujemy aplikację na "
                       "obsługiwanych urządzeniach, konfigurujemy konto i dostęp zespołu, "
                       "pomagamy wprowadzić klientów oraz magazyn farb i pokazujemy codzienną "
                       "obsługę programu. Pomagamy też przy pierwszych zleceniach."),
        setup);
    setupColumn->addWidget(m_setupText);
    auto* chips = new QHBoxLayout;
    for (const QString& chip : {QStringLiteral("Instalacja"), QStringLiteral("Szkolenie"),
                                QStringLiteral("Klienci i farby")}) {
        QLabel* label = textLabel(chip, setup);
        label->setWordWrap(false);
        ui::setStyleRole(label, "notice");
        chips->addWidget(label);
    }
    chips->addStretch(1);
    setupColumn->addLayout(chips);
    m_implementation = new QPushButton(QStringLiteral("Zapytaj o wdrożenie"), setup);
    ui::setStyleRole(m_implementation, "primary");
    setupColumn->addWidget(m_implementation, 0, Qt::AlignLeft);
    QLabel* terms = textLabel(
        QStringLiteral("Zakres, termin i koszt wdrożenia ustalamy indywidualnie."), setup);
    ui::setStyleRole(terms, "secondary");
    setupColumn->addWidget(terms);
    column->addWidget(setup);

    // The contact card.
    QFrame* contact = card(body);
    contact->setMaximumWidth(680);
    QVBoxLayout* contactColumn =
        cardColumn(contact, ui::glyph::support, QStringLiteral("Jak możemy pomóc?"));
    contactColumn->addWidget(
        textLabel(QStringLiteral("Wyślij opis problemu, pytanie albo sugestię. Możesz dołączyć "
                                 "zdjęcie, które pomoże nam szybciej znaleźć rozwiązanie."),
                  contact));
    m_write = new QPushButton(QStringLiteral("Napisz wiadomość"), contact);
    ui::setStyleRole(m_write, "primary");
    contactColumn->addWidget(m_write, 0, Qt::AlignLeft);
    m_replyLine = textLabel(QString(), contact);
    ui::setStyleRole(m_replyLine, "secondary");
    contactColumn->addWidget(m_replyLine);
    // At most 680 wide, in a row of its own: the column would size an item held narrower than
    // itself for its own width and cut the texts of the cards around it.
    auto* contactRow = new QHBoxLayout;
    contactRow->setContentsMargins(0, 0, 0, 0);
    contactRow->addWidget(contact, 1);
    contactRow->addStretch(0);
    column->addLayout(contactRow);

    auto* lists = new QWidget(body);
    m_lists = new QVBoxLayout(lists);
    m_lists->setContentsMargins(0, 0, 0, 0);
    m_lists->setSpacing(12);
    column->addWidget(lists);
    column->addStretch(1);

    m_refresh = new QPushButton(ui::glyph::refresh);
    m_refresh->setToolTip(QStringLiteral("Odśwież wiadomości"));
    m_refresh->setAccessibleName(QStringLiteral("Odśwież wiadomości"));
    ui::setStyleRole(m_refresh, "secondary");

    auto* page = new ui::SectionPage(QStringLiteral("Pomoc i kontakt"),
                                     QStringLiteral("Napisz do nas bezpośrednio z aplikacji."),
                                     body, m_refresh, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    m_snack = new ui::SnackBar(this);

    connect(m_implementation, &QPushButton::clicked, this, [this] { openForm(true); });
    connect(m_write, &QPushButton::clicked, this, [this] { openForm(false); });
    connect(m_refresh, &QPushButton::clicked, m_model, &SupportScreenModel::refresh);
    connect(m_model, &SupportScreenModel::changed, this, &SupportScreen::redraw);
    connect(m_model, &SupportScreenModel::listsChanged, this, &SupportScreen::redrawLists);
    redraw();
    redrawLists();
}

void SupportScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        m_model->refresh();
    }
}

void SupportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void SupportScreen::applyWidth() {
    // Changed only when the width class changes: a change during a resize lays out again.
    const bool narrow = width() < kCompactBelow;
    if (m_rocket->isHidden() != narrow) m_rocket->setVisible(!narrow);
    const QString ask = narrow ? QStringLiteral("Zapytaj") : QStringLiteral("Zapytaj o wdrożenie");
    if (m_implementation->text() != ask) m_implementation->setText(ask);
}

void SupportScreen::openForm(bool implementation) {
    QCoro::Task<bool> shown =
        implementation
            ? showSupportRequestDialog(this, m_state, m_pickPhoto, implementationRequestSubject(),
                                       implementationRequestMessage())
            : showSupportRequestDialog(this, m_state, m_pickPhoto);
    ui::whenDone(std::move(shown), this, [this](bool sent) {
        if (sent) m_snack->showMessage(QStringLiteral("Wiadomość została wysłana. Dziękujemy!"));
        m_model->refresh();
    });
}

void SupportScreen::redraw() {
    const bool open = m_model->canOpenForm();
    m_implementation->setEnabled(open);
    m_write->setEnabled(open);
    m_replyLine->setText(m_model->replyLine());
    applyWidth();
}

void SupportScreen::redrawLists() {
    QWidget* host = m_lists->parentWidget();
    while (QLayoutItem* item = m_lists->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    switch (m_model->lists()) {
        case SupportScreenModel::Lists::Loading: {
            auto* progress = new QProgressBar(host);
            progress->setObjectName(QStringLiteral("supportListsLoading"));
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setMaximumHeight(6);
            m_lists->addWidget(progress);
            return;
        }
        case SupportScreenModel::Lists::Failed: {
            QFrame* failed = card(host);
            failed->setObjectName(QStringLiteral("supportListsFailed"));
            auto* row = new QVBoxLayout(failed);
            QLabel* text = textLabel(
                QStringLiteral("Nie udało się wczytać wiadomości. Sprawdź połączenie i spróbuj "
                               "ponownie."),
                failed);
            ui::setStyleRole(text, "error");
            row->addWidget(text);
            auto* retry = new QPushButton(QStringLiteral("Spróbuj ponownie"), failed);
            ui::setStyleRole(retry, "secondary");
            connect(retry, &QPushButton::clicked, m_model, &SupportScreenModel::refresh);
            row->addWidget(retry, 0, Qt::AlignLeft);
            m_lists->addWidget(failed);
            return;
        }
        case SupportScreenModel::Lists::Ready:
            break;
    }
    if (!m_model->announcements().isEmpty()) {
        QLabel* heading = textLabel(QStringLiteral("Komunikaty Korvina"), host, true);
        ui::setStyleRole(heading, "heading");
        m_lists->addWidget(heading);
        for (const SupportAnnouncement& a : m_model->announcements()) {
            QFrame* frame = card(host);
            QVBoxLayout* texts = cardColumn(frame, ui::glyph::announcement, a.title);
            texts->addWidget(textLabel(a.message, frame));
            m_lists->addWidget(frame);
        }
    }
    QLabel* mine = textLabel(QStringLiteral("Moje zgłoszenia"), host, true);
    ui::setStyleRole(mine, "heading");
    m_lists->addWidget(mine);
    if (m_model->requests().isEmpty()) {
        QFrame* none = card(host);
        auto* row = new QVBoxLayout(none);
        row->addWidget(textLabel(QStringLiteral("Nie masz jeszcze zgłoszeń."), none));
        m_lists->addWidget(none);
        return;
    }
    for (const SupportRequestEntry& request : m_model->requests())
        m_lists->addWidget(requestCard(request, host));
}

}  // namespace korvina::services
