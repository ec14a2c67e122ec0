#pragma once

#include "app/invoices/invoice_document.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace korvina::invoices {

struct NewServiceForm;
struct ServiceCatalogTool;

inline constexpr int kNewServiceDialogWidth = 430;
inline constexpr int kServiceCatalogListWidth = 560;
inline constexpr int kServiceCatalogListHeight = 370;

// "Nowa usługa": accepts only with a service that serviceFromForm takes; otherwise shows its
// message and stays open.
class NewServiceDialog : public QDialog {
    Q_OBJECT
public:
    NewServiceDialog(NewServiceForm& form, QWidget* parent);
    [[nodiscard]] const std::optional<InvoiceLine>& service() const { return m_service; }

private:
    void add();

    NewServiceForm& m_form;
    QLineEdit* m_name;
    QLineEdit* m_unit;
    QLineEdit* m_price;
    QComboBox* m_vat;
    QCheckBox* m_gross;
    QLabel* m_error;
    std::optional<InvoiceLine> m_service;
};

// Opens "Nowa usługa" with fresh fields over `parent`; none when cancelled.
[[nodiscard]] QCoro::Task<std::optional<InvoiceLine>> askForNewService(QWidget* parent);

// "Katalog usług i cen": the working list with a delete button per row and "Dodaj usługę";
// saving is the caller's (saveServiceCatalog), started by saveRequested.
class ServiceCatalogDialog : public QDialog {
    Q_OBJECT
public:
    ServiceCatalogDialog(std::shared_ptr<ServiceCatalogTool> tool, QWidget* parent);

    // Shows the working list and the busy flag.
    void refresh();
    void reject() override;

signals:
    void saveRequested();

private:
    std::shared_ptr<ServiceCatalogTool> m_tool;
    QVBoxLayout* m_rows;
    QPushButton* m_add;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

}  // namespace korvina::invoices
