#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina {
class FileDialogs;
}
namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

class RecordEditor;

// The dialog of the record editor: draws the editor's inputs and forwards the user's actions.
// Opened with open(); deletes itself when closed.
class RecordEditorDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 620;

    RecordEditorDialog(core::ProductionWorkspace& workspace, const QString& kind,
                       std::optional<core::WorkspaceRecord> record, json::object prefilled,
                       FileDialogs* files, QWidget* parent);

    [[nodiscard]] RecordEditor& editor() const { return *m_editor; }

signals:
    // Stored; the screen shows `snack`.
    void recordSaved(const QString& snack);

private:
    void update();
    void pickDateTime(const QString& key);

    RecordEditor* m_editor;
    QHash<QString, QLineEdit*> m_dateFields;
    QLabel* m_message;
    QPushButton* m_photo = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// buildProductionRecordEditor: opens the editor when the member may edit the workspace;
// otherwise does nothing and returns null.
RecordEditorDialog* openProductionRecordEditor(core::ProductionWorkspace& workspace,
                                               const QString& kind,
                                               std::optional<core::WorkspaceRecord> record,
                                               json::object prefilled, FileDialogs* files,
                                               QWidget* parent);

}  // namespace korvina::production
