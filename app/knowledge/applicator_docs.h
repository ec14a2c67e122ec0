#pragma once

#include "app/base/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::knowledge {

inline const QString kApplicatorDocsAsset = QStringLiteral("assets/docs/applicators/library.json");
inline const QString kUnsupportedDocsVersion =
    QStringLiteral("Nieobsługiwana wersja dokumentacji.");
inline const QString kInconsistentDocs = QStringLiteral("Niespójna dokumentacja modelu.");
inline const QString kBadSourceAddress = QStringLiteral("Nieprawidłowy adres źródła.");

// The chapters the screen's shortcut chips name; the document must define them all.
[[nodiscard]] const QStringList& shortcutChapterIds();

struct ApplicatorDocReference {
    QString source;
    int page = 0;
    int end = 0;
};

struct ApplicatorDocEntry {
    json::object object;
    QString id;
    QString chapter;
    QString title;
    QStringList body;
    QStringList warnings;  // keys into the model's warnings
    QList<ApplicatorDocReference> references;
    bool quick = false;
};

struct ApplicatorDocSource {
    json::object object;
    QString id;
    QString title;
    QString number;
    QString edition;
    QString scope;
    QString kind;  // "web" or a PDF document
    QString url;
};

struct ApplicatorDocAudit {
    QString checked;
    QString method;
    QString reviewed;
    QString open;
};

struct ApplicatorModelDoc {
    json::object object;
    QString id;
    QString manufacturer;
    QString model;
    QString controller;
    QString statusLabel;
    QString compatibility;
    QString notice;
    QStringList gaps;
    ApplicatorDocAudit audit;
    QList<QPair<QString, QString>> warnings;  // key, text, in document order
    QList<ApplicatorDocEntry> entries;
    QList<ApplicatorDocSource> sources;

    [[nodiscard]] QString warningText(const QString& key) const;
};

struct ApplicatorDocsLibrary {
    // Chapter id and title in first-seen order.
    QList<QPair<QString, QString>> chapters;
    QList<ApplicatorModelDoc> models;

    [[nodiscard]] QString chapterTitle(const QString& id) const;
    // The one model with this id; none when no model or several have it.
    [[nodiscard]] const ApplicatorModelDoc* uniqueModel(const QString& id) const;
};

// Reads the document shipped with the program. Any failure is the task's error.
QCoro::Task<ApplicatorDocsLibrary> loadApplicatorDocsLibrary();

// Validates and decodes the document: a type error (base::JsonError) for a missing or mistyped
// key, AppError with kUnsupportedDocsVersion for a wrong version, kInconsistentDocs for a card
// naming a chapter, warning or source the document does not have. Nothing partial is returned.
[[nodiscard]] ApplicatorDocsLibrary parseApplicatorDocsLibrary(const json::value& document);

[[nodiscard]] QString applicatorDisplayName(const ApplicatorModelDoc& model);
[[nodiscard]] const ApplicatorDocSource* findDocSource(const ApplicatorModelDoc& model,
                                                       const ApplicatorDocReference& reference);

// Lower case, Polish letters without their marks, single spaces, trimmed.
[[nodiscard]] QString foldPolishForSearch(const QString& text);

// The card's folded text followed by the codes its ranges stand for ("h13–h15" adds h13 h14 h15).
[[nodiscard]] QString applicatorDocSearchText(const ApplicatorModelDoc& model,
                                              const ApplicatorDocEntry& entry);

// The cards that pass, in document order.
[[nodiscard]] QList<ApplicatorDocEntry> filterApplicatorDocEntries(
    const ApplicatorModelDoc& model, const std::optional<QString>& chapter, const QString& query,
    bool quickOnly);

// The address to open: https only (else AppError kBadSourceAddress); a PDF source opened at a
// page gets "#page=N".
[[nodiscard]] QUrl applicatorDocSourceUrl(const ApplicatorDocSource& source,
                                          std::optional<int> page);

// "<number> • <edition>", then " • PDF s. 7" or " • PDF s. 7–9" for a PDF source.
[[nodiscard]] QString referenceLabel(const ApplicatorDocSource& source,
                                     const ApplicatorDocReference& reference);

}  // namespace korvina::knowledge
