#include "app/knowledge/coating_defects_screen.h"

#include "app/knowledge/asset_files.h"
#include "app/knowledge/knowledge_widgets.h"

#include "app/ui/theme.h"

#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace korvina::knowledge {

namespace {

constexpr int kDecodeWidth = 1200;
const QString kSampleCaption = QStringLiteral("Próbka poglądowa");
const QString kAccentBold = QStringLiteral("color: #C25400; font-weight: 700;");

// The picture decoded once at the size hint, not at whatever size the file states.
QImage decodeIllustration(const QString& id) {
    const std::optional<QString> asset = coatingDefectIllustrationAsset(id);
    if (!asset) return {};
    QSvgRenderer svg(assetResourcePath(*asset));
    if (!svg.isValid()) return {};
    QImage image(kDecodeWidth, kDecodeWidth * 2 / 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(image.rect()));
    return image;
}

QLabel* point(const QString& marker, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<span style=\"color:#C25400; font-weight:700;\">%1 </span>%2")
                       .arg(marker.toHtmlEscaped(), text.toHtmlEscaped()));
    return label;
}

QWidget* section(const QString& title, const QStringList& items, bool numbered, QWidget* parent,
                 bool collapsible) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* items_ = new QWidget(box);
    auto* list = new QVBoxLayout(items_);
    list->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < items.size(); ++i)
        list->addWidget(
            point(numbered ? QString::number(i + 1) + QLatin1Char('.') : QStringLiteral("•"),
                  items[i], items_));
    if (collapsible) {
        auto* toggle = new QToolButton(box);
        toggle->setText(title);
        toggle->setCheckable(true);
        toggle->setChecked(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(Qt::DownArrow);
        toggle->setStyleSheet(QStringLiteral("font-weight: 700; border: none;"));
        QObject::connect(toggle, &QToolButton::toggled, items_, [toggle, items_](bool open) {
            items_->setVisible(open);
            toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });
        layout->addWidget(toggle);
    } else {
        layout->addWidget(boldLabel(title, box, 1));
    }
    layout->addWidget(items_);
    return box;
}

class ZoomView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const double factor = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        const double scale = transform().m11() * factor;
        if (scale > 0.2 && scale < 8) this->scale(factor, factor);
        event->accept();
    }
};

}  // namespace

CoatingDefectIllustration::CoatingDefectIllustration(const QString& id, const QString& title,
                                                     QWidget* parent)
    : QWidget(parent), m_image(decodeIllustration(id)) {
    setAccessibleName(title + QStringLiteral(". Próbka poglądowa."));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumSize(120, 80);
}

void CoatingDefectIllustration::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF area(0, 0, width(), width() * 2.0 / 3.0);
    if (area.height() > height()) area = QRectF(0, 0, height() * 1.5, height());
    QPainterPath clip;
    clip.addRoundedRect(area, 10, 10);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        painter.fillRect(area, QColor(0xE6, 0xE9, 0xEC));
        painter.setPen(ui::theme::secondaryText);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Nie udało się wczytać ilustracji"));
        return;
    }
    painter.drawImage(area, m_image);
}

