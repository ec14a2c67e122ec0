#pragma once

// The paint-supplier editor, the paint suppliers list and the workshop-supplier editor. They
// draw their models and forward the user's actions; stock_flows.h runs them.

#include "app/stock/paint_supplier_editor.h"
#include "app/stock/workshop_suppliers.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

// "Dodaj dostawcę" / "Edytuj dostawcę". "Zapisz" closes it (accepted) once the entries pass.
class PaintSupplierEditorDialog : public QDialog {
    Q_OBJECT
public:
    PaintSupplierEditorDialog(PaintSupplierEditor editor, QWidget* parent = nullptr);

    [[nodiscard]] PaintSupplierEditor& editor() { return m_editor; }
    // Takes the editor's entries into the fields and redraws its state.
    void pushFields();
    void pullFields();

signals:
    void lookupRequested();

private:
    void redrawState();

    PaintSupplierEditor m_editor;
    QLineEdit* m_nip;
    QPushButton* m_lookup;
    QLabel* m_info;
    QComboBox* m_logo;
    QLineEdit* m_name;
    QPlainTextEdit* m_address;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPlainTextEdit* m_notes;
    QPushButton* m_save;
};

// "Dostawcy farb": the suppliers of the state, redrawn whenever it changes.
class PaintSuppliersDialog : public QDialog {
    Q_OBJECT
public:
    PaintSuppliersDialog(core::AppState& state, bool canManage, QWidget* parent = nullptr);

signals:
    void editRequested(const core::PaintSupplier& supplier);
    void deleteRequested(const core::PaintSupplier& supplier);
    void addRequested();

private:
    void rebuild();

    core::AppState& m_state;
    bool m_canManage;
    QVBoxLayout* m_rows;
};

// "Nowy dostawca" / "Edytuj dostawcę" of the workshop suppliers.
class WorkshopSupplierEditorDialog : public QDialog {
    Q_OBJECT
public:
    WorkshopSupplierEditorDialog(std::optional<core::WorkshopSupplier> supplier,
                                 QWidget* parent = nullptr);

    [[nodiscard]] WorkshopSupplierForm form() const;
    [[nodiscard]] const std::optional<core::WorkshopSupplier>& edited() const { return m_edited; }

private:
    void confirm();

    std::optional<core::WorkshopSupplier> m_edited;
    QLineEdit* m_name;
    QLabel* m_nameError;
    QComboBox* m_category;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QLineEdit* m_website;
    QLineEdit* m_taxId;
    QLineEdit* m_address;
    QPlainTextEdit* m_notes;
    QCheckBox* m_preferred;
};

}  // namespace korvina::stock
