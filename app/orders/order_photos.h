#pragma once

#include "app/base/json.h"
#include "app/core/records/order.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kOrderPhotosBucket = "order-photos";
inline constexpr auto kPhotoReceived = "received";    // "Przed malowaniem"
inline constexpr auto kPhotoCompleted = "completed";  // "Po malowaniu"
inline constexpr std::chrono::seconds kPhotoUrlLifetime{3600};

inline constexpr auto kPhotoSending = "Wysyłam zdjęcie…";
inline constexpr auto kPhotoSaved = "Zdjęcie zostało zapisane.";
inline constexpr auto kPhotoFailed = "Nie udało się dodać zdjęcia.";
inline constexpr auto kPhotoFormatRefused = "Wybierz zdjęcie w formacie JPG lub PNG.";

// The stored extension of a photo, decided by its content: "jpg" for JPEG, "png" for PNG;
// nothing for anything else, whatever the picked file's name said.
[[nodiscard]] std::optional<QString> photoExtensionFor(const QByteArray& bytes);

// "<company>/<order>/<photo>.<extension>".
[[nodiscard]] QString orderPhotoStoragePath(const QString& companyId, const QString& orderId,
                                            const QString& photoId, const QString& extension);

// The per-order cover caches of one run (never saved): the signed cover address (or none when
// the order has no photo), the loads in progress, and the bytes of a photo added here, shown
// until its upload has been replayed.
class OrderPhotoCovers {
public:
    // Whether an address (possibly none) is cached for the order.
    [[nodiscard]] bool hasCoverUrl(const QString& orderId) const;
    [[nodiscard]] std::optional<QString> coverUrl(const QString& orderId) const;
    // `at`: when the address was signed (or found to be none).
    void setCoverUrl(const QString& orderId, std::optional<QString> url, const QDateTime& at);
    // Forgets what was cached for the order long enough ago that a signed address may have run
    // out by now (or another device may have added a photo), so its card asks again.
    void dropExpired(const QString& orderId, const QDateTime& now);
    // The card asks for a cover only when none is cached and none is being loaded.
    [[nodiscard]] bool shouldLoadCover(const QString& orderId) const;

    [[nodiscard]] std::optional<QByteArray> localCover(const QString& orderId) const;
    // Keeps the first photo's bytes of an order.
    void keepLocalCover(const QString& orderId, const QByteArray& bytes);

    // A load starts: its ticket; finishing with a ticket that a drop made stale caches nothing.
    [[nodiscard]] int beginLoad(const QString& orderId);
    void finishLoad(const QString& orderId, int ticket, std::optional<std::optional<QString>> url,
                    const QDateTime& at);
    // Forgets the cached address and any load in progress of the order.
    void drop(const QString& orderId);
    // Forgets every order's cover; loads still running then cache nothing.
    void clear();

private:
    struct CachedCover {
        std::optional<QString> url;
        QDateTime at;
    };
    QHash<QString, CachedCover> m_urls;
    QHash<QString, int> m_loading;  // order id → ticket of the load in progress
    QHash<QString, QByteArray> m_localCovers;
    int m_nextTicket = 1;
};

// Uploads a photo of the order (kind "received" or "completed") or queues it ("upload_photo"):
// the object goes to order-photos, its row to order_photos. The bytes become the order's local
// cover when it has none yet; an upload that went out at once also becomes the cached cover
// address. Nothing without a company. AppError (kPhotoFormatRefused) for bytes that are
// neither JPEG nor PNG; a backend refusal is raised.
QCoro::Task<void> uploadOrderPhoto(core::AppState& state, OrderPhotoCovers& covers,
                                   QByteArray bytes, core::Order order, QString kind);

// The order's photo rows (id, storage_path, photo_type, created_at), newest first, each with a
// signed address under `url`. Empty without a session.
QCoro::Task<QList<json::object>> loadOrderPhotos(core::AppState& state, QString orderId);

// The signed address of the order's newest photo, cached; none when it has no photo or the
// load failed (then nothing is cached). Without a session none and nothing cached.
QCoro::Task<std::optional<QString>> loadOrderCoverPhotoUrl(core::AppState& state,
                                                           OrderPhotoCovers& covers,
                                                           QString orderId);

}  // namespace korvina::orders
