#include "app/knowledge/knowledge_widgets.h"

#include "app/knowledge/asset_files.h"

#include "app/ui/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::knowledge {

QLabel* wrappedLabel(const QString& text, QWidget* parent, const char* role) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (role) ui::setStyleRole(label, role);
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent, int pointSizeDelta) {
    QLabel* label = wrappedLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    if (pointSizeDelta) font.setPointSize(std::max(6, font.pointSize() + pointSizeDelta));
    label->setFont(font);
    return label;
}

QLabel* bigIcon(const QString& glyph, int pixelSize, QWidget* parent) {
    auto* icon = new QLabel(glyph, parent);
    QFont big = icon->font();
    big.setPixelSize(pixelSize);
    icon->setFont(big);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

QWidget* loadingPanel(const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    auto* bar = new QProgressBar(box);
    bar->setRange(0, 0);
    bar->setMaximumWidth(240);
    bar->setAccessibleName(text);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    QLabel* label = wrappedLabel(text, box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

QScrollArea* centredScrollArea(QWidget* content, int maxWidth, int margin) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(margin, margin, margin, margin);
    content->setMaximumWidth(maxWidth);
    // No alignment flags: an aligned item would get its size hint, not the height its
    // wrapped texts need at the width it is given.
    row->addStretch(1);
    row->addWidget(content, 1000);
    row->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QLineEdit* addSearchField(QVBoxLayout* layout, QWidget* parent, const SearchFieldSpec& spec,
                          bool& refocus) {
    layout->addWidget(wrappedLabel(spec.label, parent));
    auto* row = new QHBoxLayout;
    auto* search = new QLineEdit(spec.text, parent);
    search->setObjectName(spec.objectName);
    search->setPlaceholderText(spec.placeholder);
    search->addAction(new QAction(glyph::search, search), QLineEdit::LeadingPosition);
    row->addWidget(search, 1);
    if (!spec.text.isEmpty()) {
        auto* clear = new QToolButton(parent);
        clear->setObjectName(spec.objectName + QStringLiteral("-clear"));
        clear->setText(QStringLiteral("✕"));
        clear->setToolTip(QStringLiteral("Wyczyść wyszukiwanie"));
        QObject::connect(clear, &QToolButton::clicked, parent,
                         [cleared = spec.cleared] { cleared(); });
        row->addWidget(clear);
    }
    layout->addLayout(row);
    if (refocus) {
        refocus = false;
        QTimer::singleShot(0, search, [search] {
            search->setFocus();
            search->setCursorPosition(static_cast<int>(search->text().size()));
        });
    }
    bool* flag = &refocus;
    QObject::connect(search, &QLineEdit::textEdited, parent,
                     [flag, typed = spec.typed](const QString& text) {
                         *flag = true;
                         typed(text);
                     });
    return search;
}

NoticeCard::NoticeCard(const QString& icon, const QString& title, const QString& body,
                       QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("noticeCard"));
    setStyleSheet(
        QStringLiteral("#noticeCard { background: #FFFFFF; border: 1px solid #DBE0E4;"
                       " border-radius: 6px; } #noticeCard QLabel { border: none; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* iconLabel = new QLabel(icon, this);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addWidget(boldLabel(title, this), 1);
    layout->addLayout(row);
    if (!body.isEmpty()) layout->addWidget(wrappedLabel(body, this));
}

QWidget* messagePanel(const QString& title, const QString& text, const QString& buttonText,
                      std::function<void()> onButton, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("messagePanel"));
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(panel);
    column->setMaximumWidth(560);
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    layout->addWidget(bigIcon(glyph::book, 40, column));
    if (!title.isEmpty()) {
        QLabel* heading = boldLabel(title, column, 2);
        heading->setAlignment(Qt::AlignCenter);
        layout->addWidget(heading);
    }
    QLabel* body = wrappedLabel(text, column, "secondary");
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body);
    auto* button = new QPushButton(buttonText, column);
    ui::setStyleRole(button, "primary");
    QObject::connect(button, &QPushButton::clicked, column, [onButton] { onButton(); });
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(column, 1000);
    outer->addStretch(1);
    return panel;
}

PictureBox::PictureBox(const QString& assetPath, int height, QWidget* parent)
    : QWidget(parent), m_path(assetResourcePath(assetPath)) {
    setFixedHeight(height);
    setMinimumWidth(60);
    m_valid = !assetPath.isEmpty() && QSvgRenderer(m_path).isValid();
    setAccessibleName(m_valid ? QStringLiteral("Rysunek urządzenia")
                              : QStringLiteral("Ikona urządzenia"));
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    if (m_valid) {
        QSvgRenderer svg(m_path);
        QSizeF size = svg.defaultSize();
        size.scale(QSizeF(rect().size()) * 0.9, Qt::KeepAspectRatio);
        const QRectF box((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                         size.height());
        svg.render(&painter, box);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(16, height() / 3));
    painter.setFont(font);
    painter.setPen(ui::theme::secondaryText);
    painter.drawText(rect(), Qt::AlignCenter, glyph::device);
}

ResponsiveGrid::ResponsiveGrid(std::function<int(int)> columnsFor, int gap, QWidget* parent)
    : QWidget(parent), m_columnsFor(std::move(columnsFor)), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(gap);
}

void ResponsiveGrid::addItem(QWidget* item) {
    item->setParent(this);
    m_items.append(item);
    arrange(m_columnsFor(width() > 0 ? width() : 1));
}

void ResponsiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = m_columnsFor(event->size().width());
    if (columns != m_columns) arrange(columns);
}

void ResponsiveGrid::arrange(int columns) {
    columns = std::max(1, columns);
    for (QWidget* item : m_items) m_grid->removeWidget(item);
    for (int c = 0; c < std::max(columns, m_columns); ++c) m_grid->setColumnStretch(c, 0);
    m_columns = columns;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_grid->addWidget(m_items[i], static_cast<int>(i / columns), static_cast<int>(i % columns),
                          Qt::AlignTop);
    for (int c = 0; c < columns; ++c) m_grid->setColumnStretch(c, 1);
}

ClickableFrame::ClickableFrame(std::function<void()> onClick, QWidget* parent)
    : QFrame(parent), m_onClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onClick) {
        // The owner may rebuild the screen and delete this frame in the callback.
        QTimer::singleShot(0, this, [cb = m_onClick] { cb(); });
    }
    QFrame::mouseReleaseEvent(event);
}

