#include "app/stock/contact_links.h"

#include "tests/support/fake_platform.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

QString text(const std::optional<QUrl>& url) {
    return url ? QString::fromLatin1(url->toEncoded()) : QStringLiteral("<none>");
}

TEST(ContactLinks, theEmailIsEncodedAndGoesToOneRecipientOnly) {
    const auto url = emailComposerUrl(QStringLiteral("Dzień dobry,\nRAL 7016 – 25.0 kg & więcej+"),
                                      QStringLiteral(" biuro@farby.pl "),
                                      QStringLiteral("Zamówienie farby proszkowej – Lakiernia"));
    EXPECT_EQ(text(url),
              QStringLiteral("mailto:biuro@farby.pl?subject=Zam%C3%B3wienie%20farby%20proszkowej%20"
                             "%E2%80%93%20Lakiernia&body=Dzie%C5%84%20dobry%2C%0ARAL%207016%20"
                             "%E2%80%93%2025.0%20kg%20%26%20wi%C4%99cej%2B"));
    // A stored address must not add recipients or fields of its own.
    for (const char* bad : {"", "a@b.pl,c@d.pl", "a@b.pl?bcc=x@y.pl", "a@b.pl&cc=x@y.pl",
                            "Jan <a@b.pl>", "a b@c.pl", "nie-adres", "a@b"})
        EXPECT_EQ(
            emailComposerUrl(QStringLiteral("x"), QString::fromUtf8(bad), QStringLiteral("s")),
            std::nullopt)
            << bad;

    test::FakeUrlLauncher launcher;
    EXPECT_TRUE(openEmailComposer(launcher, QStringLiteral("b"), QStringLiteral("a@b.pl"),
                                  QStringLiteral("s")));
    EXPECT_FALSE(openEmailComposer(launcher, QStringLiteral("b"), QStringLiteral("a@b.pl;c@d.pl"),
                                   QStringLiteral("s")));
    EXPECT_EQ(launcher.opened.size(), 1);
    launcher.accept = false;
    EXPECT_FALSE(openEmailComposer(launcher, QStringLiteral("b"), QStringLiteral("a@b.pl"),
                                   QStringLiteral("s")));
}

TEST(ContactLinks, contactsOpenOnlyAsTheirOwnKindOfAddress) {
    struct Case {
        const char* value;
        const char* scheme;
        const char* url;  // nullptr: refused
    };
    const Case cases[] = {
        {"www.haki.pl", "https", "https://www.haki.pl"},
        {" haki.pl/oferta ", "https", "https://haki.pl/oferta"},
        {"http://haki.pl", "https", "http://haki.pl"},
        {"ftp://haki.pl", "https", nullptr},
        {"javascript://%0Aalert(1)", "https", nullptr},
        {"file:///etc/passwd", "https", nullptr},
        {"https://", "https", nullptr},
        {"+48 600 100 200", "tel", "tel:+48%20600%20100%20200"},
        {"600100200?body=x", "sms", "sms:600100200%3Fbody%3Dx"},
        {"jan@haki.pl", "mailto", "mailto:jan@haki.pl"},
        {"jan@haki.pl?subject=x", "mailto", nullptr},
        {"jan@haki.pl", "ftp", nullptr},
    };
    for (const Case& c : cases) {
        const auto url =
            supplierContactUrl(QString::fromUtf8(c.value), QString::fromUtf8(c.scheme));
        EXPECT_EQ(text(url), c.url ? QString::fromUtf8(c.url) : QStringLiteral("<none>"))
            << c.value;
    }

    test::FakeUrlLauncher launcher;
    EXPECT_EQ(openSupplierContact(launcher, QStringLiteral("  "), QStringLiteral("tel")),
              std::nullopt);
    EXPECT_EQ(openSupplierContact(launcher, QStringLiteral("600"), QStringLiteral("tel")),
              std::nullopt);
    EXPECT_EQ(openSupplierContact(launcher, QStringLiteral("ftp://x.pl"), QStringLiteral("https")),
              kCannotOpenAppMessage);
    launcher.accept = false;
    EXPECT_EQ(openSupplierContact(launcher, QStringLiteral("600"), QStringLiteral("sms")),
              kCannotOpenAppMessage);
    EXPECT_EQ(launcher.opened.size(), 2);
}

TEST(ContactLinks, theSmsTextOnlyGoesToTheClipboard) {
    EXPECT_FALSE(copyTextToClipboard(QStringLiteral("Dzień dobry")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Dzień dobry"));
}

}  // namespace
}  // namespace korvina::stock
