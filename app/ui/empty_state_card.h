#pragma once

#include <QFrame>

class QLabel;

namespace korvina::ui {

// A raised card with a grey icon above a centred message, for empty lists and sections.
class EmptyStateCard : public QFrame {
    Q_OBJECT
public:
    EmptyStateCard(const QString& iconGlyph, const QString& message, QWidget* parent = nullptr);
    [[nodiscard]] QString message() const;
    void setMessage(const QString& message);

private:
    QLabel* m_message;
};

}  // namespace korvina::ui
