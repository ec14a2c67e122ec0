#include "app/base/xml_declarations.h"

namespace korvina::base {

bool hasXmlDeclarations(QStringView text) {
    return text.contains(u"<!DOCTYPE", Qt::CaseInsensitive) ||
           text.contains(u"<!ENTITY", Qt::CaseInsensitive);
}

}  // namespace korvina::base
