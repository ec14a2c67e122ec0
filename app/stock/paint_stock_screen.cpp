#include "app/stock/paint_stock_screen.h"

#include "app/stock/powder_makers.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/platform/safe_launch.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/icons.h"
#include "app/ui/paint_maker_logo_badge.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/plain_label.h"
#include "app/ui/ral_picker.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::stock {

namespace {

inline const QString kNoInventoryRight =
    QStringLiteral("Zmiany w magazynie farb wymagają uprawnienia do magazynu.");

QPushButton* pushButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A range field with its label and unit, 150 wide.
QLineEdit* rangeField(QLayout* flow, QWidget* parent, const QString& label, const QString& unit,
                      const QString& text, const char* name) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(150);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(ui::plainLabel(label, box, "secondary"));
    auto* row = new QHBoxLayout;
    auto* field = stockLineEdit(text, name, box);
    row->addWidget(field, 1);
    row->addWidget(ui::plainLabel(unit, box));
    col->addLayout(row);
    flow->addWidget(box);
    return field;
}

}  // namespace

PaintStockScreen::PaintStockScreen(core::AppState& state, StockServices services, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)) {
    setObjectName(QStringLiteral("paintStockScreen"));
    QWidget* actions = nullptr;
    if (canManage()) {
        actions = new QWidget;
        auto* flow = new FlowLayout(actions, 8);
        QPushButton* addSupplierButton =
            pushButton(QStringLiteral("Dodaj dostawcę"), "addPaintSupplier", actions);
        QPushButton* invoice =
            pushButton(QStringLiteral("Faktura / PDF"), "importInvoice", actions);
        QPushButton* add = pushButton(QStringLiteral("+ Dodaj farbę"), "addPowder", actions);
        ui::setStyleRole(add, "primary");
        flow->addWidget(addSupplierButton);
        flow->addWidget(invoice);
        flow->addWidget(add);
        connect(addSupplierButton, &QPushButton::clicked, this, &PaintStockScreen::addSupplier);
        connect(invoice, &QPushButton::clicked, this, &PaintStockScreen::importInvoice);
        connect(add, &QPushButton::clicked, this, &PaintStockScreen::addPowder);
    }

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (!canManage()) {
        auto* note = ui::plainLabel(kNoInventoryRight, body, "notice");
        note->setObjectName(QStringLiteral("noInventoryRight"));
        col->addWidget(note);
    }
    auto* heading = ui::plainLabel(QStringLiteral("Magazyn farb"), body, "heading");
    col->addWidget(heading);
    col->addWidget(ui::plainLabel(QStringLiteral("Szukaj farby"), body, "secondary"));
    auto* search = stockLineEdit(QString(), "powderSearch", body);
    search->setPlaceholderText(QStringLiteral("RAL, nazwa lub wykończenie"));
    col->addWidget(search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filters.searchText = text;
        rebuildTiles();
    });

    m_chips = new QWidget(body);
    new FlowLayout(m_chips, 8);
    col->addWidget(m_chips);

    auto* toggles = new QHBoxLayout;
    m_toggle = pushButton(QString(), "moreFilters", body);
    m_clear = pushButton(QStringLiteral("Wyczyść"), "clearFilters", body);
    toggles->addWidget(m_toggle);
    toggles->addWidget(m_clear);
    toggles->addStretch(1);
    col->addLayout(toggles);
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_filters.moreFiltersOpen = !m_filters.moreFiltersOpen;
        rebuildFilters();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        clearStockFilters(m_filters);
        rebuildFilters();
        rebuildTiles();
    });

    m_filterCard = new QFrame(body);
    m_filterCard->setObjectName(QStringLiteral("stockFilters"));
    ui::setStyleRole(m_filterCard, "card");
    m_filterLayout = new QVBoxLayout(m_filterCard);
    col->addWidget(m_filterCard);

    m_tiles = new QWidget(body);
    m_tiles->setObjectName(QStringLiteral("powderTiles"));
    new FlowLayout(m_tiles, 12);
    col->addWidget(m_tiles);

    m_suppliersToggle =
        pushButton(QStringLiteral("➔ Dostawcy i zamówienia"), "suppliersSection", body);
    m_suppliersToggle->setCheckable(true);
    m_suppliersToggle->setChecked(true);
    col->addWidget(m_suppliersToggle);
    m_suppliers = new QWidget(body);
    m_suppliers->setObjectName(QStringLiteral("paintSupplierSection"));
    auto* supplierCol = new QVBoxLayout(m_suppliers);
    supplierCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_suppliers);
    connect(m_suppliersToggle, &QPushButton::toggled, m_suppliers, &QWidget::setVisible);
    col->addStretch(1);

    auto* page = new ui::SectionPage(
        QStringLiteral("Farby i dostawcy"),
        QStringLiteral("Zamówienia, kontakty oraz dostępna ilość proszku."), body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_snack = plainSnackBar(this);
    connect(&m_state, &core::AppState::changed, this, &PaintStockScreen::rebuild);
    rebuild();
}

