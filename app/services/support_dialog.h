#pragma once

#include "app/services/support_models.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace korvina::services {

// The request form "Pomoc i kontakt": draws its form and forwards to it; closes itself once
// the request went out.
class SupportRequestDialog : public QDialog {
    Q_OBJECT
public:
    // Takes `form` as its child.
    SupportRequestDialog(SupportRequestForm* form, QWidget* parent = nullptr);

    [[nodiscard]] SupportRequestForm& form() const { return *m_form; }
    [[nodiscard]] QPushButton* sendButton() const { return m_send; }
    [[nodiscard]] QPushButton* photoButton() const { return m_photo; }
    [[nodiscard]] QLineEdit* subjectField() const { return m_subject; }
    [[nodiscard]] QPlainTextEdit* messageField() const { return m_message; }
    [[nodiscard]] QLabel* errorLabel() const { return m_error; }

private:
    void redraw();
    void send();

    SupportRequestForm* m_form;
    QRadioButton* m_kinds[3]{};
    QLineEdit* m_subject;
    QPlainTextEdit* m_message;
    QPushButton* m_photo;
    QPushButton* m_removePhoto;
    QLabel* m_contact;
    QLabel* m_error;
    QPushButton* m_send;
};

// Shows the form prefilled and completes when it closes: true when the request was sent.
QCoro::Task<bool> showSupportRequestDialog(QWidget* parent, core::AppState& state,
                                           PhotoPicker pickPhoto, QString subject = {},
                                           QString message = {});

}  // namespace korvina::services
