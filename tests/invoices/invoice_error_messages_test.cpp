#include "app/invoices/invoice_error_messages.h"

#include "app/base/json.h"
#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvina::invoices {
namespace {

using core::backend::BackendError;
using core::backend::ErrorKind;
using core::backend::Service;

const QString kOffline = QStringLiteral(
    "Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu z "
    "internetem, aby sprawdzić wynik operacji.");
const QString kGeneral =
    QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie.");

std::exception_ptr answered(const char* code, const char* message) {
    BackendError::Answer answer;
    answer.httpStatus = 400;
    answer.message = message;
    answer.code = code;
    return std::make_exception_ptr(BackendError::answered(Service::Rest, answer));
}

std::exception_ptr transport(ErrorKind kind) {
    return std::make_exception_ptr(
        BackendError::transport(kind, Service::Rest, QStringLiteral("POST /rest/v1/rpc/x")));
}

TEST(MapInvoiceErrorMessage, mapsEachKindOfFailure) {
    const struct {
        const char* what;
        std::exception_ptr failure;
        QString expected;
    } cases[] = {
        {"own refusal", std::make_exception_ptr(AppError("Sprawdź daty dokumentu.", "detail")),
         "Sprawdź daty dokumentu."},
        {"procedure refusal", answered("P0001", "Nie można zapisać wystawionego dokumentu."),
         "Nie można zapisać wystawionego dokumentu."},
        {"blank procedure refusal", answered("P0001", "  "), kGeneral},
        {"not the owner", answered("42501", "permission denied for function invoice_action"),
         "Tylko właściciel lakierni ma dostęp do faktur."},
        {"number taken", answered("23505", "duplicate key value"),
         "Dokument o tym numerze już istnieje. Odśwież listę."},
        {"other code", answered("22001", "value too long"), kGeneral},
        {"no code", answered("", "Internal Server Error"), kGeneral},
        {"refused", transport(ErrorKind::ConnectionRefused), kOffline},
        {"reset", transport(ErrorKind::ConnectionReset), kOffline},
        {"host lookup", transport(ErrorKind::HostLookup), kOffline},
        {"time-out", transport(ErrorKind::Timeout), kOffline},
        {"TLS", transport(ErrorKind::Tls), kOffline},
        {"other transport", transport(ErrorKind::Network), kOffline},
        {"unreadable answer",
         std::make_exception_ptr(BackendError::invalidAnswer(Service::Rest, 200, "not JSON")),
         kGeneral},
        {"no session", std::make_exception_ptr(BackendError::noSession(Service::Rest)), kGeneral},
        {"format failure", std::make_exception_ptr(base::JsonError("field \"id\" is missing")),
         kGeneral},
        {"anything else", std::make_exception_ptr(std::runtime_error("boom")), kGeneral},
        {"not an exception", std::make_exception_ptr(42), kGeneral},
        {"nothing", std::exception_ptr{}, kGeneral},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapInvoiceErrorMessage(c.failure), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace korvina::invoices
