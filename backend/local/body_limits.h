#pragma once

#include <QtGlobal>

// How much a request may carry; the server refuses more from the request's head, before it
// reads the body.
namespace korvina::localbackend {

// The largest object storage keeps, as a hosted project has it by default.
inline constexpr qint64 kMaxObjectBytes = 50 * 1024 * 1024;
// A storage upload carries one object and the form around it.
inline constexpr qint64 kMaxUploadBodyBytes = kMaxObjectBytes + 64 * 1024;
// REST, auth and function calls carry JSON.
inline constexpr qint64 kMaxRequestBodyBytes = 8 * 1024 * 1024;
// A request head longer than this is no request a client sends.
inline constexpr qsizetype kMaxHeadBytes = 64 * 1024;

}  // namespace korvina::localbackend
