#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_code.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The code dialog: a field a keyboard-emulating reader types into (Enter submits), the submit
// button, and a picture of a label read through ZXing. Closes once, with the trimmed text.
class OrderCodeDialog : public QDialog {
    Q_OBJECT
public:
    OrderCodeDialog(const PlatformRegistry& platform, CodeDialogMode mode,
                    QWidget* parent = nullptr);

    // `submitScannedCode`: the first non-empty text closes the dialog with it.
    void submitScannedCode(const QString& text);
    // Reads the code of a picture file and submits it; without one, says so.
    void submitPicture(const QString& path);
    [[nodiscard]] const std::optional<QString>& code() const { return m_code; }
    [[nodiscard]] QString message() const;

private:
    const PlatformRegistry& m_platform;
    ScannedCodeSubmit m_submit;
    std::optional<QString> m_code;
    QLineEdit* m_field;
    QLabel* m_message;
};

// Opens the code dialog (see ui::showModal); the submitted text, or nothing.
[[nodiscard]] QCoro::Task<std::optional<QString>> openCodeDialog(QWidget* parent,
                                                                 const PlatformRegistry& platform,
                                                                 CodeDialogMode mode);

// `findOrderByScannedCode`: asks for a code and opens the one order it names with
// `showOrderDetail`; otherwise shows kOrderNotFoundByCode through `showMessage`. Nothing
// happens after a cancel, once the screen has closed, or without a company.
void findOrderByScannedCode(QWidget* screen, core::AppState& state,
                            const PlatformRegistry& platform,
                            const std::function<void(const core::Order&)>& showOrderDetail,
                            const std::function<void(const QString&)>& showMessage);

}  // namespace korvina::orders
