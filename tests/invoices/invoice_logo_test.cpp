// The logo PNG: the header's pixel limit before any decoding, the sizes it is decoded at and the
// shrinking until the PNG is small enough.
#include "app/invoices/invoice_logo.h"

#include "app/platform/app_error.h"
#include "tests/support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage plain(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(120);
    return image;
}

quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(body), crc.data());
    return out + body + crc;
}

// A PNG that only declares its size: no decoder could hold its pixels.
QByteArray headerOnlyPng(quint32 width, quint32 height) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth; colour type 0 (grey), no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray(16, '\x01'));
}

QSize sizeOf(const QByteArray& png) {
    return QImage::fromData(png, "PNG").size();
}

TEST(InvoiceLogo, isDecodedAtMost512PixelsWideAndNeverEnlarged) {
    const struct {
        QSize source;
        QSize stored;
    } cases[] = {
        {QSize(4000, 3000), QSize(512, 384)},
        {QSize(300, 100), QSize(300, 100)},
        {QSize(100, 900), QSize(57, 512)},
        {QSize(4000, 4000), QSize(512, 512)},  // exactly 16 million pixels
    };
    for (const auto& c : cases) {
        const QByteArray png =
            prepareInvoiceLogoPng(pngOf(plain(c.source.width(), c.source.height())));
        EXPECT_LE(png.size(), kLogoPngMaxBytes);
        EXPECT_EQ(sizeOf(png), c.stored) << c.source.width() << "x" << c.source.height();
    }
}

TEST(InvoiceLogo, aNoisyImageShrinksUntilItsPngFits) {
    QImage noisy(512, 512, QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y) {
        uchar* line = noisy.scanLine(y);
        for (int x = 0; x < noisy.width(); ++x) line[x] = random.bounded(2) ? 255 : 0;
    }
    ASSERT_GT(pngOf(noisy).size(), kLogoPngMaxBytes);
    const QByteArray png = prepareInvoiceLogoPng(pngOf(noisy));
    EXPECT_LE(png.size(), kLogoPngMaxBytes);
    EXPECT_EQ(sizeOf(png), QSize(256, 256));
}

TEST(InvoiceLogo, refusesTooManyPixelsFromTheHeaderAndBadFiles) {
    const auto messageOf = [](const QByteArray& bytes) {
        try {
            (void)prepareInvoiceLogoPng(bytes);
        } catch (const AppError& e) {
            return e.userMessage();
        } catch (const std::exception&) {
            return QStringLiteral("decoder");
        }
        return QString();
    };
    ASSERT_TRUE(QImage::fromData(headerOnlyPng(300, 100)).isNull());  // really no pixels
    EXPECT_EQ(messageOf(headerOnlyPng(4001, 4000)),
              QStringLiteral("Logo może mieć maksymalnie 16 milionów pikseli."));
    EXPECT_EQ(messageOf(headerOnlyPng(100000, 100000)),
              QStringLiteral("Logo może mieć maksymalnie 16 milionów pikseli."));
    EXPECT_EQ(messageOf(QByteArray()), QStringLiteral("Wybierz PNG lub JPG do 10 MB."));
    EXPECT_EQ(messageOf(QByteArray(kLogoSourceMaxBytes + 1, 'x')),
              QStringLiteral("Wybierz PNG lub JPG do 10 MB."));
    EXPECT_EQ(messageOf(QByteArray("not an image at all")), QStringLiteral("decoder"));
}

TEST(InvoiceLogo, theToolStoresBase64OrNothing) {
    QList<json::object> updates;
    QStringList snacks;
    std::optional<PickedLogoFile> picked;
    QStringList offered;
    InvoiceLogoScreen screen;
    screen.pickFile = [&](QStringList extensions) -> QCoro::Task<std::optional<PickedLogoFile>> {
        offered = extensions;
        std::optional<PickedLogoFile> copy = picked;  // QCoro moves from an lvalue co_returned
        co_return copy;
    };
    screen.updateSettings = [&](json::object changes) -> QCoro::Task<void> {
        updates.append(changes);
        co_return;
    };
    screen.showSnack = [&](QString text) { snacks.append(text); };

    test::waitFor(chooseInvoiceLogo(screen));  // cancelled
    EXPECT_EQ(offered, (QStringList{"png", "jpg", "jpeg"}));
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_TRUE(snacks.isEmpty());

    const QByteArray source = pngOf(plain(300, 100));
    picked = PickedLogoFile{.size = source.size(), .readBytes = [source] { return source; }};
    test::waitFor(chooseInvoiceLogo(screen));
    ASSERT_EQ(updates.size(), 1);
    const QByteArray stored =
        QByteArray::fromBase64(updates[0].at("invoiceLogo").as_string().c_str());
    EXPECT_EQ(sizeOf(stored), QSize(300, 100));
    EXPECT_EQ(snacks.size(), 1);

    picked->size = kLogoSourceMaxBytes + 1;
    EXPECT_THROW(test::waitFor(chooseInvoiceLogo(screen)), AppError);
    EXPECT_EQ(updates.size(), 1);
}

}  // namespace
}  // namespace korvina::invoices
