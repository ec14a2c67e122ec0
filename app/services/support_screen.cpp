#include "app/services/support_screen.h"

#include "app/services/support_dialog.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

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

// A request's card: its subject and counts, opened by a press to show the message and answers.
QFrame* requestCard(const SupportRequestEntry& request, QWidget* parent) {
    QFrame* frame = card(parent);
    auto* column = new QVBoxLayout(frame);
    auto* header = new QPushButton(frame);
    header->setFlat(true);
    header->setCheckable(true);
    header->setObjectName(QStringLiteral("supportRequestHeader"));
    header->setAccessibleName(request.subject);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->addWidget(textLabel(request.subject, header, true));
    QLabel* subtitle = textLabel(SupportScreenModel::requestSubtitle(request), header);
    ui::setStyleRole(subtitle, "secondary");
    headerColumn->addWidget(subtitle);
    header->setMinimumHeight(headerColumn->sizeHint().height());
    column->addWidget(header);

    auto* details = new QWidget(frame);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(8, 0, 8, 8);
    detailColumn->addWidget(textLabel(request.message, details));
    for (const SupportReply& reply : request.replies) {
        auto* row = new QHBoxLayout;
        row->addWidget(iconLabel(reply.isAdmin ? ui::glyph::support : ui::glyph::person, details));
        auto* texts = new QVBoxLayout;
        QLabel* caption = textLabel(
            reply.isAdmin ? QStringLiteral("Odpowiedź Korvina") : QStringLiteral("Twoja wiadomość"),
            details);
        ui::setStyleRole(caption, "secondary");
        texts->addWidget(caption);
        texts->addWidget(textLabel(reply.message, details));
        row->addLayout(texts, 1);
        detailColumn->addLayout(row);
    }
    details->setVisible(false);
    column->addWidget(details);
    QObject::connect(header, &QPushButton::toggled, details, &QWidget::setVisible);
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
    auto* setupRow = new QHBoxLayout(setup);
    m_rocket = iconLabel(ui::glyph::setup, setup);
    setupRow->addWidget(m_rocket);
    auto* setupColumn = new QVBoxLayout;
    setupColumn->addWidget(
        textLabel(QStringLiteral("Potrzebujesz pomocy we wdrożeniu?"), setup, true));
    setupColumn->addWidget(textLabel(
        QStringLiteral("Pomagamy wdrożyć Korvina w Twojej lakierni: instalujemy aplikację na "
                       "obsługiwanych urządzeniach, konfigurujemy konto i dostęp zespołu, "
                       "pomagamy wprowadzić klientów oraz magazyn farb i pokazujemy codzienną "
                       "obsługę programu. Pomagamy też przy pierwszych zleceniach."),
        setup));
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
    setupRow->addLayout(setupColumn, 1);
    column->addWidget(setup);

    // The contact card.
    QFrame* contact = card(body);
    contact->setMaximumWidth(680);
    auto* contactRow = new QHBoxLayout(contact);
    contactRow->addWidget(iconLabel(ui::glyph::support, contact));
    auto* contactColumn = new QVBoxLayout;
    contactColumn->addWidget(textLabel(QStringLiteral("Jak możemy pomóc?"), contact, true));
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
    contactRow->addLayout(contactColumn, 1);
    column->addWidget(contact);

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
    const bool narrow = width() < kCompactBelow;
    m_rocket->setVisible(!narrow);
    m_implementation->setText(narrow ? QStringLiteral("Zapytaj")
                                     : QStringLiteral("Zapytaj o wdrożenie"));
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
            auto* row = new QHBoxLayout(failed);
            QLabel* text = textLabel(
                QStringLiteral("Nie udało się wczytać wiadomości. Sprawdź połączenie i spróbuj "
                               "ponownie."),
                failed);
            ui::setStyleRole(text, "error");
            row->addWidget(text, 1);
            auto* retry = new QPushButton(QStringLiteral("Spróbuj ponownie"), failed);
            ui::setStyleRole(retry, "secondary");
            connect(retry, &QPushButton::clicked, m_model, &SupportScreenModel::refresh);
            row->addWidget(retry);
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
            auto* row = new QHBoxLayout(frame);
            row->addWidget(iconLabel(ui::glyph::announcement, frame));
            auto* texts = new QVBoxLayout;
            texts->addWidget(textLabel(a.title, frame, true));
            texts->addWidget(textLabel(a.message, frame));
            row->addLayout(texts, 1);
            m_lists->addWidget(frame);
        }
    }
    QLabel* mine = textLabel(QStringLiteral("Moje zgłoszenia"), host, true);
    ui::setStyleRole(mine, "heading");
    m_lists->addWidget(mine);
    if (m_model->requests().isEmpty()) {
        QFrame* none = card(host);
        auto* row = new QHBoxLayout(none);
        row->addWidget(textLabel(QStringLiteral("Nie masz jeszcze zgłoszeń."), none));
        m_lists->addWidget(none);
        return;
    }
    for (const SupportRequestEntry& request : m_model->requests())
        m_lists->addWidget(requestCard(request, host));
}

}  // namespace korvina::services