CoatingDefectsScreen::CoatingDefectsScreen(bool hasAccess, CoatingDefectsLoader loader,
                                           QWidget* parent)
    : QWidget(parent), m_model(new CoatingDefectsModel(hasAccess, std::move(loader), this)) {
    setObjectName(QStringLiteral("coatingDefectsScreen"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_model, &CoatingDefectsModel::changed, this, &CoatingDefectsScreen::redraw);
    connect(m_model, &CoatingDefectsModel::scrollTo, this, &CoatingDefectsScreen::scrollTo);
    m_model->ensureLoaded();
    redraw();
}

bool CoatingDefectsScreen::goBack() {
    return m_model->handleBack();
}

void CoatingDefectsScreen::keyPressEvent(QKeyEvent* event) {
    const bool backKey = event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape;
    if (backKey && goBack()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CoatingDefectsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_scroll && (width() >= 600) != m_builtWide) {
        const int margin = CoatingDefectsModel::outerMargin(width());
        m_scroll->widget()->layout()->setContentsMargins(margin, margin, margin, margin);
        m_builtWide = width() >= 600;
    }
}

std::optional<double> CoatingDefectsScreen::listOffset() const {
    if (!m_scroll || !m_scroll->isVisible()) return std::nullopt;
    return m_scroll->verticalScrollBar()->value();
}

void CoatingDefectsScreen::scrollTo(double offset) {
    // After the next frame, once the new content has its height.
    QTimer::singleShot(0, this, [this, offset] {
        if (!m_scroll) return;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(std::clamp(static_cast<int>(offset), bar->minimum(), bar->maximum()));
    });
}

void CoatingDefectsScreen::redraw() {
    const int keptScroll = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_scroll = nullptr;
    using Body = CoatingDefectsModel::Body;
    switch (m_model->body()) {
        case Body::NoAccess: {
            auto* box = new QWidget(this);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(24, 24, 24, 24);
            column->addWidget(wrappedLabel(kNoDefectsAccess, box));
            column->addStretch(1);
            m_body = box;
            break;
        }
        case Body::Loading:
            m_body = loadingPanel(QStringLiteral("Wczytywanie bazy błędów"), this);
            break;
        case Body::Failed:
            m_body = messagePanel(
                QString(), QStringLiteral("Nie udało się odczytać lokalnej bazy błędów."),
                QStringLiteral("Spróbuj ponownie"), [this] { m_model->retry(); }, this);
            break;
        case Body::Results:
            m_body = buildResults();
            // Typing redraws the list; the place in it stays.
            if (m_scroll) {
                QPointer<QScrollArea> scroll = m_scroll;
                QTimer::singleShot(0, this, [scroll, keptScroll] {
                    if (scroll) scroll->verticalScrollBar()->setValue(keptScroll);
                });
            }
            break;
        case Body::Card:
            m_body = buildCard(*m_model->selectedEntry());
            break;
    }
    m_layout->addWidget(m_body);
}

QWidget* CoatingDefectsScreen::inScrollArea(QWidget* content) {
    m_builtWide = width() >= 600;
    m_scroll = centredScrollArea(content, 1380, CoatingDefectsModel::outerMargin(width()));
    m_scroll->setParent(this);
    m_scroll->setObjectName(QStringLiteral("defectScroll"));
    return m_scroll;
}

QWidget* CoatingDefectsScreen::buildResults() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* header = new QFrame(content);
    header->setObjectName(QStringLiteral("defectHeader"));
    header->setStyleSheet(
        QStringLiteral("#defectHeader { background: #171E26; border-radius: "
                       "8px; } #defectHeader QLabel { color: #FFFFFF; }"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 20, 24, 20);
    QLabel* kicker = wrappedLabel(QStringLiteral("POMOC NA HALI"), header);
    kicker->setStyleSheet(QStringLiteral("color: #FFB36B; font-weight: 700;"));
    headerColumn->addWidget(kicker);
    headerColumn->addWidget(boldLabel(QStringLiteral("Błędy malowania"), header, 6));
    headerColumn->addWidget(
        wrappedLabel(QStringLiteral("Rozpoznaj objaw. Sprawdź proces."), header));
    headerColumn->addWidget(wrappedLabel(m_model->headerCountLine(), header));
    layout->addWidget(header);

    addSearchField(layout, content,
                   {QStringLiteral("Co widzisz na elemencie?"), QStringLiteral("defect-search"),
                    QStringLiteral("Np. paprochy, farba odchodzi, dziurki"), m_model->searchText(),
                    [this](const QString& text) { m_model->setSearchText(text); },
                    [this] { m_model->setSearchText({}); }},
                   m_refocusSearch);

    auto* filters = new ResponsiveGrid(
        [](int w) { return CoatingDefectsModel::filtersSideBySide(w) ? 3 : 1; }, 12, content);
    auto addFilter = [&](const QString& label, const QStringList& options, const QString& value,
                         void (CoatingDefectsModel::*set)(const QString&)) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(wrappedLabel(label, box));
        auto* combo = new QComboBox(box);
        combo->setObjectName(QStringLiteral("defect-filter-") + label + QLatin1Char('-') + value);
        combo->addItem(QStringLiteral("Wszystkie"), QString());
        for (const QString& option : options) {
            combo->addItem(option, option);
            if (option == value) combo->setCurrentIndex(combo->count() - 1);
        }
        connect(combo, &QComboBox::activated, this, [this, combo, set](int index) {
            (m_model->*set)(combo->itemData(index).toString());
        });
        column->addWidget(combo);
        filters->addItem(box);
    };
    addFilter(QStringLiteral("Kategoria"), m_model->categoryOptions(), m_model->categoryFilter(),
              &CoatingDefectsModel::setCategoryFilter);
    addFilter(QStringLiteral("Podłoże"), m_model->substrateOptions(), m_model->substrateFilter(),
              &CoatingDefectsModel::setSubstrateFilter);
    addFilter(QStringLiteral("Etap"), m_model->stageOptions(), m_model->stageFilter(),
              &CoatingDefectsModel::setStageFilter);
    layout->addWidget(filters);

    auto* countRow = new QHBoxLayout;
    QLabel* count = wrappedLabel(m_model->resultCountLine(), content, "secondary");
    count->setObjectName(QStringLiteral("defect-result-count"));
    countRow->addWidget(count, 1);
    auto* clearFilters = new QPushButton(QStringLiteral("Wyczyść filtry"), content);
    ui::setStyleRole(clearFilters, "text");
    connect(clearFilters, &QPushButton::clicked, this,
            [this] { m_model->clearCoatingDefectFilters(); });
    countRow->addWidget(clearFilters);
    layout->addLayout(countRow);

    const QList<const CoatingDefectEntry*> matches = m_model->matchingEntries();
    if (matches.isEmpty()) {
        auto* empty = new QFrame(content);
        ui::setStyleRole(empty, "card");
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(bigIcon(glyph::noResults, 36, empty));
        QLabel* text = wrappedLabel(QStringLiteral("Brak pasujących problemów. Spróbuj krótszego "
                                                   "opisu albo usuń jeden filtr."),
                                    empty);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* all = new QPushButton(QStringLiteral("Pokaż wszystkie problemy"), empty);
        all->setObjectName(QStringLiteral("showAllDefects"));
        ui::setStyleRole(all, "primary");
        connect(all, &QPushButton::clicked, this, [this] { m_model->clearCoatingDefectFilters(); });
        column->addWidget(all, 0, Qt::AlignCenter);
        layout->addWidget(empty);
    } else {
        auto* grid = new ResponsiveGrid(CoatingDefectsModel::resultColumns, 16, content);
        for (const CoatingDefectEntry* entry : matches) grid->addItem(resultCard(*entry));
        layout->addWidget(grid);
    }
    layout->addStretch(1);
    return inScrollArea(content);
}

