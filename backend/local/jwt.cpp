#include "jwt.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace korvina::localbackend {

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}
}  // namespace

QByteArray JwtSigner::sign(const QByteArray& claimsJson) const {
    const QByteArray input = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kBase64Url) +
                             '.' + claimsJson.toBase64(kBase64Url);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(input, m_secret, QCryptographicHash::Sha256);
    return input + '.' + mac.toBase64(kBase64Url);
}

bool looksLikeJwt(const QByteArray& token) {
    return token.count('.') == 2 && !token.contains(' ');
}

JwtSigner::Verified JwtSigner::verify(const QByteArray& token, long long nowSeconds) const {
    Verified out;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) {
        out.failure = Failure::Malformed;
        return out;
    }
    const auto header = QByteArray::fromBase64Encoding(parts[0], QByteArray::Base64UrlEncoding);
    const auto payload = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding);
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding);
    if (!header || !payload || !signature) {
        out.failure = Failure::Malformed;
        return out;
    }
    boost::system::error_code ec;
    const auto headerJson = boost::json::parse(header.decoded.toStdString(), ec);
    if (ec || !headerJson.is_object() || !headerJson.as_object().contains("alg") ||
        headerJson.as_object().at("alg") != "HS256") {
        out.failure = Failure::Malformed;
        return out;
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_secret,
                                                            QCryptographicHash::Sha256);
    if (!constantTimeEqual(mac, signature.decoded)) {
        out.failure = Failure::BadSignature;
        return out;
    }
    const auto claims = boost::json::parse(payload.decoded.toStdString(), ec);
    if (ec || !claims.is_object()) {
        out.failure = Failure::Malformed;
        return out;
    }
    const auto& object = claims.as_object();
    if (const auto* exp = object.if_contains("exp")) {
        const long long expiry = exp->is_int64()    ? exp->as_int64()
                                 : exp->is_uint64() ? static_cast<long long>(exp->as_uint64())
                                 : exp->is_double() ? static_cast<long long>(exp->as_double())
                                                    : 0;
        if (expiry <= nowSeconds) {
            out.failure = Failure::Expired;
            return out;
        }
    }
    out.claims = object;
    out.claimsJson = payload.decoded;
    return out;
}

}  // namespace korvina::localbackend
