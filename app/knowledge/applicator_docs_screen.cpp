#include "app/knowledge/applicator_docs_screen.h"

#include "app/knowledge/knowledge_widgets.h"

#include "app/ui/theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::knowledge {

namespace {

const QString kAccent = QStringLiteral("color: #1656E8; font-weight: 700;");
const QString kNoChapterMarker = QStringLiteral("chapter-all");

QPushButton* chip(const QString& text, bool selected, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setChecked(selected);
    ui::setStyleRole(button, selected ? "primary" : "text");
    return button;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    return line;
}

QLabel* linkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText(
        QStringLiteral("<a href=\"#\">%1 %2</a>").arg(glyph::openNew, text.toHtmlEscaped()));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

ApplicatorDocsScreen::ApplicatorDocsScreen(std::optional<QString> modelKey, UrlLauncher& launcher,
                                           ApplicatorDocsLoader loader, QWidget* parent)
    : QWidget(parent), m_launcher(launcher) {
    setObjectName(QStringLiteral("applicatorDocsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("docsTitleBar"));
    bar->setStyleSheet(
        QStringLiteral("#docsTitleBar { background: #FFFFFF; border-bottom: 1px "
                       "solid #DBE0E4; }"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 8, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("closeDocs"));
    back->setText(glyph::back);
    back->setToolTip(QStringLiteral("Wróć do aplikatorów"));
    m_title = boldLabel(QString(), bar, 2);
    m_title->setObjectName(QStringLiteral("docsTitle"));
    m_allModels = new QToolButton(bar);
    m_allModels->setObjectName(QStringLiteral("allModels"));
    m_allModels->setText(glyph::book);
    m_allModels->setToolTip(QStringLiteral("Wszystkie modele"));
    barRow->addWidget(back);
    barRow->addWidget(m_title, 1);
    barRow->addWidget(m_allModels);
    layout->addWidget(bar);
    m_bodyLayout = new QVBoxLayout;
    layout->addLayout(m_bodyLayout, 1);
    m_snack = new ActionSnackBar(this);

    connect(back, &QToolButton::clicked, this, &ApplicatorDocsScreen::closeRequested);
    connect(m_allModels, &QToolButton::clicked, this,
            [this] { m_model->selectApplicatorModel(std::nullopt); });
    m_model = new ApplicatorDocsModel(std::move(modelKey), std::move(loader), this);
    connect(m_model, &ApplicatorDocsModel::changed, this, &ApplicatorDocsScreen::redraw);
    connect(m_model, &ApplicatorDocsModel::scrollToTop, this, [this] { m_scrollToTop = true; });
    redraw();
}

bool ApplicatorDocsScreen::wantsTwoPanes() const {
    return ApplicatorDocsModel::twoPanes(width(), QFontInfo(font()).pointSizeF() / 10.0);
}

void ApplicatorDocsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_model->body() == ApplicatorDocsModel::Body::Documentation &&
        wantsTwoPanes() != m_builtTwoPanes)
        redraw();
}

void ApplicatorDocsScreen::redraw() {
    m_title->setText(m_model->title());
    m_allModels->setVisible(m_model->showsAllModelsButton());
    const int keptScroll = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_body) {
        m_bodyLayout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_scroll = nullptr;
    m_body = buildBody();
    m_bodyLayout->addWidget(m_body);
    if (m_scroll) {
        const int target = m_scrollToTop ? 0 : keptScroll;
        QPointer<QScrollArea> scroll = m_scroll;
        QTimer::singleShot(0, this, [scroll, target] {
            if (scroll) scroll->verticalScrollBar()->setValue(target);
        });
    }
    m_scrollToTop = false;
}

QScrollArea* ApplicatorDocsScreen::scrolling(QWidget* content, int maxWidth, int margin) {
    m_scroll = centredScrollArea(content, maxWidth, margin);
    return m_scroll;
}

QWidget* ApplicatorDocsScreen::buildBody() {
    using Body = ApplicatorDocsModel::Body;
    switch (m_model->body()) {
        case Body::Failed:
            return messagePanel(
                QStringLiteral("Nie udało się wczytać dokumentacji."),
                QStringLiteral("Treść jest częścią aplikacji. Spróbuj ponownie; jeśli błąd "
                               "wraca, zaktualizuj Korvina."),
                QStringLiteral("Spróbuj ponownie"), [this] { m_model->retry(); }, this);
        case Body::Loading:
            return loadingPanel(QStringLiteral("Wczytywanie dokumentacji…"), this);
        case Body::ModelList:
            return buildModelList();
        case Body::Manual:
            return buildManual(*m_model->manual());
        case Body::Documentation:
            return buildDocumentation(*m_model->currentModel());
        case Body::NoDocumentation:
            break;
    }
    return messagePanel(
        QStringLiteral("Brak dokumentacji tego modelu."),
        QStringLiteral("Nie przypisujemy instrukcji podobnego urządzenia. Wybierz "
                       "dokładny model i porównaj tabliczkę sterownika."),
        QStringLiteral("Zobacz modele"), [this] { m_model->selectApplicatorModel(std::nullopt); },
        this);
}

QWidget* ApplicatorDocsScreen::buildModelList() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(wrappedLabel(QStringLiteral("Poznaj swoje urządzenie"), content, "heading"));
    layout->addWidget(wrappedLabel(
        QStringLiteral("Wybierz dokładny model. Pełne instrukcje Wagner Sprint 2 i Sprint XE "
                       "publikuje producent; program podaje, gdzie je znaleźć. Pozostałe modele "
                       "mają opracowania z własnym zakresem zgodności i źródłami."),
        content, "secondary"));
    layout->addWidget(new NoticeCard(
        glyph::checklist, QStringLiteral("Weryfikacja egzemplarza"),
        QStringLiteral("Przed korzystaniem porównaj model i wersję urządzenia z instrukcją. "
                       "Pełny plik PDF nie potwierdza zgodności z każdą wersją sprzętu."),
        content));
    auto* grid =
        new ResponsiveGrid([](int w) { return gridColumns(w, 960, 640, 16).columns; }, 16, content);
    for (const DocsModelCard& c : m_model->modelCards()) {
        const QString key = c.key;
        auto* card = new ClickableFrame([this, key] { m_model->selectApplicatorModel(key); });
        card->setObjectName(QStringLiteral("model-") + key);
        ui::setStyleRole(card, "card");
        auto* column = new QVBoxLayout(card);
        if (c.pictureAsset) column->addWidget(new PictureBox(*c.pictureAsset, 135, card));
        column->addWidget(boldLabel(c.title, card));
        if (!c.controller.isEmpty())
            column->addWidget(wrappedLabel(c.controller, card, "secondary"));
        if (!c.statusLabel.isEmpty()) {
            QLabel* status = wrappedLabel(glyph::info + QLatin1Char(' ') + c.statusLabel, card);
            status->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600;"));
            column->addWidget(status);
        }
        column->addWidget(
            wrappedLabel(c.manual ? glyph::pdf + QLatin1Char(' ') + c.detailLine : c.detailLine,
                         card, "secondary"));
        column->addWidget(boldLabel(c.actionText, card));
        column->addStretch(1);
        grid->addItem(card);
    }
    layout->addWidget(grid);
    if (!m_model->library() || m_model->library()->models.isEmpty())
        layout->addWidget(wrappedLabel(QStringLiteral("Brak dostępnych opracowań. Nie korzystaj "
                                                      "z dokumentacji innego modelu."),
                                       content, "secondary"));
    layout->addStretch(1);
    return scrolling(content, 1220, 20);
}

QWidget* ApplicatorDocsScreen::buildManual(const ApplicatorPdfManual& manual) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(wrappedLabel(QStringLiteral("Pełna instrukcja po polsku • ") +
                                       manual.edition + QStringLiteral(" • wydanie producenta"),
                                   content, "secondary"));
    layout->addWidget(new NoticeCard(
        glyph::book, QStringLiteral("Instrukcja nie jest dołączona do programu"),
        QStringLiteral("Pełną instrukcję tego modelu (wydanie %1) publikuje producent, %2, na "
                       "swojej stronie w dziale dokumentów do pobrania: %3. Pobierz ją stamtąd, "
                       "a przed pracą porównaj model i wersję sterownika z tabliczką "
                       "znamionową urządzenia.")
            .arg(manual.edition, manual.publisher, manual.publisherUrl),
        content));
    auto* open =
        new QPushButton(glyph::openNew + QStringLiteral(" Otwórz stronę producenta"), content);
    open->setObjectName(QStringLiteral("openPublisher"));
    ui::setStyleRole(open, "primary");
    connect(open, &QPushButton::clicked, this, [this, manual] {
        const SourceOpening opening = openManualPublisher(m_launcher, manual);
        if (opening.outcome != SourceOpening::Outcome::NotOpened) return;
        const QUrl url = opening.url;
        m_snack->showMessage(kSourceNotOpenedMessage, QStringLiteral("Kopiuj link"), [this, url] {
            QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
            m_snack->showMessage(kSourceLinkCopiedMessage);
        });
    });
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return scrolling(content, 900, 12);
}

