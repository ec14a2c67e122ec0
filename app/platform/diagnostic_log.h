#pragma once

#include <QString>

#include <exception>

namespace korvina {

// One line to the diagnostic log. Callers pass an English prefix ("Automatic backup error: ")
// and never a token, key, password or response body.
void logDiagnostic(const QString& line);

// Logs `prefix` followed by the text of the exception (the AppError detail when it has one).
void logDiagnosticError(const QString& prefix, const std::exception_ptr& error);

// Lets tests capture the log; returns the previous sink. An empty sink restores the default.
using DiagnosticSink = void (*)(const QString& line);
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

}  // namespace korvina