bool PaintStockScreen::canManage() const {
    return core::canManageInventoryOrOwner(m_state);
}
bool PaintStockScreen::canViewPrices() const {
    return core::canViewPricesOrOwner(m_state);
}

void PaintStockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int tile = powderTileWidth(event->size().width());
    const int card = paintSupplierCardWidth(event->size().width());
    if (tile != m_tileWidth || card != m_cardWidth) {
        m_tileWidth = tile;
        m_cardWidth = card;
        rebuildTiles();
        rebuildSuppliers();
    }
}

void PaintStockScreen::rebuild() {
    rebuildFilters();
    rebuildTiles();
    rebuildSuppliers();
}

void PaintStockScreen::rebuildFilters() {
    const core::RecordList<core::Powder>& powders = m_state.data().powders;
    clearLayout(m_chips->layout());
    for (const StockCategoryChip& chip : stockCategoryChips(powders)) {
        QPushButton* b = pushButton(chip.label, "categoryChip", m_chips);
        b->setCheckable(true);
        b->setChecked(chip.category == m_filters.category);
        b->setProperty("category", chip.category);
        const QString category = chip.category;
        connect(b, &QPushButton::clicked, this, [this, category] {
            m_filters.category = category;
            // Replaced after the click has ended.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildFilters();
                    rebuildTiles();
                },
                Qt::QueuedConnection);
        });
        m_chips->layout()->addWidget(b);
    }
    const bool active = stockFiltersActive(m_filters, canViewPrices());
    m_toggle->setText(moreFiltersLabel(active));
    m_clear->setVisible(active);

    clearLayout(m_filterLayout);
    m_filterCard->setVisible(m_filters.moreFiltersOpen);
    if (!m_filters.moreFiltersOpen) return;
    m_filterLayout->addWidget(
        ui::plainLabel(QStringLiteral("Filtry magazynu"), m_filterCard, "heading"));
    auto* wrap = new QWidget(m_filterCard);
    auto* flow = new FlowLayout(wrap, 12);
    const auto combo = [&](const QString& label, const QList<StockChoice>& choices,
                           const QString& current, const char* name) {
        auto* box = new QWidget(wrap);
        box->setMaximumWidth(260);
        box->setMinimumWidth(150);
        box->resize(260, box->sizeHint().height());
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        auto* drop = new QComboBox(box);
        drop->setObjectName(QString::fromLatin1(name));
        for (const StockChoice& choice : choices) drop->addItem(choice.label, choice.value);
        drop->setCurrentIndex(std::max(0, drop->findData(current)));
        addLabelled(c, label, drop);
        flow->addWidget(box);
        return drop;
    };
    QList<StockChoice> finishes{{QString(), QStringLiteral("Wszystkie")}};
    for (const QString& f : stockFinishChoices(powders)) finishes.append({f, f});
    QComboBox* finish = combo(QStringLiteral("Stopień połysku / wykończenie"), finishes,
                              m_filters.finishFilter, "finishFilter");
    QComboBox* supplier =
        combo(QStringLiteral("Dostawca"), stockSupplierChoices(m_state.data().paintSuppliers),
              m_filters.supplierFilter, "supplierFilter");
    connect(finish, &QComboBox::activated, this, [this, finish] {
        m_filters.finishFilter = finish->currentData().toString();
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildFilters();
                rebuildTiles();
            },
            Qt::QueuedConnection);
    });
    connect(supplier, &QComboBox::activated, this, [this, supplier] {
        m_filters.supplierFilter = supplier->currentData().toString();
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildFilters();
                rebuildTiles();
            },
            Qt::QueuedConnection);
    });
    struct Range {
        QString label, unit;
        QString* text;
        const char* name;
    };
    QList<Range> ranges{
        {QStringLiteral("Ilość od"), QStringLiteral("kg"), &m_filters.kgFrom, "kgFrom"},
        {QStringLiteral("Ilość do"), QStringLiteral("kg"), &m_filters.kgTo, "kgTo"}};
    if (canViewPrices()) {
        ranges.append({QStringLiteral("Cena od"), QStringLiteral("zł/kg"), &m_filters.priceFrom,
                       "priceFrom"});
        ranges.append(
            {QStringLiteral("Cena do"), QStringLiteral("zł/kg"), &m_filters.priceTo, "priceTo"});
    }
    for (const Range& r : ranges) {
        QLineEdit* field = rangeField(flow, wrap, r.label, r.unit, *r.text, r.name);
        QString* target = r.text;
        connect(field, &QLineEdit::textChanged, this, [this, target](const QString& text) {
            *target = text;
            const bool on = stockFiltersActive(m_filters, canViewPrices());
            m_toggle->setText(moreFiltersLabel(on));
            m_clear->setVisible(on);
            rebuildTiles();
        });
    }
    m_filterLayout->addWidget(wrap);
    auto* results = ui::plainLabel(QString(), m_filterCard, "secondary");
    results->setObjectName(QStringLiteral("stockResults"));
    m_filterLayout->addWidget(results);
}

