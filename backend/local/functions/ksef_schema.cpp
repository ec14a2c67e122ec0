/*
 * Checks XML against one of two schemas and returns the first problem as text, or none when it is
 * valid. A check refuses DOCTYPE, fetches the schema, parses the text and validates the tree, with
 * one callback collecting the message on the way. The schemas are loaded on first use and shared
 * by later checks.
 */
#include "ksef_schema.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>

#include <memory>

namespace korvina::localbackend::ksef {

namespace {

const QString kSchemaDir = QStringLiteral(KORVINA_KSEF_SCHEMA_DIR);

// Keeps just the first message, since later ones often follow from it; `context` must point to a
// QString that starts empty.
void collectError(void* context, xmlErrorPtr error) {
    auto* first = static_cast<QString*>(context);
    if (first->isEmpty() && error && error->message) {
        *first = QString::fromUtf8(error->message).trimmed();
    }
}

struct SchemaDeleter {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};

xmlSchema* load(const QString& file) {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        xmlInitParser();
        xmlInitializeCatalog();
        xmlLoadCatalog(
            QDir(kSchemaDir).filePath(QStringLiteral("catalog.xml")).toUtf8().constData());
        // Imports are resolved through the catalog; anything else on the network is refused.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    }
    const QByteArray path = QDir(kSchemaDir).filePath(file).toUtf8();
    xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(path.constData());
    if (!parser) return nullptr;
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    return schema;
}

xmlSchema* schemaFor(Schema which) {
    // The first call loads both schemas, whichever is asked for. A failed load stays null for the
    // life of the process. The returned pointer is borrowed and must not be freed.
    static std::unique_ptr<xmlSchema, SchemaDeleter> fa3(
        load(QStringLiteral("schemat_FA(3)_v1-0E.xsd")));
    static std::unique_ptr<xmlSchema, SchemaDeleter> upo(load(QStringLiteral("upo-v4-3.xsd")));
    return which == Schema::Fa3 ? fa3.get() : upo.get();
}

}  // namespace

std::optional<QString> schemaProblem(Schema which, const QByteArray& xml) {
    // Uppercasing catches every spelling. The whole text is searched, so the word inside a comment
    // is refused too.
    if (xml.toUpper().contains("<!DOCTYPE")) {
        return QStringLiteral("Dokument nie może zawierać deklaracji DOCTYPE.");
    }
    xmlSchema* schema = schemaFor(which);
    if (!schema) return QStringLiteral("schema unavailable");
    QString first;
    xmlDoc* doc = nullptr;
    {
        xmlParserCtxt* ctxt = xmlNewParserCtxt();
        doc = xmlCtxtReadMemory(ctxt, xml.constData(), int(xml.size()), "document.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) {
            // The error belongs to the parser context, so it is copied before the context is
            // freed.
            collectError(&first, xmlCtxtGetLastError(ctxt));
        }
        xmlFreeParserCtxt(ctxt);
    }
    if (!doc) return first.isEmpty() ? QStringLiteral("Dokument nie jest poprawnym XML.") : first;
    xmlSchemaValidCtxt* valid = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(valid, &collectError, &first);
    const int result = xmlSchemaValidateDoc(valid, doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    // Positive results mean an invalid document and negative ones an internal error; both are
    // reported as a problem.
    if (result == 0) return std::nullopt;
    return first.isEmpty() ? QStringLiteral("Dokument niezgodny ze schematem.") : first;
}

}  // namespace korvina::localbackend::ksef
