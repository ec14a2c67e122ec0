#pragma once

// ZIP files read back through libzip, so that an archive we write is checked by another
// implementation than our own.

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

namespace korvina::test {

// One member as libzip reads it, with the size its directory gives.
struct ZipMember {
    QString name;
    QByteArray content;
    qint64 size = 0;
};

// Every member of `archive`, each read to its end so libzip checks its CRC; every member must
// be stored uncompressed. A refused archive fails the test and gives none.
inline QList<ZipMember> readZipWithLibzip(const QByteArray& archive) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    if (!zip) {
        ADD_FAILURE() << "libzip refused the archive: " << zip_error_strerror(&error);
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
        // The CRC is checked when the end of the member is read.
        char more = 0;
        EXPECT_EQ(zip_fread(member, &more, 1), 0) << stat.name;
        zip_fclose(member);
        members.append({QString::fromUtf8(stat.name), content, static_cast<qint64>(stat.size)});
    }
    zip_close(zip);
    return members;
}

}  // namespace korvina::test