void PaintStockScreen::rebuildTiles() {
    const core::RecordList<core::Powder>& all = m_state.data().powders;
    const core::RecordList<core::Powder> shown =
        filteredStockPowders(all, m_filters, canViewPrices());
    if (auto* results = m_filterCard->findChild<QLabel*>(QStringLiteral("stockResults")))
        results->setText(
            stockResultsLine(static_cast<int>(shown.size()), static_cast<int>(all.size())));
    clearLayout(m_tiles->layout());
    if (shown.isEmpty()) {
        auto* empty = new ui::EmptyStateCard(
            ui::glyph::inbox,
            QStringLiteral("Brak farb. Dodaj farbę lub zmień filtry wyszukiwania."), m_tiles);
        empty->setObjectName(QStringLiteral("noPowders"));
        empty->setFixedWidth(std::max(200, m_tileWidth));
        m_tiles->layout()->addWidget(empty);
        return;
    }
    const core::RecordList<core::PaintSupplier>& suppliers = m_state.data().paintSuppliers;
    for (const core::Powder& p : shown) {
        const PowderTile t = powderTile(p, suppliers, canViewPrices());
        auto* tile = new QFrame(m_tiles);
        tile->setObjectName(QStringLiteral("powderTile"));
        tile->setProperty("powderId", p.id);
        ui::setStyleRole(tile, "card");
        tile->setFixedWidth(m_tileWidth);
        auto* col = new QVBoxLayout(tile);
        auto* top = new QHBoxLayout;
        top->addWidget(ui::ralSwatch(p.ralColor, p.finish, 58, 38, tile));
        auto* ral = ui::plainLabel(p.ralColor, tile);
        ral->setObjectName(QStringLiteral("tileRal"));
        ral->setStyleSheet(QStringLiteral("font-weight: 700;"));
        top->addWidget(ral, 1);
        if (canManage()) {
            auto* options = new QToolButton(tile);
            options->setObjectName(QStringLiteral("powderOptions"));
            options->setText(QStringLiteral("⋮"));
            options->setToolTip(QStringLiteral("Opcje farby"));
            options->setAccessibleName(QStringLiteral("Opcje farby"));
            options->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(options);
            for (const PowderMenuEntry& entry : powderMenuEntries()) {
                QAction* action = menu->addAction(entry.label);
                action->setData(entry.key);
                const QString key = entry.key;
                connect(action, &QAction::triggered, this,
                        [this, key, p] { runPowderMenuAction(key, p); });
            }
            options->setMenu(menu);
            top->addWidget(options, 0, Qt::AlignTop);
        }
        col->addLayout(top);
        auto* kind =
            ui::plainLabel((p.isPrimer ? QStringLiteral("▤ ") : QStringLiteral("▭ ")) + t.kindLabel,
                           tile, "secondary");
        kind->setObjectName(QStringLiteral("tileKind"));
        col->addWidget(kind);
        col->addWidget(ui::plainLabel(t.nameLine, tile));
        col->addWidget(ui::plainLabel(t.supplierLine, tile, "secondary"));
        if (t.priceLine) {
            auto* price = ui::plainLabel(*t.priceLine, tile, "secondary");
            price->setObjectName(QStringLiteral("tilePrice"));
            col->addWidget(price);
        }
        if (t.low) {
            auto* low = ui::plainLabel(
                ui::glyph::error + QStringLiteral(" Niski stan — uzupełnij zapas"), tile);
            low->setObjectName(QStringLiteral("tileLow"));
            low->setStyleSheet(QStringLiteral("color: %1;").arg(kStockWarning));
            col->addWidget(low);
        }
        auto* bar = new QProgressBar(tile);
        bar->setObjectName(QStringLiteral("stockBar"));
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(t.barValue * 1000 + 0.5));
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        bar->setProperty("barColour", t.barColour);
        bar->setStyleSheet(
            QStringLiteral("QProgressBar::chunk { background: %1; }").arg(t.barColour));
        col->addWidget(bar);
        auto* quantity = ui::plainLabel(t.quantityLine, tile);
        quantity->setObjectName(QStringLiteral("tileQuantity"));
        col->addWidget(quantity);
        m_tiles->layout()->addWidget(tile);
    }
}

