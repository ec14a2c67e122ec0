#include "app/stock/workshop_suppliers_screen.h"

#include "app/stock/contact_links.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/platform/safe_launch.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::stock {

WorkshopSuppliersScreen::WorkshopSuppliersScreen(core::AppState& state, StockServices services,
                                                 QWidget* parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)), m_category(kAllCategories) {
    setObjectName(QStringLiteral("workshopSuppliersScreen"));
    QPushButton* add = nullptr;
    if (canManage()) {
        add = new QPushButton(QStringLiteral("+ Dodaj dostawcę"));
        add->setObjectName(QStringLiteral("addWorkshopSupplier"));
        ui::setStyleRole(add, "primary");
        connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    }
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (!canManage()) {
        auto* note = ui::plainLabel(
            QStringLiteral("Zmiany w kartotece dostawców wymagają uprawnienia do magazynu."), body,
            "notice");
        note->setObjectName(QStringLiteral("noInventoryRight"));
        col->addWidget(note);
    }
    auto* search = stockLineEdit(QString(), "workshopSearch", body);
    search->setPlaceholderText(QStringLiteral("Szukaj po nazwie, kontakcie lub asortymencie"));
    col->addWidget(search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        rebuild();
    });
    auto* chipScroll = new QScrollArea(body);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    // The row of category chips is meant to scroll sideways on a narrow window.
    chipScroll->setProperty("scrollsSideways", true);
    m_chips = new QWidget(chipScroll);
    auto* chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipScroll->setWidget(m_chips);
    col->addWidget(chipScroll);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(12);
    col->addLayout(m_cards);
    col->addStretch(1);

    auto* page = new ui::SectionPage(
        QStringLiteral("Dostawcy"),
        QStringLiteral("Zawieszki, taśmy, maskowanie, części i pozostałe wyposażenie lakierni."),
        body, add, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_snack = plainSnackBar(this);
    rebuildChips();
    chipScroll->setFixedHeight(m_chips->sizeHint().height() + 4);
    connect(&m_state, &core::AppState::changed, this, &WorkshopSuppliersScreen::rebuild);
    rebuild();
}

bool WorkshopSuppliersScreen::canManage() const {
    return core::canManageInventoryOrOwner(m_state);
}

void WorkshopSuppliersScreen::rebuildChips() {
    clearLayout(m_chips->layout());
    for (const QString& category : workshopSupplierCategories()) {
        auto* chip = new QPushButton(category, m_chips);
        chip->setObjectName(QStringLiteral("categoryChip"));
        chip->setCheckable(true);
        chip->setChecked(category == m_category);
        connect(chip, &QPushButton::clicked, this, [this, category] {
            m_category = category;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildChips();
                    rebuild();
                },
                Qt::QueuedConnection);
        });
        m_chips->layout()->addWidget(chip);
    }
}

void WorkshopSuppliersScreen::rebuild() {
    clearLayout(m_cards);
    const core::RecordList<core::WorkshopSupplier> shown =
        filterWorkshopSuppliers(m_state.data().workshopSuppliers, m_search, m_category);
    if (shown.isEmpty()) {
        auto* empty = new ui::EmptyStateCard(
            ui::glyph::truck,
            QStringLiteral("Brak dostawców w tej kategorii.\nDodaj firmę, aby szybko znaleźć "
                           "kontakt i potrzebne materiały."));
        empty->setObjectName(QStringLiteral("noWorkshopSuppliers"));
        m_cards->addWidget(empty);
        return;
    }
    for (const core::WorkshopSupplier& s : shown) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("workshopSupplierCard"));
        ui::setStyleRole(card, "card");
        auto* col = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("🏪"), card), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* name =
            ui::plainLabel(s.name + (s.preferred ? QStringLiteral(" ★") : QString()), card);
        name->setObjectName(QStringLiteral("workshopCardName"));
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(name);
        texts->addWidget(ui::plainLabel(s.category, card, "secondary"));
        top->addLayout(texts, 1);
        if (canManage()) {
            auto* edit = new QToolButton(card);
            edit->setObjectName(QStringLiteral("editWorkshopSupplier"));
            edit->setText(QStringLiteral("✎"));
            edit->setToolTip(QStringLiteral("Edytuj"));
            edit->setAccessibleName(QStringLiteral("Edytuj"));
            connect(edit, &QToolButton::clicked, this, [this, s] { openEditor(s); });
            auto* remove = new QToolButton(card);
            remove->setObjectName(QStringLiteral("deleteWorkshopSupplier"));
            remove->setText(QStringLiteral("🗑"));
            remove->setToolTip(QStringLiteral("Usuń"));
            remove->setAccessibleName(QStringLiteral("Usuń"));
            connect(remove, &QToolButton::clicked, this, [this, s] {
                launchDetached(confirmWorkshopSupplierDeletion(Screen(this), m_state, s),
                               QStringLiteral("Workshop supplier delete: "));
            });
            top->addWidget(edit, 0, Qt::AlignTop);
            top->addWidget(remove, 0, Qt::AlignTop);
        }
        col->addLayout(top);
        for (const QString& line : workshopCardLines(s)) col->addWidget(ui::plainLabel(line, card));
        const QList<WorkshopContactButton> buttons = workshopContactButtons(s);
        if (!buttons.isEmpty()) {
            auto* row = new QWidget(card);
            auto* flow = new FlowLayout(row, 8);
            for (const WorkshopContactButton& b : buttons) {
                auto* button = new QPushButton(b.label, row);
                button->setObjectName(QStringLiteral("contact_") + b.scheme);
                const QString value = b.value;
                const QString scheme = b.scheme;
                connect(button, &QPushButton::clicked, this,
                        [this, value, scheme] { openContact(value, scheme); });
                flow->addWidget(button);
            }
            col->addWidget(row);
        }
        m_cards->addWidget(card);
    }
}

void WorkshopSuppliersScreen::openEditor(std::optional<core::WorkshopSupplier> supplier) {
    if (!canManage()) return;
    launchDetached(showWorkshopSupplierEditor(Screen(this), m_state, std::move(supplier),
                                              snackNotifier(m_snack)),
                   QStringLiteral("Workshop supplier editor: "));
}

void WorkshopSuppliersScreen::openContact(const QString& value, const QString& scheme) {
    if (!m_services.launcher) return;
    if (const std::optional<QString> message =
            openSupplierContact(*m_services.launcher, value, scheme))
        m_snack->showMessage(*message);
}

}  // namespace korvina::stock
