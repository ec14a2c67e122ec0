#pragma once

#include <QByteArray>
#include <QList>

#include <boost/json.hpp>

#include <optional>

namespace korvina::localbackend {

// HS256 tokens signed with the server's secret.
class JwtSigner {
public:
    explicit JwtSigner(QByteArray secret) : m_secret(std::move(secret)) {}

    // The compact token for the given claims (a JSON object text, kept as given).
    [[nodiscard]] QByteArray sign(const QByteArray& claimsJson) const;

    enum class Failure { Malformed, BadSignature, Expired };
    struct Verified {
        std::optional<boost::json::object> claims;
        QByteArray claimsJson;
        std::optional<Failure> failure;
    };
    // Checks signature and `exp` (when present) against `nowSeconds`.
    [[nodiscard]] Verified verify(const QByteArray& token, long long nowSeconds) const;

private:
    QByteArray m_secret;
};

// True when the text has the three-part shape of a compact token.
bool looksLikeJwt(const QByteArray& token);

}  // namespace korvina::localbackend