ActionSnackBar::ActionSnackBar(QWidget* parent)
    : QFrame(parent),
      m_text(new QLabel(this)),
      m_action(new QPushButton(this)),
      m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("actionSnackBar"));
    setStyleSheet(
        QStringLiteral("#actionSnackBar { background: #171E26; border-radius: 6px; }"
                       "#actionSnackBar QLabel { color: #FFFFFF; }"
                       "#actionSnackBar QPushButton { color: #8FB3FF; background: "
                       "transparent; border: none; font-weight: 700; }"));
    m_text->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 8, 10);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    m_timer->setSingleShot(true);
    m_timer->setInterval(4000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_action, &QPushButton::clicked, this, [this] {
        hide();
        if (auto cb = m_callback) cb();
    });
    parent->installEventFilter(this);
    hide();
}

void ActionSnackBar::showMessage(const QString& text, const QString& actionText,
                                 std::function<void()> action) {
    m_text->setText(text);
    m_action->setText(actionText);
    m_action->setVisible(!actionText.isEmpty());
    m_callback = std::move(action);
    place();
    show();
    raise();
    m_timer->start();
}

QString ActionSnackBar::text() const {
    return m_text->text();
}

bool ActionSnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
}

void ActionSnackBar::place() {
    QWidget* p = parentWidget();
    const int w = std::min(560, std::max(200, p->width() - 32));
    const int h = std::max(sizeHint().height(), heightForWidth(w));
    setGeometry((p->width() - w) / 2, std::max(0, p->height() - h - 16), w, h);
}

}  // namespace korvina::knowledge
