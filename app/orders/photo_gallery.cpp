#include "app/orders/photo_gallery.h"

#include "app/core/app_state.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_photos.h"
#include "app/platform/app_error.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

constexpr int kTileMax = 260;
constexpr int kTileGap = 10;

QNetworkAccessManager& coverNetwork() {
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    return *network;
}

// The picture cropped to a square filling `side`.
QPixmap coverCropped(const QPixmap& picture, int side) {
    const QPixmap scaled =
        picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

// Loads the picture at `url` into `target` (a label or a tool button), or marks it broken.
void loadPicture(QNetworkAccessManager& network, const QString& url, QWidget* target, int side) {
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QPointer<QWidget> shown = target;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, shown, side] {
        reply->deleteLater();
        if (!shown) return;
        QPixmap picture;
        const bool ok =
            reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll());
        if (auto* label = qobject_cast<QLabel*>(shown.data())) {
            if (ok)
                label->setPixmap(coverCropped(picture, side));
            else
                label->setText(QStringLiteral("⊠"));
        } else if (auto* button = qobject_cast<QToolButton*>(shown.data())) {
            if (ok) {
                button->setIcon(QIcon(coverCropped(picture, side)));
                button->setIconSize(QSize(side, side));
                button->setText({});
            } else {
                button->setText(QStringLiteral("⊠"));
            }
        }
    });
}

}  // namespace

namespace {
// The covers live with the state they belong to, as its child.
class CoversHolder : public QObject {
public:
    explicit CoversHolder(core::AppState& state) : QObject(&state) {
        setObjectName(QStringLiteral("orderPhotoCovers"));
        connect(&state, &core::AppState::wasReset, this, [this] { covers.clear(); });
    }
    OrderPhotoCovers covers;
};
}  // namespace

OrderPhotoCovers& orderPhotoCovers(core::AppState& state) {
    auto* holder = state.findChild<CoversHolder*>(QStringLiteral("orderPhotoCovers"),
                                                  Qt::FindDirectChildrenOnly);
    if (!holder) holder = new CoversHolder(state);
    return holder->covers;
}

QString photoCaption(const QString& photoType) {
    return photoType == QLatin1String(kPhotoCompleted) ? QStringLiteral("Po malowaniu")
                                                       : QStringLiteral("Przed malowaniem");
}

OrderPhotoGallery::OrderPhotoGallery(const core::Order& order, const QList<json::object>& photos,
                                     QWidget* parent)
    : QDialog(parent), m_network(new QNetworkAccessManager(this)) {
    setObjectName(QStringLiteral("orderPhotoGallery"));
    setWindowTitle(QStringLiteral("Zdjęcia ") + order.number);
    setFixedWidth(700);
    auto* layout = new QVBoxLayout(this);
    if (photos.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("To zlecenie nie ma jeszcze zdjęć."), this));
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        auto* grid = new QWidget(scroll);
        auto* tiles = new QGridLayout(grid);
        tiles->setSpacing(kTileGap);
        const int columns = 700 / (kTileMax + kTileGap);
        const int side = (700 - 40 - (columns - 1) * kTileGap) / columns;
        for (int i = 0; i < photos.size(); ++i) {
            const json::object& p = photos[i];
            auto* tile = new QFrame(grid);
            tile->setObjectName(QStringLiteral("photoTile"));
            ui::setStyleRole(tile, "card");
            auto* v = new QVBoxLayout(tile);
            auto* picture = new QLabel(tile);
            picture->setFixedSize(side, side);
            picture->setAlignment(Qt::AlignCenter);
            v->addWidget(picture);
            const auto* type = p.if_contains("photo_type");
            const auto* url = p.if_contains("url");
            v->addWidget(new QLabel(
                photoCaption(type && type->is_string() ? base::toQString(type->as_string())
                                                       : QString()),
                tile));
            if (url && url->is_string())
                loadPicture(*m_network, base::toQString(url->as_string()), picture, side);
            tiles->addWidget(tile, i / columns, i % columns);
        }
        scroll->setWidget(grid);
        layout->addWidget(scroll);
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCoro::Task<std::optional<QString>> choosePhotoKind(QWidget* parent) {
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("photoKindDialog"));
    dialog->setWindowTitle(QStringLiteral("Rodzaj zdjęcia"));
    auto* layout = new QVBoxLayout(dialog);
    auto choice = std::make_shared<QString>();
    const auto option = [&](const char* name, const QString& title, const QString& line,
                            const char* kind) {
        auto* b = new QPushButton(title + QLatin1Char('\n') + line, dialog);
        b->setObjectName(QString::fromLatin1(name));
        QDialog* d = dialog;
        QObject::connect(b, &QPushButton::clicked, d, [d, choice, kind] {
            *choice = QString::fromLatin1(kind);
            d->accept();
        });
        layout->addWidget(b);
    };
    option("photoReceived", QStringLiteral("Przed malowaniem"),
           QStringLiteral("Stan elementów przy przyjęciu"), kPhotoReceived);
    option("photoCompleted", QStringLiteral("Po malowaniu"),
           QStringLiteral("Gotowe elementy lub kontrola jakości"), kPhotoCompleted);
    // A dialog taken along by its parent ends the wait as a cancel.
    QCoro::Task<int> shown = ui::showDialog(dialog);
    co_await std::move(shown);
    if (dialog) dialog->deleteLater();
    if (choice->isEmpty()) co_return std::nullopt;
    co_return *choice;
}

