// The batch label's QR text and what the batch search and the scan make of it.
#include "app/production/batch_codes.h"
#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

// Upper case here but lower case in kText, so the tests notice if the payload is not folded to
// lower case.
const QString kShop = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString kBatch = QStringLiteral("9b2c0e6a-1f3d-4c5e-8a7b-2d4e6f8a0b1c");
const QString kText =
    QStringLiteral("KB1:3f2504e0-4f89-11d3-9a0c-0305e82c3301:9b2c0e6a-1f3d-4c5e-8a7b-2d4e6f8a0b1c");

TEST(BatchQrPayload, isWrittenInLowerCaseAndReadsBackForTheSameShopOnly) {
    const QString text = buildBatchQrPayload(kShop, kBatch.toUpper());
    EXPECT_EQ(text, kText);
    // The prefix with its colon takes 4 characters, an identifier 36 and the colon between the two
    // 1: 4 + 36 + 1 + 36 = 77.
    EXPECT_EQ(text.size(), 77);
    EXPECT_EQ(parseBatchQrPayload(text, kShop), kBatch);
    EXPECT_EQ(parseBatchQrPayload(text, kShop.toLower()), kBatch);
    // Blanks and a line break around the scanned text are ignored.
    EXPECT_EQ(parseBatchQrPayload(QStringLiteral("  ") + text + QStringLiteral("\n"), kShop),
              kBatch);
    // A well-formed label of another shop gives the same empty answer as malformed text.
    EXPECT_EQ(parseBatchQrPayload(text, QStringLiteral("0b9a9f3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b")),
              std::nullopt);
}

TEST(BatchQrPayload, refusesEveryMalformedText) {
    // Cuts off the KB1: prefix and keeps both identifiers, so the prefix cases below differ from a
    // good label in nothing but the prefix.
    const QString other = kText.mid(4);
    const std::vector<std::pair<const char*, QString>> cases = {
        {"a fourth part", kText + QStringLiteral(":x")},
        {"an order label", QStringLiteral("KV1:") + other},
        {"lower-case prefix", QStringLiteral("kb1:") + other},
        {"no prefix", other},
        {"short batch id", kText.chopped(1)},
        {"not hexadecimal", kText.chopped(1) + QLatin1Char('g')},
        {"empty", QString()},
        {"colons only", QStringLiteral("::")},
        {"prefix with a space", QStringLiteral("KB1 :") + other},
    };
    for (const auto& [what, text] : cases)
        EXPECT_EQ(parseBatchQrPayload(text, kShop), std::nullopt) << what;
}

TEST(BatchQrPayload, refusesIdsThatAreNoIdentifiers) {
    // The last pair puts a colon behind a valid identifier; written out, that would give the label
    // an extra part, which parseBatchQrPayload refuses. Building has to throw, so that a label
    // nobody can scan is not printed.
    for (const auto& [company, batch] :
         {std::pair{kShop, QStringLiteral("batch-1")}, std::pair{QString(), kBatch},
          std::pair{kShop + QLatin1Char(':'), kBatch}}) {
        try {
            (void)buildBatchQrPayload(company, batch);
            ADD_FAILURE() << company.toStdString() << " / " << batch.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QStringLiteral("Nieprawidłowy identyfikator partii."));
        }
    }
}

}  // namespace
}  // namespace korvina::production
