#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_label_export.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::orders {

// "Etykieta zlecenia": the order number, its QR code, the printing advice, and the buttons
// "Zamknij", "Udostępnij PDF", "Drukuj" and "Etykieta PNG", all disabled while one runs.
class OrderLabelDialog : public QDialog {
    Q_OBJECT
public:
    OrderLabelDialog(const PlatformRegistry& platform, core::Order order, QString companyId,
                     QWidget* parent = nullptr);

    // The label screen's action (`exportOrderLabel`); a failure shows kOrderLabelFailed.
    void exportLabel(LabelExport mode);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString errorText() const;

private:
    void setBusy(bool busy);

    const PlatformRegistry& m_platform;
    core::Order m_order;
    QString m_companyId;
    bool m_busy = false;
    QProgressBar* m_progress;
    QLabel* m_error;
    QList<QPushButton*> m_buttons;
};

// Opens the label dialog of an order (window-modal, gone once closed).
void showOrderLabelDialog(QWidget* parent, const PlatformRegistry& platform,
                          const core::Order& order, const QString& companyId);

}  // namespace korvina::orders