QCoro::Task<void> addOrderPhoto(core::AppState& state, const PlatformRegistry& platform,
                                QWidget* anchor, core::Order order) {
    QPointer<QWidget> window = anchor ? anchor->window() : nullptr;
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> kindTask = choosePhotoKind(window);
    const std::optional<QString> kind = co_await std::move(kindTask);
    if (!kind) co_return;
    try {
        QCoro::Task<std::optional<QString>> pick = platform.fileDialogs().pickFileToOpen(
            QStringLiteral("Wybierz zdjęcie"),
            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")});
        const std::optional<QString> path = co_await std::move(pick);
        if (!path || !window) co_return;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) throw AppError(QString::fromUtf8(kPhotoFailed));
        const QByteArray bytes = file.readAll();
        showOrderMessage(window, QString::fromUtf8(kPhotoSending));
        QCoro::Task<void> upload = uploadOrderPhoto(*s, orderPhotoCovers(*s), bytes, order, *kind);
        co_await std::move(upload);
        showOrderMessage(window, QString::fromUtf8(kPhotoSaved));
    } catch (const AppError& e) {
        showOrderMessage(window, e.userMessage() == QString::fromUtf8(kPhotoFormatRefused)
                                     ? e.userMessage()
                                     : QString::fromUtf8(kPhotoFailed));
    } catch (...) {
        showOrderMessage(window, QString::fromUtf8(kPhotoFailed));
    }
}

QCoro::Task<void> showOrderGallery(core::AppState& state, QWidget* anchor, core::Order order) {
    QPointer<QWidget> window = anchor ? anchor->window() : nullptr;
    QList<json::object> photos;
    try {
        QCoro::Task<QList<json::object>> load = loadOrderPhotos(state, order.id);
        photos = co_await std::move(load);
    } catch (...) {
        co_return;  // a failed load ends the gallery without a dialog
    }
    if (!window) co_return;
    auto* gallery = new OrderPhotoGallery(order, photos, window);
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->open();
}

namespace {

QCoro::Task<void> loadCover(core::AppState* state, QPointer<QToolButton> tile, QString orderId,
                            int side) {
    QCoro::Task<std::optional<QString>> load =
        loadOrderCoverPhotoUrl(*state, orderPhotoCovers(*state), orderId);
    const std::optional<QString> url = co_await std::move(load);
    if (!tile) co_return;
    if (url)
        loadPicture(coverNetwork(), *url, tile, side);
    else
        tile->setText(QStringLiteral("Zdjęcie"));
}

}  // namespace

void showOrderCover(core::AppState& state, const core::Order& order, QToolButton* tile) {
    const int side = tile->width();
    OrderPhotoCovers& covers = orderPhotoCovers(state);
    covers.dropExpired(order.id, state.clock().now());
    if (const std::optional<QByteArray> bytes = covers.localCover(order.id)) {
        QPixmap picture;
        if (picture.loadFromData(*bytes)) {
            tile->setIcon(QIcon(coverCropped(picture, side)));
            tile->setIconSize(QSize(side, side));
            tile->setText({});
            tile->setProperty("hasPhoto", true);
            return;
        }
    }
    if (covers.hasCoverUrl(order.id)) {
        const std::optional<QString> url = covers.coverUrl(order.id);
        tile->setProperty("hasPhoto", url.has_value());
        if (url)
            loadPicture(coverNetwork(), *url, tile, side);
        else
            tile->setText(QStringLiteral("Zdjęcie"));
        return;
    }
    tile->setText(QStringLiteral("…"));
    if (covers.shouldLoadCover(order.id))
        launchDetached(loadCover(&state, tile, order.id, side), QStringLiteral("Order cover: "));
}

}  // namespace korvina::orders
