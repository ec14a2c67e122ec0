#pragma once

// The official FA(3) schema check with xmllint, offline (the schema folder's catalogue maps the
// imported base schemas to local files).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace korvina::test {

struct SchemaResult {
    bool valid = false;
    QString output{};
};

inline SchemaResult validateFa3(const QString& xml, const QString& schemaDir) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return {false, QStringLiteral("xmllint not found (scripts/deps.sh)")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("faktura.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        return {false, QStringLiteral("cannot write ") + path};
    file.close();
    const QDir schema(schemaDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XML_CATALOG_FILES"), schema.filePath(QStringLiteral("catalog.xml")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint,
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   schema.filePath(QStringLiteral("schemat_FA(3)_v1-0E.xsd")), path});
    if (!process.waitForFinished(60000)) return {false, QStringLiteral("xmllint did not finish")};
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAll())};
}

}  // namespace korvina::test
