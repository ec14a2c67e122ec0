#pragma once

#include <QStringView>

namespace korvina::base {

// True when the text declares a document type or an entity ("<!DOCTYPE", "<!ENTITY", in any
// case). Outside XML is refused on this before it is parsed, so nothing is ever expanded.
[[nodiscard]] bool hasXmlDeclarations(QStringView text);

}  // namespace korvina::base
