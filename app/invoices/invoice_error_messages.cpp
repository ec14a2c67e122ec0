#include "app/invoices/invoice_error_messages.h"

#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"

namespace korvina::invoices {

namespace {

QString generalMessage() {
    return QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie.");
}

QString answeredMessage(const core::backend::BackendError& error) {
    const QString& code = error.code();
    if (code == QLatin1String("P0001")) {
        // The invoice procedures word their refusals in Polish; a blank one says nothing.
        return error.message().trimmed().isEmpty() ? generalMessage() : error.message();
    }
    if (code == QLatin1String("42501"))
        return QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur.");
    if (code == QLatin1String("23505"))
        return QStringLiteral("Dokument o tym numerze już istnieje. Odśwież listę.");
    return generalMessage();
}

}  // namespace

QString mapInvoiceErrorMessage(const std::exception_ptr& failure) {
    if (!failure) return generalMessage();
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& e) {
        return e.userMessage();
    } catch (const core::backend::BackendError& e) {
        if (core::backend::isConnectionError(e)) {
            return QStringLiteral(
                "Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu "
                "z internetem, aby sprawdzić wynik operacji.");
        }
        if (e.kind() == core::backend::ErrorKind::Answered) return answeredMessage(e);
        return generalMessage();
    } catch (...) {
        return generalMessage();
    }
}

}  // namespace korvina::invoices