void PaintStockScreen::rebuildSuppliers() {
    auto* col = static_cast<QVBoxLayout*>(m_suppliers->layout());
    clearLayout(col);
    col->addWidget(ui::plainLabel(QStringLiteral("Dostawcy farb"), m_suppliers, "heading"));
    const core::RecordList<core::PaintSupplier>& suppliers = m_state.data().paintSuppliers;
    if (suppliers.isEmpty()) {
        auto* empty = new ui::EmptyStateCard(
            ui::glyph::truck, QStringLiteral("Dodaj dostawcę, aby zamawiać farby przez SMS."),
            m_suppliers);
        empty->setObjectName(QStringLiteral("noPaintSuppliers"));
        col->addWidget(empty);
        return;
    }
    auto* wrap = new QWidget(m_suppliers);
    auto* flow = new FlowLayout(wrap, 12);
    for (const core::PaintSupplier& s : suppliers) {
        const PaintSupplierCard c = paintSupplierCard(s);
        auto* card = new QFrame(wrap);
        card->setObjectName(QStringLiteral("paintSupplierCard"));
        ui::setStyleRole(card, "card");
        card->setFixedWidth(m_cardWidth);
        auto* v = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        top->addWidget(new ui::PaintMakerLogoBadge(paintMakerLogoOf(s.logoId), 52, card));
        auto* name = ui::plainLabel(s.name, card);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        top->addWidget(name, 1);
        v->addLayout(top);
        if (c.contactLine) v->addWidget(ui::plainLabel(*c.contactLine, card, "secondary"));
        if (c.phoneLine) v->addWidget(ui::plainLabel(*c.phoneLine, card, "secondary"));
        if (canManage()) {
            auto* buttons = new QWidget(card);
            auto* bflow = new FlowLayout(buttons, 8);
            QPushButton* sms = pushButton(QStringLiteral("Zamów przez SMS"), "orderBySms", buttons);
            bflow->addWidget(sms);
            connect(sms, &QPushButton::clicked, this, [this, s] { orderFromSupplier(s, false); });
            if (c.emailOrder) {
                QPushButton* mail =
                    pushButton(QStringLiteral("Zamów przez e-mail"), "orderByEmail", buttons);
                bflow->addWidget(mail);
                connect(mail, &QPushButton::clicked, this,
                        [this, s] { orderFromSupplier(s, true); });
            }
            QPushButton* edit =
                pushButton(QStringLiteral("Edytuj dostawcę"), "editPaintSupplier", buttons);
            bflow->addWidget(edit);
            connect(edit, &QPushButton::clicked, this, [this, s] { editSupplier(s); });
            v->addWidget(buttons);
        }
        flow->addWidget(card);
    }
    col->addWidget(wrap);
}

