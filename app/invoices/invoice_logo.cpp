#include "app/invoices/invoice_logo.h"

#include "app/platform/app_error.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvina::invoices {

namespace {

const QString kTooLarge = QStringLiteral("Wybierz PNG lub JPG do 10 MB.");

int scaledSide(int side, double scale, int limit) {
    const double scaled = std::round(side * scale);  // halves away from zero for positive sides
    return std::clamp(static_cast<int>(scaled), 1, limit);
}

QByteArray encodePng(const QImage& image) {
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) return {};
    return png;
}

}  // namespace

QByteArray prepareInvoiceLogoPng(const QByteArray& source) {
    if (source.isEmpty() || source.size() > kLogoSourceMaxBytes) throw AppError(kTooLarge);
    QByteArray bytes = source;
    QSize size;
    QString unreadable;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader header(&buffer);
        size = header.size();  // from the header only: nothing is decoded yet
        unreadable = header.errorString();
    }
    // The decoder's own words; the action runner shows its mapped message for them.
    if (!size.isValid() || size.isEmpty()) throw std::runtime_error(unreadable.toStdString());
    if (static_cast<std::int64_t>(size.width()) * size.height() > kLogoSourceMaxPixels)
        throw AppError(QStringLiteral("Logo może mieć maksymalnie 16 milionów pikseli."));

    const int longer = std::max(size.width(), size.height());
    for (int side = kLogoMaxSide; side >= 64; side /= 2) {
        const double scale = longer > side ? static_cast<double>(side) / longer : 1.0;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setScaledSize(
            QSize(scaledSide(size.width(), scale, side), scaledSide(size.height(), scale, side)));
        const QImage image = reader.read();  // the first frame, at the target size
        if (image.isNull()) throw std::runtime_error(reader.errorString().toStdString());
        QByteArray png = encodePng(image);
        if (!png.isEmpty() && png.size() <= kLogoPngMaxBytes) return png;
    }
    throw AppError(QStringLiteral("Nie udało się przygotować logo. Wybierz prostszy obraz."));
}

QCoro::Task<void> chooseInvoiceLogo(InvoiceLogoScreen screen) {
    QCoro::Task<std::optional<PickedLogoFile>> picking = screen.pickFile(
        QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    const std::optional<PickedLogoFile> file = co_await std::move(picking);
    if (!file) co_return;
    if (file->size > kLogoSourceMaxBytes) throw AppError(kTooLarge);
    const QByteArray png =
        prepareInvoiceLogoPng(file->readBytes ? file->readBytes() : QByteArray());
    QCoro::Task<void> updating = screen.updateSettings(
        json::object{{"invoiceLogo", base::toJsonString(QString::fromLatin1(png.toBase64()))}});
    co_await std::move(updating);
    screen.showSnack(QStringLiteral(
        "Zapisano logo lakierni. Pojawi się na nowych dokumentach; wystawione zachowają swój "
        "wygląd."));
}

}  // namespace korvina::invoices
