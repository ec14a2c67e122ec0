#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/zip_archive.h"
#include "tests/support/zip_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace korvina::invoices {

using test::ZipMember;

// Every member of the ZIP file at `path` as libzip reads it.
inline QList<ZipMember> readZipFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no package at " << path.toStdString();
        return {};
    }
    return test::readZipWithLibzip(file.readAll());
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