QWidget* ApplicatorDocsScreen::buildDocumentation(const ApplicatorModelDoc& model) {
    m_builtTwoPanes = wantsTwoPanes();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (!m_builtTwoPanes) {
        layout->addWidget(boldLabel(applicatorDisplayName(model), content, 4));
        layout->addWidget(wrappedLabel(model.controller, content, "secondary"));
    }
    layout->addWidget(new NoticeCard(glyph::shield,
                                     QStringLiteral("Profil dokumentacji • ") + model.statusLabel,
                                     model.compatibility, content));

    auto* confirmRow = new QHBoxLayout;
    auto* confirm = new QCheckBox(content);
    confirm->setObjectName(QStringLiteral("confirm-profile"));
    confirm->setChecked(m_model->profileConfirmed());
    confirm->setAccessibleName(
        QStringLiteral("Porównałem model, sterownik i wersję z urządzeniem"));
    QLabel* confirmText =
        wrappedLabel(QStringLiteral("Porównałem model, sterownik i wersję z urządzeniem"), content);
    confirmText->setBuddy(confirm);
    confirmRow->addWidget(confirm, 0, Qt::AlignTop);
    confirmRow->addWidget(confirmText, 1);
    layout->addLayout(confirmRow);
    layout->addWidget(wrappedLabel(
        m_model->profileConfirmed()
            ? QStringLiteral("Potwierdzenie tylko na czas tego odczytu. Braki opracowania nadal "
                             "obowiązują.")
            : QStringLiteral("Zgodność Twojego egzemplarza nie jest potwierdzona. Treść służy "
                             "teraz do porównania wersji."),
        content, "secondary"));
    connect(confirm, &QCheckBox::toggled, this,
            [this](bool on) { m_model->setProfileConfirmed(on); });
    QLabel* notice = wrappedLabel(model.notice, content, "secondary");
    notice->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(notice);

    QPushButton* quick = chip(QStringLiteral("Szybka pomoc"), m_model->quickHelpActive(), content);
    QPushButton* detailed =
        chip(QStringLiteral("Dokumentacja szczegółowa"), m_model->detailedActive(), content);
    QPushButton* sources = chip(QStringLiteral("Źródła i braki"), m_model->showSources(), content);
    connect(quick, &QPushButton::clicked, this, [this] { m_model->showQuickHelp(); });
    connect(detailed, &QPushButton::clicked, this,
            [this] { m_model->selectDocsChapter(std::nullopt); });
    connect(sources, &QPushButton::clicked, this, [this] { m_model->showSourcesView(); });
    auto* chipGrid = new ResponsiveGrid([](int w) { return w >= 560 ? 3 : 1; }, 8, content);
    chipGrid->addItem(quick);
    chipGrid->addItem(detailed);
    chipGrid->addItem(sources);
    layout->addWidget(chipGrid);

    if (m_model->showSources())
        addSourcesView(layout, content, model);
    else
        addCardsSection(layout, content, model, !m_builtTwoPanes);
    layout->addStretch(1);

    const int margin = m_builtTwoPanes ? 28 : 16;
    QScrollArea* scroll = scrolling(content, 1320, margin);
    if (!m_builtTwoPanes) return scroll;
    auto* panes = new QWidget(this);
    auto* row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidePanel(model));
    auto* line = new QFrame(panes);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: #DBE0E4;"));
    row->addWidget(line);
    row->addWidget(scroll, 1);
    return panes;
}