void PaintStockScreen::runPowderMenuAction(const QString& key, const core::Powder& powder) {
    if (!canManage()) return;
    const Screen self(this);
    if (key == QLatin1String("order"))
        launchDetached(
            orderSinglePowderFlow(self, m_state, powder, m_services.lookup, snackNotifier(m_snack)),
            QStringLiteral("Powder order: "));
    else if (key == QLatin1String("delivery") || key == QLatin1String("correction"))
        launchDetached(
            showStockMovementDialog(self, m_state, powder, key == QLatin1String("delivery")),
            QStringLiteral("Stock movement: "));
    else if (key == QLatin1String("history"))
        launchDetached(showPowderHistoryDialog(self, m_state, powder),
                       QStringLiteral("Powder history: "));
    else if (key == QLatin1String("edit"))
        launchDetached(showPowderForm(self, m_state, powder), QStringLiteral("Powder form: "));
    else if (key == QLatin1String("delete"))
        launchDetached(confirmPowderDeletion(self, m_state, powder, snackNotifier(m_snack)),
                       QStringLiteral("Powder delete: "));
}

void PaintStockScreen::addPowder() {
    if (canManage())
        launchDetached(showPowderForm(Screen(this), m_state, std::nullopt),
                       QStringLiteral("Powder form: "));
}

void PaintStockScreen::addSupplier() {
    if (canManage())
        launchDetached(showPaintSupplierEditor(Screen(this), m_state, std::nullopt,
                                               m_services.lookup, snackNotifier(m_snack)),
                       QStringLiteral("Supplier editor: "));
}

void PaintStockScreen::editSupplier(const core::PaintSupplier& supplier) {
    if (canManage())
        launchDetached(showPaintSupplierEditor(Screen(this), m_state, supplier, m_services.lookup,
                                               snackNotifier(m_snack)),
                       QStringLiteral("Supplier editor: "));
}

void PaintStockScreen::importInvoice() {
    if (canManage())
        launchDetached(importPaintInvoice(Screen(this), m_state, m_services.fileDialogs,
                                          m_services.tempDir, snackNotifier(m_snack)),
                       QStringLiteral("Invoice import: "));
}

void PaintStockScreen::orderFromSupplier(const core::PaintSupplier& supplier, bool byEmail) {
    if (canManage())
        launchDetached(orderPaintFromSupplierFlow(Screen(this), m_state, supplier, byEmail,
                                                  m_services.launcher, snackNotifier(m_snack)),
                       QStringLiteral("Paint order: "));
}

}  // namespace korvina::stock
