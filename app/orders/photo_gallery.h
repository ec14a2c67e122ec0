#pragma once

#include "app/base/json.h"
#include "app/core/records/order.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QNetworkAccessManager;
class QToolButton;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

class OrderPhotoCovers;

// The photo caches of the state (never saved), emptied with its reset to defaults.
[[nodiscard]] OrderPhotoCovers& orderPhotoCovers(core::AppState& state);

// "Po malowaniu" for a photo of kind completed, "Przed malowaniem" for any other.
[[nodiscard]] QString photoCaption(const QString& photoType);

// "Zdjęcia <number>": the order's photos as tiles with their captions, or a note without any.
class OrderPhotoGallery : public QDialog {
    Q_OBJECT
public:
    OrderPhotoGallery(const core::Order& order, const QList<json::object>& photos,
                      QWidget* parent = nullptr);

private:
    QNetworkAccessManager* m_network;
};

// "Rodzaj zdjęcia": "received", "completed", or nothing when dismissed.
QCoro::Task<std::optional<QString>> choosePhotoKind(QWidget* parent);

// The add-photo flow: kind, file, upload, with its messages.
QCoro::Task<void> addOrderPhoto(core::AppState& state, const PlatformRegistry& platform,
                                QWidget* anchor, core::Order order);
// The gallery flow: the photos with signed addresses, then the gallery.
QCoro::Task<void> showOrderGallery(core::AppState& state, QWidget* anchor, core::Order order);

// Shows the order's cover on the card's photo tile: the bytes of a photo added here, else the
// newest photo (its address asked once per order), else a camera sign.
void showOrderCover(core::AppState& state, const core::Order& order, QToolButton* tile);

}  // namespace korvina::orders
