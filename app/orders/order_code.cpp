#include "app/orders/order_code.h"

#include "app/platform/barcode_scanner.h"

namespace korvina::orders {

CodeDialogTexts codeDialogTexts(CodeDialogMode mode) {
    if (mode == CodeDialogMode::batch) {
        return {QStringLiteral("Skanuj etykietę partii"),
                QStringLiteral("Skieruj aparat na QR partii. Możesz też wpisać jej kod lub użyć "
                               "czytnika działającego jak klawiatura."),
                QStringLiteral("Kod partii lub QR"), QStringLiteral("Znajdź partię")};
    }
    return {QStringLiteral("Skanuj etykietę zlecenia"),
            QStringLiteral("Skieruj aparat na QR. Możesz też wpisać numer zlecenia albo użyć "
                           "czytnika kodów działającego jak klawiatura."),
            QStringLiteral("Numer zlecenia lub kod QR"), QStringLiteral("Otwórz zlecenie")};
}

std::optional<QString> ScannedCodeSubmit::submit(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty() || m_handled) return std::nullopt;
    m_handled = true;
    return code;
}

std::optional<QString> readCodeFromPicture(const QImage& picture) {
    auto text = decodeBarcodeImage(picture);
    if (text && text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace korvina::orders
