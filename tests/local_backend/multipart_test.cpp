// The local backend's reader of multipart/form-data bodies, on bodies as browsers, Node and
// curl send them, and on broken ones.
#include "multipart.h"

#include <gtest/gtest.h>

namespace korvina::localbackend::multipart {
namespace {

// Bytes a file may hold that look like the form's own syntax.
const QByteArray kTrickyBytes = QByteArray("\x89PNG\r\n\x1a\n\0\0--", 12) +
                                "\r\n-- not the boundary\r\n\r\n--XbX\r\n" + QByteArray(3, '\0');

// A part as "name|filename or -|type|body" (body in hex when it is not plain text).
std::string describe(const Part& p) {
    bool plain = true;
    for (const char c : p.body) plain &= c >= 0x20 && c < 0x7f;
    return (p.name + '|' + p.fileName.value_or("-") + '|' + p.mimeType + '|' +
            (plain ? p.body : "0x" + p.body.toHex()))
        .toStdString();
}

TEST(MultipartTest, formsAsClientsSendThemGiveTheirParts) {
    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
        std::vector<std::string> parts;
    };
    const QByteArray browser = "----WebKitFormBoundary7MA4YWxkTrZu0gW";
    const QByteArray undici = "----formdata-undici-032409471386";
    const QByteArray curl = "------------------------d74496d66958873e";
    const std::vector<Case> cases = {
        {"the hosted client's File upload from a browser",
         "multipart/form-data; boundary=" + browser,
         "--" + browser +
             "\r\n"
             "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n"
             "3600\r\n--" +
             browser +
             "\r\n"
             "Content-Disposition: form-data; name=\"\"; filename=\"logo.png\"\r\n"
             "Content-Type: image/png\r\n\r\n" +
             kTrickyBytes + "\r\n--" + browser + "--\r\n",
         {"cacheControl|-|text/plain|3600",
          "|logo.png|image/png|0x" + kTrickyBytes.toHex().toStdString()}},
        {"the hosted client's Blob upload from Node",
         "multipart/form-data; boundary=" + undici,
         "--" + undici +
             "\r\n"
             "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n"
             "3600\r\n--" +
             undici +
             "\r\n"
             "Content-Disposition: form-data; name=\"metadata\"\r\n\r\n"
             "{\"a\":1}\r\n--" +
             undici +
             "\r\n"
             "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
             "Content-Type: Application/PDF; charset=binary\r\n\r\n"
             "%PDF-1.7\r\n--" +
             undici + "--",
         {"cacheControl|-|text/plain|3600", "metadata|-|text/plain|{\"a\":1}",
          "|blob|application/pdf|%PDF-1.7"}},
        {"curl -F with a preamble, transport padding and an epilogue",
         "multipart/form-data; boundary=\"" + curl + "\"",
         "This is the preamble.\r\n--" + curl +
             "  \r\n"
             "content-disposition: form-data; name=file; filename=\"a b.txt\"\r\n"
             "content-type: text/plain\r\n\r\n"
             "line one\r\nline two\r\n\r\n--" +
             curl + "--\r\nThis is the epilogue.\r\n",
         {"file|a b.txt|text/plain|0x" +
          QByteArray("line one\r\nline two\r\n").toHex().toStdString()}},
        {"an empty file, a quoted name, an RFC 5987 file name and no part type",
         "multipart/form-data; boundary=b",
         "--b\r\n"
         "Content-Disposition: form-data; name=\"a \\\"q\\\"\"; filename=\"x.bin\"; "
         "filename*=UTF-8''na%C3%AFve.txt\r\n\r\n"
         "\r\n--b--",
         {"a \"q\"|na\xc3\xafve.txt|text/plain|"}},
        {"a folded header, a part without headers and one that is not form-data",
         "multipart/form-data; boundary=b",
         "--b\r\n"
         "Content-Disposition: form-data;\r\n"
         "\tname=\"cacheControl\"\r\n\r\n"
         "60\r\n--b\r\n\r\n"
         "anonymous\r\n--b\r\n"
         "Content-Disposition: attachment; filename=\"x\"\r\n\r\n"
         "ignored\r\n--b--",
         {"cacheControl|-|text/plain|60"}},
        {"no parts at all", "multipart/form-data; boundary=b", "--b--\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(isFormData(c.contentType));
        const auto boundary = boundaryOf(c.contentType);
        ASSERT_TRUE(boundary);
        QString error;
        const auto parts = parse(c.body, *boundary, error);
        ASSERT_TRUE(parts) << error.toStdString();
        std::vector<std::string> read;
        for (const auto& p : *parts) read.push_back(describe(p));
        EXPECT_EQ(read, c.parts);
    }
}

TEST(MultipartTest, brokenFormsAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        QByteArray body;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"another boundary", "--a\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1\r\n--a--",
         "Multipart: Boundary not found"},
        {"no delimiter at all", "just bytes", "Multipart: Boundary not found"},
        {"cut off inside a file",
         "--b\r\nContent-Disposition: form-data; name=\"\"; filename=\"f\"\r\n\r\nhalf a fi",
         "Unexpected end of form"},
        {"cut off inside the headers", "--b\r\nContent-Disposition: form-da",
         "Unexpected end of form"},
        {"no closing delimiter",
         "--b\r\nContent-Disposition: form-data; name=\"\"; filename=\"f\"\r\n\r\ndata\r\n--b",
         "Unexpected end of form"},
        {"lines ended by LF only", "--b\nContent-Disposition: form-data; name=\"x\"\n\n1\n--b--\n",
         "Malformed part header"},
        {"a header line without a name", "--b\r\nno colon here\r\n\r\n1\r\n--b--",
         "Malformed part header"},
        {"a bare LF inside the headers",
         "--b\r\nContent-Disposition: form-data;\n name=\"x\"\r\n\r\n1\r\n--b--",
         "Malformed part header"},
        {"junk after a delimiter", "--b\r\n\r\n1\r\n--bogus\r\n\r\n2\r\n--b--",
         "Malformed part header"},
        {"headers without end", "--b\r\nX: " + QByteArray(20000, 'a'), "Malformed part header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(parse(c.body, "b", error));
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

TEST(MultipartTest, theContentTypeNamesTheFormAndItsBoundary) {
    struct Case {
        QByteArray contentType;
        bool formData;
        const char* boundary;  // or none
    };
    const std::vector<Case> cases = {
        {"multipart/form-data; boundary=abc", true, "abc"},
        {"Multipart/Form-Data;boundary=\"a b'()+_,-./:=?\"", true, "a b'()+_,-./:=?"},
        {"multipart/form-data; charset=utf-8; boundary=x; boundary=y", true, "x"},
        {"multipart/form-data", true, nullptr},
        {"multipart/form-data; boundary=", true, nullptr},
        {"multipart/form-data; boundary=\"ends with space \"", true, nullptr},
        {"multipart/form-data; boundary=" + QByteArray(71, 'a'), true, nullptr},
        {"multipart/form-data; boundary=a;b", true, "a"},
        {"multipart/form-data; boundary=\"a\\\"b\"", true, nullptr},
        {"multipart/mixed; boundary=abc", false, "abc"},
        {"text/plain;charset=UTF-8", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        EXPECT_EQ(isFormData(c.contentType), c.formData);
        const auto boundary = boundaryOf(c.contentType);
        EXPECT_EQ(boundary.has_value(), c.boundary != nullptr);
        if (boundary && c.boundary) EXPECT_EQ(boundary->toStdString(), c.boundary);
    }
}

}  // namespace
}  // namespace korvina::localbackend::multipart
