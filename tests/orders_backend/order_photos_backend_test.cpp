// Order photos against the local backend's storage and the order_photos table.
#include "tests/support/orders_backend_fixture.h"

#include "app/core/offline_queue.h"
#include "app/orders/order_photos.h"

namespace korvina::orders {
namespace {

// The length is passed because the bytes are not meant to be read as text: four escaped bytes and
// four letters make 8. The letter after a hex escape must not be a hex digit, or the compiler
// would read it as part of the escape.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0jpeg", 8);
const QByteArray kPng("\x89PNG\r\n\x1A\npng", 11);

class OrderPhotosBackend : public OrdersBackendTest {
protected:
    // Stores an order through the connected state, so the backend already has its row when a test
    // attaches photos to it.
    core::Order storedOrder() {
        const core::Powder top = addPowder(10.0, 60.0);
        return test::waitFor(createOrder(*state, newOrder(top))).order;
    }
};

TEST_F(OrderPhotosBackend, anUploadedPhotoBecomesTheCoverAndShowsInTheGallery) {
    const core::Order order = storedOrder();
    OrderPhotoCovers covers;
    EXPECT_EQ(test::waitFor(loadOrderCoverPhotoUrl(*state, covers, order.id)), std::nullopt);
    EXPECT_TRUE(covers.hasCoverUrl(order.id));  // none is cached: not asked again

    test::waitFor(
        uploadOrderPhoto(*state, covers, kJpeg, order, QString::fromLatin1(kPhotoReceived)));
    ASSERT_TRUE(covers.coverUrl(order.id));
    // The uploaded bytes are kept beside the URL, so the cover can be drawn without downloading it
    // again.
    EXPECT_EQ(covers.localCover(order.id), kJpeg);

    const QList<json::object> photos = test::waitFor(loadOrderPhotos(*state, order.id));
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos.front().at("photo_type").as_string(), "received");
    EXPECT_TRUE(base::toQString(photos.front().at("storage_path").as_string()).endsWith(".jpg"));
    EXPECT_FALSE(photos.front().at("url").as_string().empty());

    // Forgetting the cover forces the next load to ask the backend, which must now find the
    // uploaded photo.
    covers.drop(order.id);
    EXPECT_TRUE(test::waitFor(loadOrderCoverPhotoUrl(*state, covers, order.id)));
}

TEST_F(OrderPhotosBackend, aPhotoAddedOfflineIsUploadedByTheReplay) {
    const core::Order order = storedOrder();
    auto offline = offlineState();
    OrderPhotoCovers covers;
    test::waitFor(
        uploadOrderPhoto(*offline, covers, kPng, order, QString::fromLatin1(kPhotoCompleted)));
    EXPECT_EQ(covers.localCover(order.id), kPng);
    // No URL is recorded, not even an empty one. A recorded "none" would stop later lookups, and
    // the photo would stay unseen after its upload.
    EXPECT_FALSE(covers.hasCoverUrl(order.id));
    EXPECT_TRUE(test::waitFor(loadOrderPhotos(*state, order.id)).isEmpty());

    // Only the queue moves to the connected state. The order itself was stored there by
    // storedOrder().
    state->change(
        [&](core::AppData& d) { d.pendingOperations = offline->data().pendingOperations; });
    test::waitFor(core::replayPendingOperations(*state));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    const QList<json::object> photos = test::waitFor(loadOrderPhotos(*state, order.id));
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos.front().at("photo_type").as_string(), "completed");
    // The replayed upload asks for an hour of caching, as a direct one does.
    const QString stored = base::toQString(photos.front().at("storage_path").as_string());
    EXPECT_EQ(backend.sql(QStringLiteral("select metadata->>'cacheControl' from storage.objects "
                                         "where bucket_id = 'order-photos' and name = $1"),
                          {stored}),
              QStringLiteral("max-age=3600"));
}

}  // namespace
}  // namespace korvina::orders
