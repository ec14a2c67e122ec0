#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/zip_archive.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

namespace korvina::invoices {

// Every member of a ZIP file as libzip reads it (CRC checked at each member's end), with the
// size its directory gives.
struct ZipMember {
    QString name;
    QByteArray content;
    qint64 size = 0;
};

inline QList<ZipMember> readZipFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no package at " << path.toStdString();
        return {};
    }
    const QByteArray archive = file.readAll();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!zip) {
        ADD_FAILURE() << "libzip refused the package: " << zip_error_strerror(&error);
        zip_source_free(source);
        return {};
    }
    QList<ZipMember> members;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
        QByteArray content(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t* member = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(member, nullptr);
        if (!member) continue;
        if (stat.size > 0)
            EXPECT_EQ(zip_fread(member, content.data(), stat.size),
                      static_cast<zip_int64_t>(stat.size));
        char more = 0;
        EXPECT_EQ(zip_fread(member, &more, 1), 0) << stat.name;
        zip_fclose(member);
        members.append({QString::fromUtf8(stat.name), content, static_cast<qint64>(stat.size)});
    }
    zip_close(zip);
    return members;
}

inline QStringList memberNames(const QList<ZipMember>& members) {
    QStringList names;
    for (const ZipMember& m : members) names << m.name;
    return names;
}

// A receipt shaped like the service's, with the root written as given.
inline QByteArray upoXml(const QString& root = QStringLiteral("Potwierdzenie"),
                         const QByteArray& prefix = {}) {
    const QByteArray name = prefix.isEmpty() ? root.toUtf8() : prefix + ':' + root.toUtf8();
    const QByteArray ns = prefix.isEmpty() ? "xmlns" : "xmlns:" + prefix;
    const QByteArray p = prefix.isEmpty() ? QByteArray() : prefix + ':';
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + name + ' ' + ns +
           "=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\"><" + p +
           "NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów - środowisko testowe (TE)</" + p +
           "NazwaPodmiotuPrzyjmujacego><" + p + "Dokument><" + p +
           "NumerKSeFDokumentu>1234563218-20260305-0200A0D6723E-C2</" + p +
           "NumerKSeFDokumentu></" + p + "Dokument></" + name + '>';
}

}  // namespace korvina::invoices
