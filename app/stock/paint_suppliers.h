#pragma once

// Paint suppliers and the powder ordered from them: storing and removing suppliers, recording
// each ordered line as a PowderPurchaseOrder ("sent"), and the order's text for an e-mail or
// an SMS copied to the clipboard.

#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"
#include "app/core/records/powder_purchase_order.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class UrlLauncher;
}

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

// Guarded tasks (core::runAppStateTask): nothing on success, else the Polish message.
QCoro::Task<std::optional<QString>> savePaintSupplier(core::AppState& state,
                                                      core::PaintSupplier supplier);
// Powders that name the supplier keep their supplierId.
QCoro::Task<std::optional<QString>> deletePaintSupplier(core::AppState& state,
                                                        core::PaintSupplier supplier);
// Records one ordered line; it goes to the front of powderPurchaseOrders.
QCoro::Task<std::optional<QString>> savePowderPurchaseOrder(core::AppState& state,
                                                            core::PowderPurchaseOrder order);

// A colour not in stock added to an order ("RAL 7016", kg above 0, the finish).
struct ExtraColour {
    QString ralColor;
    double quantityKg = 0.0;
    QString finish;
};

// What the order dialog edits: the chosen powders, one quantity text per powder ("25" at
// first), the colours not in stock and the notes.
struct PaintOrderDraft {
    QSet<QString> selectedPowderIds;
    QMap<QString, QString> quantityFields;
    QList<ExtraColour> extraColours;
    QString notes;
};
[[nodiscard]] PaintOrderDraft newPaintOrderDraft(const core::RecordList<core::Powder>& powders);

// "Zamówienie farby proszkowej – <company or lakiernia>".
[[nodiscard]] QString paintOrderSubject(const std::optional<QString>& companyName);
// The greeting, the lines, "Uwagi: " with the notes when there are any, and the signature,
// one per line.
[[nodiscard]] QString paintOrderMessage(const QStringList& lines, const QString& notes,
                                        const std::optional<QString>& companyName);
// The one-line SMS of a single powder.
[[nodiscard]] QString singlePowderOrderMessage(double quantityKg, const core::Powder& powder,
                                               const QString& notes,
                                               const std::optional<QString>& companyName);

// The ordered lines of a draft: message line and purchase order for each selected powder with
// a quantity above 0 (in the list's order), then each extra colour.
struct PaintOrderLine {
    QString text;
    core::PowderPurchaseOrder order;
};
struct PaintOrderPlan {
    QList<PaintOrderLine> lines;
    std::optional<QString> inputError;  // a quantity that is not a number; nothing is ordered
};
[[nodiscard]] PaintOrderPlan planPaintOrder(const core::AppState& state,
                                            const core::PaintSupplier& supplier,
                                            const PaintOrderDraft& draft);

struct PaintOrderOutcome {
    std::optional<QString> inputError;
    QString message;      // empty when no line was ordered
    int recorded = 0;     // orders the backend took or that were queued
    bool opened = false;  // the mail program took the e-mail
};
// The multi-line order from one supplier, after its dialog answered yes: records every line
// (a failed one stays in the message, its reason in lastError), then opens the e-mail (byEmail)
// or copies the text. Nothing is recorded, opened or copied without a line or with an input
// error.
QCoro::Task<PaintOrderOutcome> orderPaintFromSupplier(core::AppState& state,
                                                      core::PaintSupplier supplier,
                                                      PaintOrderDraft draft, bool byEmail,
                                                      UrlLauncher& launcher);

// The order of one powder from the supplier with `supplierId`, after its dialog answered yes:
// records it and copies its text. The text copied, none when nothing was ordered (quantity not
// above 0, no such supplier, a refused recording: its reason stays in lastError); an
// unreadable quantity is an input error in `inputError`.
struct SinglePowderOrderOutcome {
    std::optional<QString> inputError;
    std::optional<QString> copiedText;
};
QCoro::Task<SinglePowderOrderOutcome> orderSinglePowder(core::AppState& state, core::Powder powder,
                                                        QString supplierId, QString quantityText,
                                                        QString notes);

}  // namespace korvina::stock
