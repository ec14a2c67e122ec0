#include "app/knowledge/doc_reading.h"

namespace korvina::knowledge::detail {

namespace {

[[noreturn]] void fail(std::string_view what, const char* problem) {
    throw base::JsonError(std::string(what) + " " + problem);
}

const json::value& present(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(json::string_view(key.data(), key.size()));
    if (!v || v->is_null()) fail(key, "is missing");
    return *v;
}

}  // namespace

const json::object& objectAt(const json::value& v, std::string_view what) {
    if (!v.is_object()) fail(what, "is not an object");
    return v.get_object();
}

QStringList readTextList(const json::value& v, std::string_view what) {
    if (!v.is_array()) fail(what, "is not a list");
    QStringList texts;
    for (const json::value& item : v.get_array()) {
        if (!item.is_string()) fail(what, "holds an element that is not text");
        texts.append(base::toQString(item.get_string()));
    }
    return texts;
}

QStringList requireTextList(const json::object& o, std::string_view key) {
    return readTextList(present(o, key), key);
}

QList<const json::object*> requireObjectList(const json::object& o, std::string_view key) {
    const json::value& v = present(o, key);
    if (!v.is_array()) fail(key, "is not a list");
    QList<const json::object*> objects;
    for (const json::value& item : v.get_array()) objects.append(&objectAt(item, key));
    return objects;
}

bool isWholeNumber(const json::value& v) {
    return v.is_int64() || v.is_uint64();
}

std::int64_t requireWholeNumber(const json::object& o, std::string_view key) {
    const json::value& v = present(o, key);
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v.get_uint64());
    fail(key, "is not a whole number");
}

}  // namespace korvina::knowledge::detail
