#pragma once

#include "http.h"

#include <QString>
#include <QStringList>

#include <boost/json.hpp>

#include <optional>
#include <vector>

// What a REST request asks for, read from its query string, headers and body without the
// database: select lists, filters, order, window and preferences. Anything the service would
// refuse is thrown as a RestError.
namespace korvina::localbackend::rest {

// A refusal in the service's error shape; thrown out of the request's transaction.
struct RestError {
    int status;
    QByteArray code;
    QString message;
    QString details;
    QString hint;
};

[[noreturn]] void refuse(int status, QByteArray code, QString message, QString details = {},
                         QString hint = {});
// A query string the service cannot parse (400 PGRST100).
[[noreturn]] void parseError(const QString& message, const QString& details = {});
// A singular answer (Accept: application/vnd.pgrst.object+json) needs exactly one row.
[[noreturn]] void notSingular(long long rows);

bool isIdentifier(const QString& name);
// The name itself; anything but a plain name is refused before it reaches SQL.
const QString& checkedName(const QString& name);

// Splits at `sep` outside parentheses and double quotes.
QStringList splitTopLevel(const QString& text, QChar sep = QLatin1Char(','));
// "a b" → a b; "a\"b" → a"b; anything else as it is.
QString unquote(const QString& text);

// One item of select=: a column, `*` or an embedded table with its own items.
struct SelectItem {
    bool star = false;
    bool embed = false;
    QString name;   // column or embedded table
    QString alias;  // the key in the answer
    QString hint;   // foreign key name after '!'
    std::vector<SelectItem> children;
};

// An empty text selects every column.
std::vector<SelectItem> parseSelect(const QString& text);

// One condition of a filter or a logic tree, or a tree of them (and/or).
struct Filter {
    enum class Kind { Condition, And, Or };
    Kind kind = Kind::Condition;
    bool negate = false;
    QString column;
    QString op;          // eq, neq, gt, gte, lt, lte, like, ilike, in or is
    QStringList values;  // one value; the list of in; null, true, false or unknown for is
    std::vector<Filter> children;
};

// The query parameters that are no filters.
bool isReservedKey(const QString& key);
// The request's filters in the order of its query string; all of them must hold.
std::vector<Filter> parseFilters(const HttpRequest& request);

struct OrderTerm {
    QString column;
    QStringList modifiers;  // asc, desc, nullsfirst or nullslast, in the order given
};

std::vector<OrderTerm> parseOrder(const QString& order);

struct Window {
    long long offset = 0;
    std::optional<long long> limit;
};

// limit/offset, or a Range header ("0-9", "10-") when they are absent.
Window windowOf(const HttpRequest& request);

struct Preferences {
    bool representation = false;
    bool count = false;
    bool ignoreDuplicates = false;
    bool mergeDuplicates = false;
};

Preferences preferencesOf(const HttpRequest& request);
bool wantsSingle(const HttpRequest& request);

// The body as JSON; an empty or broken body is refused.
boost::json::value requestBody(const HttpRequest& request);
// The columns a write names: `columns=` when sent, else the keys of the rows in order.
QStringList writtenColumns(const HttpRequest& request, const boost::json::array& rows);

}  // namespace korvina::localbackend::rest
