#include "app/invoices/ksef_states.h"

#include <QDateTime>
#include <QHash>

namespace korvina::invoices {

QString ksefStateLabel(const QString& state) {
    if (state == QLatin1String("not_sent")) return QStringLiteral("Niewysłana");
    if (state == QLatin1String("registered") || state == QLatin1String("sending") ||
        state == QLatin1String("submitted") || state == QLatin1String("processing"))
        return QStringLiteral("Zarejestrowana — sprawdź wynik");
    if (state == QLatin1String("review"))
        return QStringLiteral("Wymaga sprawdzenia — ponowna wysyłka zablokowana");
    if (state == QLatin1String("accepted")) return QStringLiteral("Przyjęta w KSeF TEST");
    if (state == QLatin1String("rejected")) return QStringLiteral("Odrzucona przez KSeF TEST");
    return QStringLiteral("Status niepotwierdzony — odśwież wynik");
}

QString ksefStateShortLabel(const QString& state) {
    if (state == QLatin1String("not_sent")) return QStringLiteral("Niewysłana");
    if (state == QLatin1String("registered") || state == QLatin1String("sending") ||
        state == QLatin1String("submitted") || state == QLatin1String("processing"))
        return QStringLiteral("W trakcie");
    if (state == QLatin1String("accepted")) return QStringLiteral("Przyjęta");
    if (state == QLatin1String("rejected")) return QStringLiteral("Odrzucona");
    return QStringLiteral("Wymaga sprawdzenia");
}

QString ksefEventLabel(const QString& event) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("registered"), QStringLiteral("Zarejestrowano dokument do wysłania")},
        {QStringLiteral("sending"), QStringLiteral("Rozpoczęto wysyłkę")},
        {QStringLiteral("submitted"), QStringLiteral("KSeF potwierdził odebranie wysyłki")},
        {QStringLiteral("processing"), QStringLiteral("Przetwarzanie w KSeF")},
        {QStringLiteral("accepted"), QStringLiteral("Przyjęto i nadano numer KSeF")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucono dokument — sprawdź przyczynę")},
        {QStringLiteral("upo_ready"), QStringLiteral("Zachowano UPO")},
        {QStringLiteral("credential_rotated"), QStringLiteral("Wymieniono poświadczenia")},
        {QStringLiteral("document_amended"),
         QStringLiteral("Zachowano poprzednią wersję i poprawiono dane przed KSeF TEST")},
    };
    return labels.value(event, QStringLiteral("Wynik wymaga sprawdzenia"));
}

bool isKsefInProgress(const QString& state) {
    return state == QLatin1String("registered") || state == QLatin1String("sending") ||
           state == QLatin1String("submitted") || state == QLatin1String("processing") ||
           state == QLatin1String("review");
}

QString ksefStatusText(const json::object& status, const char* key) {
    const json::value* v = status.if_contains(key);
    return v && v->is_string() ? base::toQString(v->as_string()) : QString();
}

bool isAmendableBeforeKsefTest(const json::object& status) {
    const auto isTrue = [&](const char* key) {
        const json::value* v = status.if_contains(key);
        return v && v->is_bool() && v->as_bool();
    };
    if (isTrue("refreshError")) return false;
    if (const json::value* n = status.if_contains("ksefNumber"); n && !n->is_null()) return false;
    if (isTrue("upoAvailable")) return false;
    const QString state = ksefStatusText(status, "state");
    if (state == QLatin1String("not_sent")) return true;
    if (state != QLatin1String("rejected")) return false;
    const json::value* code = status.if_contains("code");
    if (!code || !code->is_number()) return false;
    const double c = code->to_number<double>();
    return c == 430 || c == 450;
}

QString ksefLocalTime(const QString& iso) {
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid()) return {};
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

InvoiceKsefBlock buildInvoiceKsefBlock(const InvoiceDocument& document,
                                       const std::optional<json::object>& status, bool loadFailed,
                                       bool registerIdle) {
    InvoiceKsefBlock block;
    if (document.state != QLatin1String("issued")) {
        block.lines.append({QStringLiteral("KSeF TEST · najpierw wystaw dokument")});
        return block;
    }
    if (document.kind == QLatin1String("proforma")) {
        block.lines.append({QStringLiteral("Proforma · poza KSeF")});
        return block;
    }
    if (loadFailed) {
        block.lines.append({QStringLiteral("KSeF TEST · status nieodświeżony")});
    } else if (!status) {
        block.lines.append({QStringLiteral("KSeF TEST · status niedostępny")});
    } else {
        block.lines.append({QStringLiteral("KSeF TEST · ") +
                            ksefStateShortLabel(ksefStatusText(*status, "state"))});
    }
    if (loadFailed && status) {
        block.lines.append({QStringLiteral("Ostatni zapis: ") +
                            ksefStateShortLabel(ksefStatusText(*status, "state"))});
    }
    if (status) {
        if (const json::value* n = status->if_contains("ksefNumber"); n && n->is_string())
            block.lines.append(
                {QStringLiteral("Numer TEST: ") + base::toQString(n->as_string()), true});
        if (const json::value* at = status->if_contains("updatedAt"); at && at->is_string()) {
            block.lines.append({QStringLiteral("Stan zapisany: ") +
                                ksefLocalTime(base::toQString(at->as_string()))});
        }
        const json::value* upo = status->if_contains("upoAvailable");
        block.offersUpo = upo && upo->is_bool() && upo->as_bool();
    }
    block.offersCheck = true;
    block.buttonsEnabled = registerIdle;
    return block;
}

}  // namespace korvina::invoices
