#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace korvina::orders {

// The code dialog serves order labels and production batch labels.
enum class CodeDialogMode { order, batch };

struct CodeDialogTexts {
    QString title;
    QString hint;
    QString fieldLabel;
    QString button;
};
[[nodiscard]] CodeDialogTexts codeDialogTexts(CodeDialogMode mode);

inline constexpr auto kPickCodePicture = "Wybierz zdjęcie z kodem";
inline constexpr auto kNoCodeInPicture = "Na zdjęciu nie znaleziono kodu. Wpisz kod ręcznie.";
inline constexpr auto kOrderNotFoundByCode =
    "Nie znaleziono zlecenia w tej lakierni. Sprawdź kod lub zsynchronizuj dane i spróbuj "
    "ponownie.";

// The dialog's submit (`submitScannedCode`): the trimmed text of the first non-empty submit;
// nothing for an empty text and for every submit after the first, so a reader that sends
// Enter twice closes the dialog once.
class ScannedCodeSubmit {
public:
    [[nodiscard]] std::optional<QString> submit(const QString& text);
    [[nodiscard]] bool handled() const { return m_handled; }

private:
    bool m_handled = false;
};

// The text of the code in a picture (ZXing), or nothing when it holds none.
[[nodiscard]] std::optional<QString> readCodeFromPicture(const QImage& picture);

}  // namespace korvina::orders