QWidget* ApplicatorDocsScreen::buildSidePanel(const ApplicatorModelDoc& model) {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    layout->addWidget(boldLabel(applicatorDisplayName(model), panel, 2));
    layout->addWidget(wrappedLabel(model.controller, panel, "secondary"));
    auto add = [&](const QString& text, bool on, std::function<void()> action) {
        QPushButton* button = chip(text, on, panel);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(button, &QPushButton::clicked, this, [action] { action(); });
        layout->addWidget(button);
    };
    add(glyph::lightning + QStringLiteral(" Szybka pomoc"), m_model->quickHelpActive(),
        [this] { m_model->showQuickHelp(); });
    add(QStringLiteral("Wszystkie rozdziały"), m_model->allChaptersActive(),
        [this] { m_model->selectDocsChapter(std::nullopt); });
    for (const auto& [id, title] : m_model->library()->chapters) {
        const QString chapterId = id;
        add(title, m_model->chapterActive(id),
            [this, chapterId] { m_model->selectDocsChapter(chapterId); });
    }
    layout->addWidget(divider(panel));
    add(glyph::checklist + QStringLiteral(" Źródła i braki"), m_model->showSources(),
        [this] { m_model->showSourcesView(); });
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(panel);
    scroll->setFixedWidth(252);
    return scroll;
}

