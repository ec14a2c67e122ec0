#pragma once

// The flows the stock screens start: each opens its dialogs with open(), awaits them, runs
// the operation and reports on the screen while it is still shown. A screen or dialog that
// goes meanwhile ends the flow quietly.

#include "app/core/company_lookup.h"
#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"
#include "app/core/records/workshop_supplier.h"
#include "app/stock/stock_widgets.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class FileDialogs;
class UrlLauncher;
}  // namespace korvina

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

// What the stock screens need of the platform.
struct StockServices {
    UrlLauncher* launcher = nullptr;
    FileDialogs* fileDialogs = nullptr;
    QString tempDir;
    core::CompanyLookup lookup;
};

using Screen = QPointer<QWidget>;

QCoro::Task<void> showPowderForm(Screen screen, core::AppState& state,
                                 std::optional<core::Powder> powder);
QCoro::Task<void> showStockMovementDialog(Screen screen, core::AppState& state, core::Powder powder,
                                          bool delivery);
// A failure to read the movements opens nothing and shows nothing.
QCoro::Task<void> showPowderHistoryDialog(Screen screen, core::AppState& state,
                                          core::Powder powder);
QCoro::Task<void> confirmPowderDeletion(Screen screen, core::AppState& state, core::Powder powder,
                                        Notifier notify);

QCoro::Task<void> showPaintSupplierEditor(Screen screen, core::AppState& state,
                                          std::optional<core::PaintSupplier> supplier,
                                          core::CompanyLookup lookup, Notifier notify);
QCoro::Task<void> showPaintSuppliersDialog(Screen screen, core::AppState& state,
                                           core::CompanyLookup lookup, Notifier notify);

QCoro::Task<void> orderPaintFromSupplierFlow(Screen screen, core::AppState& state,
                                             core::PaintSupplier supplier, bool byEmail,
                                             UrlLauncher* launcher, Notifier notify);
QCoro::Task<void> orderSinglePowderFlow(Screen screen, core::AppState& state, core::Powder powder,
                                        core::CompanyLookup lookup, Notifier notify);

QCoro::Task<void> importPaintInvoice(Screen screen, core::AppState& state, FileDialogs* dialogs,
                                     QString tempDir, Notifier notify);

QCoro::Task<void> showWorkshopSupplierEditor(Screen screen, core::AppState& state,
                                             std::optional<core::WorkshopSupplier> supplier,
                                             Notifier notify);
QCoro::Task<void> confirmWorkshopSupplierDeletion(Screen screen, core::AppState& state,
                                                  core::WorkshopSupplier supplier);

}  // namespace korvina::stock
