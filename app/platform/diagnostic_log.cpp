#include "app/platform/diagnostic_log.h"

#include "app/platform/app_error.h"

#include <QLoggingCategory>

namespace korvina {
namespace {
Q_LOGGING_CATEGORY(lcDiagnostic, "korvina.diagnostic")

DiagnosticSink g_sink = nullptr;
}  // namespace

void logDiagnostic(const QString& line) {
    if (g_sink) {
        g_sink(line);
        return;
    }
    qCWarning(lcDiagnostic).noquote() << line;
}

void logDiagnosticError(const QString& prefix, const std::exception_ptr& error) {
    QString text = QStringLiteral("unknown error");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const AppError& e) {
        text = e.detail().isEmpty()
                   ? e.userMessage()
                   : e.userMessage() + QStringLiteral(" (") + e.detail() + QLatin1Char(')');
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    logDiagnostic(prefix + text);
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    DiagnosticSink previous = g_sink;
    g_sink = sink;
    return previous;
}

}  // namespace korvina
