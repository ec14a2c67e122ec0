#pragma once

// Small drawing pieces the knowledge screens share.

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;
class QTimer;

namespace korvina::knowledge {

namespace glyph {
inline const QString device = QStringLiteral("⚙");
inline const QString book = QStringLiteral("▤");
inline const QString search = QStringLiteral("⌕");
inline const QString noResults = QStringLiteral("⊘");
inline const QString checklist = QStringLiteral("☑");
inline const QString shield = QStringLiteral("⛨");
inline const QString phone = QStringLiteral("☎");
inline const QString openNew = QStringLiteral("↗");
inline const QString back = QStringLiteral("←");
inline const QString forward = QStringLiteral("→");
inline const QString info = QStringLiteral("ⓘ");
inline const QString pending = QStringLiteral("⧗");
inline const QString lightning = QStringLiteral("⚡");
inline const QString zoom = QStringLiteral("⊕");
inline const QString timer = QStringLiteral("◷");
inline const QString pdf = QStringLiteral("▣");
}  // namespace glyph

// A word-wrapped label; `role` is a theme role ("heading", "secondary", ...) or null.
QLabel* wrappedLabel(const QString& text, QWidget* parent, const char* role = nullptr);
QLabel* boldLabel(const QString& text, QWidget* parent, int pointSizeDelta = 0);

// An icon glyph drawn large and centred.
QLabel* bigIcon(const QString& glyph, int pixelSize, QWidget* parent);

// A centred busy indicator above `text`.
QWidget* loadingPanel(const QString& text, QWidget* parent);

// A vertical scroll area around `content`, at most `maxWidth` wide and centred, `margin`
// around it.
QScrollArea* centredScrollArea(QWidget* content, int maxWidth, int margin);

// The label, then the search field with its icon and, while it holds text, the clear button
// ("Wyczyść wyszukiwanie"). `typed` gets every edit; the screens redraw on each, so
// `refocus` asks the next field built to take the focus back with the cursor at the end.
struct SearchFieldSpec {
    QString label;
    QString objectName;
    QString placeholder;
    QString text;
    std::function<void(const QString&)> typed;
    std::function<void()> cleared;
};
QLineEdit* addSearchField(QVBoxLayout* layout, QWidget* parent, const SearchFieldSpec& spec,
                          bool& refocus);

// A white box with a thin border: an icon and a bold title in a row, then the body.
class NoticeCard : public QFrame {
    Q_OBJECT
public:
    NoticeCard(const QString& icon, const QString& title, const QString& body,
               QWidget* parent = nullptr);
};

// The centred dead end: a book icon, the title, the text and one filled button.
QWidget* messagePanel(const QString& title, const QString& text, const QString& buttonText,
                      std::function<void()> onButton, QWidget* parent);

// A picture asset fitted into its box on white; the device icon when it cannot be drawn.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QString& assetPath, int height, QWidget* parent = nullptr);
    [[nodiscard]] bool showsPicture() const { return m_valid; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    bool m_valid = false;
};

// Lays its items in columns that follow the width: `columnsFor(width)` decides how many.
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    ResponsiveGrid(std::function<int(int width)> columnsFor, int gap, QWidget* parent = nullptr);
    void addItem(QWidget* item);
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    std::function<int(int)> m_columnsFor;
    QGridLayout* m_grid;
    QList<QWidget*> m_items;
    int m_columns = 0;
};

// A frame that reports a click anywhere on it.
class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(std::function<void()> onClick, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onClick;
};

// A note at the bottom of its parent for 4 seconds, with an optional action button.
class ActionSnackBar : public QFrame {
    Q_OBJECT
public:
    explicit ActionSnackBar(QWidget* parent);
    void showMessage(const QString& text, const QString& actionText = {},
                     std::function<void()> action = {});
    [[nodiscard]] QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* m_text;
    QPushButton* m_action;
    QTimer* m_timer;
    std::function<void()> m_callback;
};

}  // namespace korvina::knowledge