void ApplicatorDocsScreen::addCardsSection(QVBoxLayout* layout, QWidget* parent,
                                           const ApplicatorModelDoc& model, bool onePane) {
    addSearchField(layout, parent,
                   {QStringLiteral("Szukaj w tym modelu"), QStringLiteral("documentation-search"),
                    QStringLiteral("np. H13, blokada, fluidyzacja"), m_model->searchText(),
                    [this](const QString& text) { m_model->typeSearchText(text); },
                    [this] { m_model->clearSearch(); }},
                   m_refocusSearch);

    auto* shortcuts =
        new ResponsiveGrid([](int w) { return w >= 760   ? 6
                                              : w >= 380 ? 3
                                                         : 2; }, 8, parent);
    for (const QString& id : shortcutChapterIds()) {
        QPushButton* button = chip(m_model->shortcutLabel(id), m_model->chapterActive(id), parent);
        button->setObjectName(QStringLiteral("shortcut-") + id);
        connect(button, &QPushButton::clicked, this,
                [this, id] { m_model->selectDocsChapter(id); });
        shortcuts->addItem(button);
    }
    layout->addWidget(shortcuts);

    if (onePane) {
        layout->addWidget(wrappedLabel(QStringLiteral("Rozdział"), parent));
        auto* chapters = new QComboBox(parent);
        const std::optional<QString>& selected = m_model->selectedChapterId();
        chapters->setObjectName(selected ? QStringLiteral("chapter-") + *selected
                                         : kNoChapterMarker);
        chapters->addItem(QStringLiteral("Wszystkie rozdziały"), QString());
        for (const auto& [id, title] : m_model->library()->chapters) {
            chapters->addItem(title, id);
            if (selected == id) chapters->setCurrentIndex(chapters->count() - 1);
        }
        connect(chapters, &QComboBox::activated, this, [this, chapters](int index) {
            const QString id = chapters->itemData(index).toString();
            m_model->selectDocsChapter(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
        });
        layout->addWidget(chapters);
    }

    const QList<ApplicatorDocEntry> entries = m_model->visibleEntries();
    QLabel* heading = boldLabel(m_model->cardsHeading(), parent, 2);
    heading->setObjectName(QStringLiteral("cardsHeading"));
    layout->addWidget(heading);
    if (m_model->quickHelp())
        layout->addWidget(wrappedLabel(
            QStringLiteral("Wybrane karty do szybkiego przypomnienia. Pełny dostęp do "
                           "opracowanych zagadnień znajdziesz w dokumentacji szczegółowej."),
            parent, "secondary"));
    if (!m_model->searchText().isEmpty())
        layout->addWidget(wrappedLabel(QStringLiteral("Wyniki obejmują cały model. Każda "
                                                      "procedura zachowuje powiązane ostrzeżenia "
                                                      "i źródła."),
                                       parent, "secondary"));
    if (entries.isEmpty())
        layout->addWidget(new NoticeCard(
            glyph::noResults, QStringLiteral("Brak wyników"),
            QStringLiteral("Zmień hasło lub wybierz inny rozdział. Możesz szukać bez polskich "
                           "znaków. Brak wyniku nie oznacza, że urządzenie nie ma takiej "
                           "funkcji."),
            parent));
    for (const ApplicatorDocEntry& entry : entries) layout->addWidget(docCard(model, entry));
}

QWidget* ApplicatorDocsScreen::docCard(const ApplicatorModelDoc& model,
                                       const ApplicatorDocEntry& entry) {
    auto* card = new QFrame;
    card->setObjectName(entry.id);
    ui::setStyleRole(card, "card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    QLabel* chapter = wrappedLabel(m_model->library()->chapterTitle(entry.chapter), card);
    chapter->setStyleSheet(kAccent);
    layout->addWidget(chapter);
    layout->addWidget(boldLabel(entry.title, card, 2));
    if (!entry.warnings.isEmpty()) {
        auto* box = new QFrame(card);
        box->setObjectName(QStringLiteral("warnings-") + entry.id);
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFF4D6; border: none; "
                                          "border-left: 4px solid #E0A100; }")
                               .arg(box->objectName()));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(14, 14, 14, 14);
        column->addWidget(boldLabel(QStringLiteral("Przed wykonaniem • bezpieczeństwo"), box));
        for (const QString& key : entry.warnings)
            column->addWidget(wrappedLabel(model.warningText(key), box));
        layout->addSpacing(4);
        layout->addWidget(box);
        layout->addSpacing(4);
    }
    for (const QString& paragraph : entry.body) {
        QLabel* text = wrappedLabel(paragraph, card);
        text->setObjectName(QStringLiteral("paragraph"));
        layout->addWidget(text);
    }
    layout->addWidget(divider(card));
    auto* sourcesHeading = wrappedLabel(QStringLiteral("Sprawdź w źródle"), card);
    sourcesHeading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(sourcesHeading);
    for (const ApplicatorDocReference& reference : entry.references) {
        const ApplicatorDocSource* source = findDocSource(model, reference);
        if (!source) continue;
        QLabel* link = linkLabel(referenceLabel(*source, reference), card);
        const ApplicatorDocSource copy = *source;
        const int page = reference.page;
        connect(link, &QLabel::linkActivated, this, [this, copy, page] { openSource(copy, page); });
        layout->addWidget(link);
    }
    return card;
}

