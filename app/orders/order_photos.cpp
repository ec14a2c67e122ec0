#include "app/orders/order_photos.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/orders/order_backend.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"

namespace korvina::orders {

using json::object;

namespace {

QString contentTypeFor(const QString& extension) {
    return extension == QLatin1String("png") ? QStringLiteral("image/png")
                                             : QStringLiteral("image/jpeg");
}

QCoro::Task<void> sendPhoto(core::AppState* state, QByteArray bytes, QString contentType,
                            object row) {
    core::backend::BackendClient* client = detail::backendClient(*state);
    core::backend::UploadOptions options;
    options.contentType = contentType;
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    const QString path = base::toQString(row.at("storage_path").as_string());
    QCoro::Task<QString> upload =
        client->storage().upload(kOrderPhotosBucket, path, std::move(bytes), options);
    co_await std::move(upload);
    core::backend::Query query = core::backend::Query::from("order_photos");
    query.insert(row);
    QCoro::Task<core::backend::RestResult> insert = client->execute(query);
    co_await std::move(insert);
}

bool hasSession(const core::AppState& state) {
    return state.isSignedIn() && state.backendClient();
}

QCoro::Task<QString> signedUrl(core::backend::BackendClient* client, QString path) {
    QCoro::Task<QString> sign =
        client->storage().createSignedUrl(kOrderPhotosBucket, path, kPhotoUrlLifetime);
    co_return co_await std::move(sign);
}

}  // namespace

std::optional<QString> photoExtensionFor(const QByteArray& bytes) {
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    static const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    if (bytes.startsWith(jpeg)) return QStringLiteral("jpg");
    if (bytes.startsWith(png)) return QStringLiteral("png");
    return std::nullopt;
}

QString orderPhotoStoragePath(const QString& companyId, const QString& orderId,
                              const QString& photoId, const QString& extension) {
    return companyId + u'/' + orderId + u'/' + photoId + u'.' + extension;
}

bool OrderPhotoCovers::hasCoverUrl(const QString& orderId) const {
    return m_urls.contains(orderId);
}

std::optional<QString> OrderPhotoCovers::coverUrl(const QString& orderId) const {
    return m_urls.value(orderId).url;
}

void OrderPhotoCovers::setCoverUrl(const QString& orderId, std::optional<QString> url,
                                   const QDateTime& at) {
    m_urls.insert(orderId, {std::move(url), at});
}

void OrderPhotoCovers::dropExpired(const QString& orderId, const QDateTime& now) {
    // Ahead of the address's own end, so a tile never loads one about to run out.
    constexpr qint64 kFreshSeconds = kPhotoUrlLifetime.count() - 300;
    const auto it = m_urls.constFind(orderId);
    if (it != m_urls.cend() && it->at.secsTo(now) >= kFreshSeconds) m_urls.erase(it);
}

bool OrderPhotoCovers::shouldLoadCover(const QString& orderId) const {
    return !m_urls.contains(orderId) && !m_loading.contains(orderId);
}

std::optional<QByteArray> OrderPhotoCovers::localCover(const QString& orderId) const {
    const auto it = m_localCovers.constFind(orderId);
    if (it == m_localCovers.cend()) return std::nullopt;
    return *it;
}

void OrderPhotoCovers::keepLocalCover(const QString& orderId, const QByteArray& bytes) {
    if (!m_localCovers.contains(orderId)) m_localCovers.insert(orderId, bytes);
}

int OrderPhotoCovers::beginLoad(const QString& orderId) {
    const int ticket = m_nextTicket++;
    m_loading.insert(orderId, ticket);
    return ticket;
}

void OrderPhotoCovers::finishLoad(const QString& orderId, int ticket,
                                  std::optional<std::optional<QString>> url, const QDateTime& at) {
    const auto it = m_loading.constFind(orderId);
    if (it == m_loading.cend() || *it != ticket) return;
    m_loading.remove(orderId);
    if (url) m_urls.insert(orderId, {*url, at});
}

void OrderPhotoCovers::drop(const QString& orderId) {
    m_urls.remove(orderId);
    m_loading.remove(orderId);
}

void OrderPhotoCovers::clear() {
    // The ticket counter goes on, so a load that was running cannot match a new one.
    m_urls.clear();
    m_loading.clear();
    m_localCovers.clear();
}

QCoro::Task<void> uploadOrderPhoto(core::AppState& state, OrderPhotoCovers& covers,
                                   QByteArray bytes, core::Order order, QString kind) {
    const auto& companyId = state.company().companyId;
    if (!companyId || companyId->isEmpty()) co_return;
    // The stored name comes from what the file is, never from what it was called.
    const auto extension = photoExtensionFor(bytes);
    if (!extension) throw AppError(QString::fromUtf8(kPhotoFormatRefused));

    const QString photoId = base::generateUuidV4();
    const QString path = orderPhotoStoragePath(*companyId, order.id, photoId, *extension);
    base::JsonWriter rowWriter;
    rowWriter.put("id", photoId)
        .put("company_id", *companyId)
        .put("order_id", order.id)
        .put("storage_path", path)
        .put("photo_type", kind);
    object row = rowWriter.take();
    object payload = row;
    payload["bytes"] = base::toJsonString(QString::fromLatin1(bytes.toBase64()));

    core::AppState* s = &state;
    const QString contentType = contentTypeFor(*extension);
    auto action = [s, bytes, contentType, row]() { return sendPhoto(s, bytes, contentType, row); };
    QCoro::Task<bool> gate = detail::sendOrQueue(state, QStringLiteral("upload_photo"),
                                                 std::move(payload), std::move(action));
    const bool sent = co_await std::move(gate);

    covers.keepLocalCover(order.id, bytes);
    covers.drop(order.id);
    if (sent) {
        // The photo is stored; a missing address only means the card loads it later.
        std::optional<QString> url;
        try {
            QCoro::Task<QString> sign = signedUrl(detail::backendClient(state), path);
            url = co_await std::move(sign);
        } catch (...) {
            logDiagnosticError(QStringLiteral("Order photo address failed: "),
                               std::current_exception());
        }
        if (url) covers.setCoverUrl(order.id, url, state.clock().now());
    }
    state.notify();
}

QCoro::Task<QList<object>> loadOrderPhotos(core::AppState& state, QString orderId) {
    if (!hasSession(state)) co_return QList<object>{};
    core::backend::BackendClient* client = state.backendClient();
    core::backend::Query query = core::backend::Query::from("order_photos");
    query.select("id, storage_path, photo_type, created_at")
        .eq("order_id", orderId)
        .order("created_at", core::backend::Direction::Descending);
    QCoro::Task<json::value> read = client->fetch(query);
    const json::value rows = co_await std::move(read);
    QList<object> photos;
    if (!rows.is_array()) co_return photos;
    for (const auto& value : rows.as_array()) {
        if (!value.is_object()) continue;
        object photo = value.as_object();
        const auto* path = photo.if_contains("storage_path");
        if (!path || !path->is_string()) continue;
        QCoro::Task<QString> sign = signedUrl(client, base::toQString(path->as_string()));
        const QString url = co_await std::move(sign);
        photo["url"] = base::toJsonString(url);
        photos.append(std::move(photo));
    }
    co_return photos;
}

QCoro::Task<std::optional<QString>> loadOrderCoverPhotoUrl(core::AppState& state,
                                                           OrderPhotoCovers& covers,
                                                           QString orderId) {
    if (!hasSession(state)) co_return std::nullopt;
    const int ticket = covers.beginLoad(orderId);
    std::optional<std::optional<QString>> result;
    try {
        core::backend::BackendClient* client = state.backendClient();
        core::backend::Query query = core::backend::Query::from("order_photos");
        query.select("storage_path")
            .eq("order_id", orderId)
            .order("created_at", core::backend::Direction::Descending)
            .limit(1)
            .maybeSingle();
        QCoro::Task<json::value> read = client->fetch(query);
        const json::value row = co_await std::move(read);
        const auto* path = row.is_object() ? row.as_object().if_contains("storage_path") : nullptr;
        if (!path || !path->is_string()) {
            result.emplace(std::nullopt);
        } else {
            QCoro::Task<QString> sign = signedUrl(client, base::toQString(path->as_string()));
            result.emplace(co_await std::move(sign));
        }
    } catch (...) {
        // A cover is decoration: a failed load shows none and is tried again later.
        result.reset();
    }
    covers.finishLoad(orderId, ticket, result, state.clock().now());
    co_return result ? *result : std::nullopt;
}

}  // namespace korvina::orders
