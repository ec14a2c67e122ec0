#include "app/orders/order_code.h"

#include "app/platform/barcode_scanner.h"

namespace korvina::orders {

CodeDialogTexts codeDialogTexts(CodeDialogMode mode) {
    if (mode == CodeDialogMode::batch) {
        return {QStringLiteral("Skanuj etykietę partii"),
                // No camera is reached from here: the hint names what the dialog offers.
                QStringLiteral("Wpisz kod partii, zeskanuj QR czytnikiem działającym jak "
                               "klawiatura albo wybierz zdjęcie etykiety."),
                QStringLiteral("Kod partii lub QR"), QStringLiteral("Znajdź partię")};
    }
    return {QStringLiteral("Skanuj etykietę zlecenia"),
            QStringLiteral("Wpisz numer zlecenia, zeskanuj QR czytnikiem kodów działającym jak "
                           "klawiatura albo wybierz zdjęcie etykiety."),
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
