#pragma once

#include "app/production/production_centre.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <optional>

namespace korvina::production {

// showBatchQrDialog: "Partia <code>", the QR code of the payload (220 px), the order and pieces,
// "Kod partii — wyszukaj w Centrum produkcji", "Drukuj / PDF" (printRequested, the dialog
// stays) and "Zamknij".
class BatchQrDialog final : public QDialog {
    Q_OBJECT
public:
    explicit BatchQrDialog(const BatchQrView& view, QWidget* parent = nullptr);

signals:
    void printRequested();
};

// showExportChoiceDialog: "Eksport produkcji" with "Zestawienie partii — CSV" and
// "Pełne dane — JSON"; accepted with the choice, rejected when dismissed.
class ExportChoiceDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ExportChoiceDialog(QWidget* parent = nullptr);
    [[nodiscard]] const QString& choice() const { return m_choice; }

private:
    QString m_choice;
};

// Opens the export choice over `parent`; the answer, or none when dismissed.
[[nodiscard]] QCoro::Task<std::optional<QString>> askExportChoice(QWidget* parent);

// showQualityPhotoDialog: the picture without a title, or "Nie udało się odczytać zdjęcia."
// when the bytes are no picture; "Zamknij".
class QualityPhotoDialog final : public QDialog {
    Q_OBJECT
public:
    explicit QualityPhotoDialog(const QByteArray& picture, QWidget* parent = nullptr);
};

}  // namespace korvina::production