QWidget* CoatingDefectsScreen::resultCard(const CoatingDefectEntry& entry) {
    const QString id = entry.id;
    auto* card = new ClickableFrame([this, id] { m_model->openCoatingDefect(id, listOffset()); });
    card->setObjectName(QStringLiteral("defect-card-") + entry.id);
    ui::setStyleRole(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new CoatingDefectIllustration(entry.id, entry.title, card));
    column->addWidget(wrappedLabel(kSampleCaption, card, "secondary"));
    column->addWidget(boldLabel(entry.title, card, 1));
    column->addWidget(wrappedLabel(entry.summary, card));
    column->addWidget(wrappedLabel(QStringLiteral("Sprawdź najpierw: ") + entry.checks.first(),
                                   card, "secondary"));
    QLabel* open = wrappedLabel(QStringLiteral("Otwórz pomoc operatora ") + glyph::forward, card);
    open->setStyleSheet(kAccentBold);
    column->addWidget(open);
    column->addStretch(1);
    return card;
}

QWidget* CoatingDefectsScreen::buildCard(const CoatingDefectEntry& entry) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* nav = new QHBoxLayout;
    auto* results = new QPushButton(glyph::back + QStringLiteral(" Wyniki wyszukiwania"), content);
    results->setObjectName(QStringLiteral("backToResults"));
    ui::setStyleRole(results, "text");
    connect(results, &QPushButton::clicked, this, [this] { m_model->leaveCoatingDefect(true); });
    nav->addWidget(results);
    if (!m_model->defectHistory().isEmpty()) {
        auto* previous = new QPushButton(QStringLiteral("Poprzednia wada"), content);
        previous->setObjectName(QStringLiteral("previousDefect"));
        ui::setStyleRole(previous, "text");
        connect(previous, &QPushButton::clicked, this,
                [this] { m_model->leaveCoatingDefect(false); });
        nav->addWidget(previous);
    }
    nav->addStretch(1);
    layout->addLayout(nav);

    QLabel* category = wrappedLabel(entry.category, content);
    category->setStyleSheet(kAccentBold);
    layout->addWidget(category);
    QLabel* title = boldLabel(entry.title, content, 6);
    title->setObjectName(QStringLiteral("defect-detail-title"));
    layout->addWidget(title);
    layout->addWidget(
        wrappedLabel(QStringLiteral("Podłoże: ") + entry.substrates.join(QStringLiteral(", ")),
                     content, "secondary"));
    layout->addWidget(wrappedLabel(
        QStringLiteral("Etap: ") + entry.stages.join(QStringLiteral(", ")), content, "secondary"));

    const CoatingDefectEntry* self = &entry;
    auto* picture =
        new ClickableFrame([this, self] { showCoatingDefectZoom(this, *self); }, content);
    picture->setMaximumWidth(900);
    auto* pictureColumn = new QVBoxLayout(picture);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->addWidget(new CoatingDefectIllustration(entry.id, entry.title, picture));
    layout->addWidget(picture, 0, Qt::AlignLeft);
    layout->addWidget(wrappedLabel(kSampleCaption, content, "secondary"));
    auto* zoom = new QPushButton(glyph::zoom + QStringLiteral(" Powiększ próbkę"), content);
    zoom->setObjectName(QStringLiteral("zoomSample"));
    ui::setStyleRole(zoom, "text");
    connect(zoom, &QPushButton::clicked, this,
            [this, self] { showCoatingDefectZoom(this, *self); });
    layout->addWidget(zoom, 0, Qt::AlignLeft);

    layout->addWidget(section(QStringLiteral("Jak rozpoznać objaw"),
                              {entry.summary, entry.differentiate}, false, content, false));
    layout->addWidget(
        section(QStringLiteral("Sprawdź najpierw"), entry.checks, true, content, false));
    QWidget* causes = section(QStringLiteral("Możliwe przyczyny — według procesu"), entry.causes,
                              false, content, true);
    layout->addWidget(causes);
    QWidget* actions =
        section(QStringLiteral("Działania naprawcze"), entry.actions, false, content, true);
    actions->setObjectName(QStringLiteral("actions-") + entry.id);
    layout->addWidget(actions);
    layout->addWidget(
        section(QStringLiteral("Jak zapobiegać"), entry.prevention, false, content, true));

    layout->addWidget(
        boldLabel(QStringLiteral("Podobne objawy — porównaj przed decyzją"), content, 1));
    auto* chips = new ResponsiveGrid([](int w) { return std::max(1, w / 220); }, 8, content);
    for (const QString& id : entry.related) {
        const CoatingDefectEntry* related = m_model->library()->find(id);
        if (!related) continue;
        auto* chip = new QPushButton(related->title);
        chip->setObjectName(QStringLiteral("related-") + id);
        ui::setStyleRole(chip, "text");
        connect(chip, &QPushButton::clicked, this,
                [this, id] { m_model->openCoatingDefect(id, listOffset()); });
        chips->addItem(chip);
    }
    layout->addWidget(chips);
    auto* back = new QPushButton(QStringLiteral("Wróć do wyników wyszukiwania"), content);
    back->setObjectName(QStringLiteral("returnToResults"));
    ui::setStyleRole(back, "primary");
    connect(back, &QPushButton::clicked, this, [this] { m_model->leaveCoatingDefect(true); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return inScrollArea(content);
}

CoatingDefectZoomDialog::CoatingDefectZoomDialog(const CoatingDefectEntry& entry, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("coatingDefectZoom"));
    setWindowTitle(entry.title);
    setMaximumWidth(900);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(boldLabel(entry.title, this, 2));
    layout->addWidget(wrappedLabel(kSampleCaption, this, "secondary"));
    auto* scene = new QGraphicsScene(this);
    const QImage image = decodeIllustration(entry.id);
    if (image.isNull()) {
        layout->addWidget(new CoatingDefectIllustration(entry.id, entry.title, this));
    } else {
        scene->addPixmap(QPixmap::fromImage(image));
        auto* view = new ZoomView(scene, this);
        view->setObjectName(QStringLiteral("zoomView"));
        view->setDragMode(QGraphicsView::ScrollHandDrag);
        view->setRenderHint(QPainter::SmoothPixmapTransform);
        view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        view->scale(0.5, 0.5);
        view->setMinimumHeight(240);
        layout->addWidget(view, 1);
    }
    auto* close = new QPushButton(QStringLiteral("Zamknij podgląd"), this);
    ui::setStyleRole(close, "primary");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 600);
}

CoatingDefectZoomDialog* showCoatingDefectZoom(QWidget* screen, const CoatingDefectEntry& entry) {
    auto* dialog = new CoatingDefectZoomDialog(entry, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace korvina::knowledge
