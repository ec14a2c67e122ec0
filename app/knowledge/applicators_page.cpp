#include "app/knowledge/applicators_page.h"

#include "app/knowledge/applicator_dialogs.h"
#include "app/knowledge/applicator_docs_screen.h"
#include "app/knowledge/applicators.h"
#include "app/knowledge/knowledge_widgets.h"

#include "app/core/app_state.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::knowledge {

namespace {

constexpr int kCardWidth = 330;
constexpr int kGap = 12;

int cardColumns(int width) {
    return std::max(1, (width + kGap) / (kCardWidth + kGap));
}

}  // namespace

ApplicatorsPage::ApplicatorsPage(core::AppState& state, UrlLauncher& launcher,
                                 std::function<void(std::optional<QString>)> openDocs,
                                 QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_launcher(launcher),
      m_openDocs(std::move(openDocs)),
      m_deleter(new ApplicatorDeleter(state, this)) {
    setObjectName(QStringLiteral("applicatorsPage"));
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(16);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* docs = new QPushButton(QStringLiteral("Dokumentacja modeli"), buttons);
    docs->setObjectName(QStringLiteral("applicatorDocsButton"));
    ui::setStyleRole(docs, "text");
    m_pick = new QPushButton(QStringLiteral("Wybierz model"), buttons);
    m_pick->setObjectName(QStringLiteral("pickApplicator"));
    m_custom = new QPushButton(buttons);
    m_custom->setObjectName(QStringLiteral("customApplicator"));
    ui::setStyleRole(m_custom, "primary");
    row->addWidget(docs);
    row->addStretch(1);
    row->addWidget(m_pick);
    row->addWidget(m_custom);
    m_content->addWidget(buttons);
    m_content->addStretch(1);
    m_snack = new ui::SnackBar(this);

    connect(docs, &QPushButton::clicked, this, [this] { m_openDocs(std::nullopt); });
    connect(m_pick, &QPushButton::clicked, this, [this] { showApplicatorPicker(this, m_state); });
    connect(m_custom, &QPushButton::clicked, this,
            [this] { showApplicatorEditor(this, m_state, std::nullopt); });
    connect(m_deleter, &ApplicatorDeleter::failed, m_snack,
            [this](const QString& message) { m_snack->showMessage(message, true); });
    connect(&m_state, &core::AppState::changed, this, &ApplicatorsPage::redraw);
    redraw();
}

void ApplicatorsPage::redraw() {
    const ApplicatorsPageModel model = applicatorsPageModel(m_state.data().applicators);
    m_pick->setEnabled(model.canAdd);
    m_custom->setEnabled(model.canAdd);
    m_custom->setText(model.customButtonText);
    if (m_cards) {
        m_content->removeWidget(m_cards);
        m_cards->hide();
        m_cards->deleteLater();
    }
    if (model.cards.isEmpty()) {
        auto* empty = new QFrame(this);
        ui::setStyleRole(empty, "card");
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(bigIcon(glyph::device, 40, empty));
        QLabel* text =
            wrappedLabel(QStringLiteral("Dodaj aplikator używany w lakierni."), empty, "secondary");
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        m_cards = empty;
    } else {
        auto* grid = new ResponsiveGrid(cardColumns, kGap, this);
        for (const ApplicatorCard& c : model.cards) grid->addItem(card(c));
        m_cards = grid;
    }
    m_content->insertWidget(1, m_cards);
}

QWidget* ApplicatorsPage::card(const ApplicatorCard& c) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("applicatorCard"));
    ui::setStyleRole(frame, "card");
    frame->setMaximumWidth(kCardWidth);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 12);
    const core::Applicator a = c.applicator;
    if (c.catalogueEntry) {
        layout->addWidget(new PictureBox(c.catalogueEntry->imageAsset, 190, frame));
    } else {
        layout->addWidget(new PictureBox(QString(), 190, frame));
    }

    auto* info = new ClickableFrame([this, a] { showApplicatorEditor(this, m_state, a); }, frame);
    info->setObjectName(QStringLiteral("applicatorInfo"));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(16, 8, 8, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(boldLabel(a.name, info));
    if (!a.model.isEmpty()) texts->addWidget(wrappedLabel(a.model, info));
    if (!a.notes.isEmpty()) texts->addWidget(wrappedLabel(a.notes, info, "secondary"));
    infoRow->addLayout(texts, 1);
    auto* menuButton = new QToolButton(info);
    menuButton->setObjectName(QStringLiteral("applicatorMenu"));
    menuButton->setText(QStringLiteral("⋮"));
    menuButton->setToolTip(QStringLiteral("Opcje aplikatora"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    QAction* edit = menu->addAction(QStringLiteral("Edytuj"));
    edit->setData(QStringLiteral("edit"));
    QAction* remove = menu->addAction(QStringLiteral("Usuń"));
    remove->setData(QStringLiteral("delete"));
    menuButton->setMenu(menu);
    connect(edit, &QAction::triggered, this, [this, a] { showApplicatorEditor(this, m_state, a); });
    connect(remove, &QAction::triggered, this, [this, a] { confirmDeleteApplicator(a); });
    infoRow->addWidget(menuButton, 0, Qt::AlignTop);
    layout->addWidget(info);

    auto* lower = new QVBoxLayout;
    lower->setContentsMargins(16, 0, 16, 0);
    if (c.showsService) {
        auto* serviceRow = new QHBoxLayout;
        auto* service = new QVBoxLayout;
        service->addWidget(boldLabel(QStringLiteral("Serwisant"), frame));
        if (!a.serviceContactName.isEmpty())
            service->addWidget(wrappedLabel(a.serviceContactName, frame));
        if (!a.serviceContactPhone.isEmpty())
            service->addWidget(wrappedLabel(a.serviceContactPhone, frame));
        serviceRow->addLayout(service, 1);
        if (!a.serviceContactPhone.isEmpty()) {
            auto* call = new QToolButton(frame);
            call->setObjectName(QStringLiteral("callService"));
            call->setText(glyph::phone);
            call->setToolTip(QStringLiteral("Zadzwoń do serwisanta"));
            const QString phone = a.serviceContactPhone;
            connect(call, &QToolButton::clicked, this, [this, phone] {
                if (!callApplicatorService(m_launcher, phone))
                    m_snack->showMessage(kPhoneNotOpenedMessage, true);
            });
            serviceRow->addWidget(call, 0, Qt::AlignTop);
        }
        lower->addLayout(serviceRow);
    }
    if (c.docsKey) {
        auto* docs = new QPushButton(QStringLiteral("Dokumentacja po polsku"), frame);
        docs->setObjectName(QStringLiteral("applicatorDocs"));
        ui::setStyleRole(docs, "text");
        const QString key = *c.docsKey;
        connect(docs, &QPushButton::clicked, this, [this, key] { m_openDocs(key); });
        lower->addWidget(docs, 0, Qt::AlignLeft);
    } else {
        lower->addWidget(wrappedLabel(
            QStringLiteral("Brak potwierdzonej dokumentacji tego modelu. Sprawdź nazwę producenta "
                           "i dokładne oznaczenie urządzenia."),
            frame, "secondary"));
    }
    layout->addLayout(lower);
    layout->addStretch(1);
    return frame;
}

void ApplicatorsPage::confirmDeleteApplicator(const core::Applicator& applicator) {
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Usunąć aplikator?"),
                                applicator.name, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("confirmDeleteApplicator"));
    box->addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    QPushButton* confirm = box->addButton(QStringLiteral("Usuń"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, confirm, applicator] {
        if (box->clickedButton() == confirm) m_deleter->remove(applicator);
    });
    box->open();
}

ApplicatorsSection::ApplicatorsSection(core::AppState& state, UrlLauncher& launcher,
                                       QWidget* parent)
    : QStackedWidget(parent), m_launcher(launcher) {
    setObjectName(QStringLiteral("applicatorsSection"));
    m_page = new ApplicatorsPage(state, launcher,
                                 [this](std::optional<QString> key) { openApplicatorDocs(key); });
    addWidget(new ui::SectionPage(QStringLiteral("Aplikatory"),
                                  QStringLiteral("Urządzenia używane do nakładania farby "
                                                 "proszkowej."),
                                  m_page, nullptr, this));
}

void ApplicatorsSection::openApplicatorDocs(std::optional<QString> modelKey) {
    if (m_docs) m_docs->deleteLater();
    auto* docs = new ApplicatorDocsScreen(std::move(modelKey), m_launcher, {}, this);
    m_docs = docs;
    connect(docs, &ApplicatorDocsScreen::closeRequested, this, [this, docs] {
        setCurrentIndex(0);
        removeWidget(docs);
        docs->deleteLater();
        if (m_docs == docs) m_docs = nullptr;
    });
    setCurrentIndex(addWidget(docs));
}

}  // namespace korvina::knowledge
