#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace korvina::shell {

// "Szablon wiadomości SMS": the template with its placeholders. Accepted with "Zapisz
// szablon"; text() is what was typed.
class SmsTemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit SmsTemplateDialog(const QString& currentTemplate, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QPlainTextEdit* editor() const { return m_text; }

private:
    QPlainTextEdit* m_text;
};

}  // namespace korvina::shell
