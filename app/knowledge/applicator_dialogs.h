#pragma once

#include "app/knowledge/applicators.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace korvina::core {
class AppState;
}

namespace korvina::ui {
class SnackBar;
}

namespace korvina::knowledge {

// "Nowy aplikator" / "Edytuj aplikator". Closes itself once saved.
class ApplicatorEditorDialog : public QDialog {
    Q_OBJECT
public:
    ApplicatorEditorDialog(core::AppState& state, std::optional<core::Applicator> applicator,
                           QWidget* parent = nullptr);

    [[nodiscard]] ApplicatorEditorModel& model() { return *m_model; }
    [[nodiscard]] ApplicatorFormFields fields() const;
    void setFields(const ApplicatorFormFields& fields);
    void pressSave();
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    ApplicatorEditorModel* m_model;
    QLineEdit* m_name;
    QLineEdit* m_model_;
    QPlainTextEdit* m_notes;
    QLineEdit* m_serviceName;
    QLineEdit* m_servicePhone;
    ui::SnackBar* m_snack;
};

// "Wybierz aplikator": the catalogue as tiles, each with "Dodaj" or "Dodany".
class ApplicatorPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApplicatorPickerDialog(core::AppState& state, QWidget* parent = nullptr);
    [[nodiscard]] ApplicatorPickerModel& model() { return *m_model; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    ApplicatorPickerModel* m_model;
    ui::SnackBar* m_snack;
};

// Both open with open() and delete themselves once finished.
ApplicatorEditorDialog* showApplicatorEditor(QWidget* screen, core::AppState& state,
                                             std::optional<core::Applicator> applicator);
ApplicatorPickerDialog* showApplicatorPicker(QWidget* screen, core::AppState& state);

}  // namespace korvina::knowledge
