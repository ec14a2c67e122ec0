#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The official schemas the KSeF TEST stand-in checks documents against, read from the copies
// beside the server's sources, never from the network.
namespace korvina::localbackend::ksef {

enum class Schema { Fa3, Upo };

// None when the XML is valid against the schema; otherwise the first problem, as libxml2
// words it. A document type declaration is refused before anything is parsed.
std::optional<QString> schemaProblem(Schema schema, const QByteArray& xml);

}  // namespace korvina::localbackend::ksef
