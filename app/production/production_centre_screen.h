#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace korvina {
class FileDialogs;
class PdfPrinter;
}  // namespace korvina
namespace korvina::core {
class ProductionWorkspace;
}
namespace korvina::ui {
class SnackBar;
}

namespace korvina::production {

class ProductionCentre;

// What the batch actions reach the platform through; each may be missing.
struct WorkServices {
    PdfPrinter* printer = nullptr;
    // CodeScanScreen in batch mode: the submitted text, or none.
    std::function<QCoro::Task<std::optional<QString>>(QWidget*)> scanCode;
};

// "Centrum produkcji": draws the centre's state (header, notices, section selector, the
// chosen section, busy bar) and forwards taps to it. Redrawn whenever it changes.
class ProductionCentreScreen final : public QWidget {
    Q_OBJECT
public:
    ProductionCentreScreen(core::ProductionWorkspace& workspace, FileDialogs* files,
                           QWidget* parent = nullptr);

    [[nodiscard]] ProductionCentre& centre() const { return *m_centre; }
    void setWorkServices(WorkServices services) { m_services = std::move(services); }
    // buildProductionRecordEditor from this screen; null when the member may not edit.
    QDialog* openEditor(const QString& kind, std::optional<core::WorkspaceRecord> record,
                        json::object prefilled = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* buildClosed();
    QWidget* buildSections();
    QWidget* buildSelector(QWidget* parent);
    QWidget* buildSection(QWidget* parent);
    void confirmDiscard();
    void perform(const QString& action, const QString& recordId);
    void pickDay();
    void openBatchQr(const QString& batchId);
    void startExport();

    core::ProductionWorkspace& m_ws;
    FileDialogs* m_files;
    ProductionCentre* m_centre;
    QVBoxLayout* m_layout;
    QWidget* m_page = nullptr;
    ui::SnackBar* m_snack;
    bool m_rebuildQueued = false;
    bool m_builtWide = false;
    WorkServices m_services;
};

}  // namespace korvina::production
