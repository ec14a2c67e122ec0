#include "app/assistant/order_draft.h"

#include "app/assistant/business_ai.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace korvina::assistant {

namespace {

[[noreturn]] void refuse() {
    throw AiServiceError(QStringLiteral("invalid_provider_output"));
}

const json::value* present(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v && !v->is_null() ? v : nullptr;
}

std::optional<QString> optionalText(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw std::invalid_argument("draft text field of the wrong type");
    return base::toQString(v->get_string());
}

}  // namespace

QString missingFieldLabel(const QString& key) {
    static const QHash<QString, QString> kLabels{
        {QStringLiteral("customer_name"), QStringLiteral("Nazwa klienta")},
        {QStringLiteral("item_name"), QStringLiteral("Nazwa elementu")},
        {QStringLiteral("quantity"), QStringLiteral("Liczba sztuk")},
        {QStringLiteral("area_m2"), QStringLiteral("Łączna powierzchnia w m²")},
        {QStringLiteral("ral_color"), QStringLiteral("Kolor RAL")},
        {QStringLiteral("due_date"), QStringLiteral("Termin realizacji")},
    };
    return kLabels.value(key, key);
}

core::AiOrderDraft validateAiOrderDraft(const json::object& o) {
    core::AiOrderDraft d;
    if (const json::value* v = present(o, "quantity")) {
        std::int64_t n = 0;
        if (v->is_int64()) {
            n = v->get_int64();
        } else if (v->is_uint64() && v->get_uint64() <= 1'000'000) {
            n = static_cast<std::int64_t>(v->get_uint64());
        } else {
            refuse();
        }
        if (n < 1 || n > 1'000'000) refuse();
        d.quantity = static_cast<int>(n);
    }
    if (const json::value* v = present(o, "area_m2")) {
        if (!v->is_number()) refuse();
        const double area = v->to_number<double>();
        if (!std::isfinite(area) || area <= 0 || area > 1'000'000) refuse();
        d.areaM2 = area;
    }
    if (const json::value* v = present(o, "due_date")) {
        static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        if (!v->is_string()) refuse();
        const QString text = base::toQString(v->get_string());
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!shape.match(text).hasMatch() || !day.isValid() ||
            day.toString(QStringLiteral("yyyy-MM-dd")) != text)
            refuse();
        d.dueDate = day;
    }
    if (const json::value* v = present(o, "ral_color")) {
        static const QRegularExpression shape(QStringLiteral("^RAL \\d{4}$"));
        if (!v->is_string()) refuse();
        const QString text = base::toQString(v->get_string());
        if (!shape.match(text).hasMatch()) refuse();
        d.ralColor = text;
    }
    d.customerName = optionalText(o, "customer_name");
    d.itemName = optionalText(o, "item_name");
    d.notes = optionalText(o, "notes").value_or(QString());
    if (const json::value* v = base::findValue(o, "missing")) {
        if (!v->is_array()) throw std::invalid_argument("draft missing list of the wrong type");
        for (const json::value& key : v->get_array()) {
            if (!key.is_string())
                throw std::invalid_argument("draft missing key of the wrong type");
            d.missing.append(missingFieldLabel(base::toQString(key.get_string())));
        }
    }
    return d;
}

QString defaultDecimalText(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QStringList draftLines(const core::AiOrderDraft& d) {
    const QString unknown = QStringLiteral("uzupełnij w formularzu");
    auto line = [&](const char* label, const std::optional<QString>& value) {
        return QString::fromUtf8(label) + QStringLiteral(": ") + value.value_or(unknown);
    };
    QStringList lines{
        line("Klient z wypowiedzi", d.customerName),
        line("Element", d.itemName),
        line("Sztuki", d.quantity ? std::optional(QString::number(*d.quantity)) : std::nullopt),
        line("Łącznie m²", d.areaM2 ? std::optional(defaultDecimalText(*d.areaM2)) : std::nullopt),
        line("Kolor", d.ralColor),
        line("Termin", d.dueDate ? std::optional(d.dueDate->toString(QStringLiteral("yyyy-MM-dd")))
                                 : std::nullopt),
    };
    if (!d.notes.isEmpty()) lines.append(QStringLiteral("Uwagi: ") + d.notes);
    if (!d.missing.isEmpty())
        lines.append(QStringLiteral("Do uzupełnienia: ") + d.missing.join(QStringLiteral(" • ")));
    return lines;
}

}  // namespace korvina::assistant