void ApplicatorDocsScreen::addSourcesView(QVBoxLayout* layout, QWidget* parent,
                                          const ApplicatorModelDoc& model) {
    QStringList gaps;
    for (const QString& gap : model.gaps) gaps << QStringLiteral("• ") + gap;
    layout->addWidget(new NoticeCard(glyph::pending, QStringLiteral("Braki do uzupełnienia"),
                                     gaps.join(QStringLiteral("\n\n")), parent));
    layout->addWidget(boldLabel(QStringLiteral("Źródła i zakres zgodności"), parent, 2));
    layout->addWidget(wrappedLabel(
        QStringLiteral("Pełne dokumenty pozostają na stronach producentów lub wskazanego "
                       "dystrybutora. Nie osadzamy ich kopii ani ilustracji. Numery stron liczymy "
                       "od pierwszej strony pliku PDF; mogą różnić się od numeracji drukowanej. "
                       "Oryginały poniżej są po angielsku."),
        parent, "secondary"));
    for (const ApplicatorDocSource& source : model.sources) {
        auto* card = new QFrame(parent);
        ui::setStyleRole(card, "card");
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(boldLabel(source.title, card));
        column->addWidget(wrappedLabel(source.number + QStringLiteral(" • ") + source.edition, card,
                                       "secondary"));
        column->addWidget(wrappedLabel(source.scope, card));
        auto* open = new QPushButton(glyph::openNew + QLatin1Char(' ') +
                                         (source.kind == QLatin1String("web")
                                              ? QStringLiteral("Otwórz kartę producenta")
                                              : QStringLiteral("Otwórz oryginalną instrukcję")),
                                     card);
        ui::setStyleRole(open, "text");
        const ApplicatorDocSource copy = source;
        connect(open, &QPushButton::clicked, this,
                [this, copy] { openSource(copy, std::nullopt); });
        column->addWidget(open, 0, Qt::AlignLeft);
        layout->addWidget(card);
    }
    layout->addWidget(
        new NoticeCard(glyph::checklist, QStringLiteral("Audyt zakresu • ") + model.audit.checked,
                       model.audit.method + QStringLiteral("\n\n") + model.audit.reviewed +
                           QStringLiteral("\n\nPozostaje: ") + model.audit.open,
                       parent));
    for (const auto& [id, title] : m_model->library()->chapters) {
        const QString chapterId = id;
        auto* row = new ClickableFrame([this, chapterId] { m_model->selectDocsChapter(chapterId); },
                                       parent);
        row->setObjectName(QStringLiteral("chapterRow-") + id);
        auto* line = new QHBoxLayout(row);
        line->addWidget(new QLabel(glyph::timer, row), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(wrappedLabel(title, row));
        texts->addWidget(wrappedLabel(m_model->chapterRowText(id), row, "secondary"));
        line->addLayout(texts, 1);
        layout->addWidget(row);
    }
    layout->addWidget(wrappedLabel(m_model->closingText(), parent, "secondary"));
}

void ApplicatorDocsScreen::openSource(const ApplicatorDocSource& source, std::optional<int> page) {
    const SourceOpening opening = openApplicatorDocSource(m_launcher, source, page);
    if (opening.outcome != SourceOpening::Outcome::NotOpened) return;
    const QUrl url = opening.url;
    m_snack->showMessage(kSourceNotOpenedMessage, QStringLiteral("Kopiuj link"), [this, url] {
        QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
        m_snack->showMessage(kSourceLinkCopiedMessage);
    });
}

}  // namespace korvina::knowledge
