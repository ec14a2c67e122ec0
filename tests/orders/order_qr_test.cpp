#include "app/orders/order_qr.h"

#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

const QString kCompany = QStringLiteral("0b6e3c7a-1f2d-4c5b-9a8e-7d6c5b4a3f21");
const QString kOrder = QStringLiteral("9f8e7d6c-5b4a-4321-8fed-cba987654321");
const QString kOther = QStringLiteral("11111111-2222-4333-8444-555555555555");

TEST(OrderQr, upperCaseIdsBuildLowerCasePayloadThatReadsBack) {
    const QString payload = buildOrderQrPayload(kCompany.toUpper(), kOrder.toUpper());
    EXPECT_EQ(payload, QStringLiteral("KV1:") + kCompany + QLatin1Char(':') + kOrder);
    EXPECT_EQ(parseOrderQrPayload(payload, kCompany), kOrder);
    EXPECT_EQ(parseOrderQrPayload(QStringLiteral("  ") + payload + QStringLiteral("\n"),
                                  kCompany.toUpper()),
              kOrder);
}

TEST(OrderQr, refusesToBuildFromNonIdentifiers) {
    for (const auto& [company, order] :
         {std::pair{QStringLiteral("firma"), kOrder}, std::pair{kCompany, QStringLiteral("")},
          std::pair{kCompany, kOrder + QStringLiteral("0")}}) {
        try {
            (void)buildOrderQrPayload(company, order);
            ADD_FAILURE() << company.toStdString() << " " << order.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
        }
    }
}

TEST(OrderQr, malformedOrForeignPayloadsReadAsNothing) {
    const QString cases[] = {
        QStringLiteral("KV1:"),
        QStringLiteral("KV1:") + kCompany,
        QStringLiteral("KV1:") + kCompany + QLatin1Char(':'),
        QStringLiteral("KV1::") + kOrder,
        QStringLiteral("KV1:") + kCompany + QLatin1Char(':') + kOrder + QStringLiteral(":x"),
        QStringLiteral("kv1:") + kCompany + QLatin1Char(':') + kOrder,
        QStringLiteral("KV2:") + kCompany + QLatin1Char(':') + kOrder,
        QStringLiteral("KV1:") + kOther + QLatin1Char(':') + kOrder,
        QStringLiteral("KV1:") + kCompany + QStringLiteral(":ZL/2026/0007"),
        QStringLiteral("ZL/2026/0007"),
        QString(),
    };
    for (const QString& text : cases) {
        EXPECT_EQ(parseOrderQrPayload(text, kCompany), std::nullopt) << text.toStdString();
    }
}

}  // namespace
}  // namespace korvina::orders
