#include "app/core/data_file.h"

#include "app/base/build_settings.h"
#include "app/base/json_stream.h"
#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/data_file_text.h"
#include "app/core/file_names.h"
#include "app/core/records/record_streams.h"
#include "app/core/records/record_text_fields.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/standard_directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

#include <simdjson.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace korvina::core {

namespace {

// The texts of one record list's items, each a slice of the file's bytes.
using ItemTexts = std::vector<std::string_view>;

// Boost.JSON's nesting limit counts from the file's root; a slice that sits `depth` levels down
// may nest that much less, so that it is refused exactly where the whole file would be.
constexpr std::size_t kMaxDepth = json::parse_options{}.max_depth;

// One thread's parser of records (two levels down: in a list, in the root), exactly as
// json::parse but keeping its stack and one arena's memory from record to record.
class RecordParser {
public:
    RecordParser() : m_parser(json::storage_ptr(), options()), m_buffer(kArenaBytes) {}

    // The record's tree, valid until the next call; null with `ec` set when it is not JSON.
    const json::value& parse(std::string_view text, boost::system::error_code& ec) {
        m_value.reset();  // before the arena that holds it
        m_arena.reset();
        m_arena.emplace(m_buffer.data(), m_buffer.size());
        m_parser.reset(&*m_arena);
        m_parser.write(text.data(), text.size(), ec);
        m_value.emplace(ec ? json::value() : m_parser.release());
        return *m_value;
    }

    // The record read straight from its text by `read` (see record_text_fields.h); nothing
    // where the tree must read it. `readable` bytes from the text's start may be read.
    template <typename Read>
    auto readText(std::string_view text, std::size_t readable, Read read)
        -> decltype(read(std::declval<simdjson::ondemand::object&>())) {
        simdjson::ondemand::document doc;
        simdjson::ondemand::object object;
        if (m_text.iterate(text.data(), text.size(), readable).get(doc) ||
            doc.get_object().get(object))
            return std::nullopt;
        auto record = read(object);
        const char* after = nullptr;
        if (record && doc.current_location().get(after) != simdjson::OUT_OF_BOUNDS)
            return std::nullopt;
        return record;
    }

private:
    static json::parse_options options() {
        json::parse_options o;
        o.max_depth = kMaxDepth - 2;
        return o;
    }
    // A large record's tree fits; a larger one spills to the heap.
    static constexpr std::size_t kArenaBytes = 256 * 1024;
    json::parser m_parser;
    std::vector<unsigned char> m_buffer;
    std::optional<json::monotonic_resource> m_arena;
    std::optional<json::value> m_value;
    simdjson::ondemand::parser m_text;
};

// The lists whose records the program's own form lets be read straight from the text.
template <typename Record>
constexpr auto textReader() {
    if constexpr (std::is_same_v<Record, Order>)
        return &text_fields::orderFromText;
    else if constexpr (std::is_same_v<Record, CoatingRecord>)
        return &text_fields::coatingRecordFromText;
    else
        return nullptr;
}

// Reading one chunk of a list's records, on any thread.
using ChunkJob = std::function<void(RecordParser&)>;

// A record list read from its items' own texts, chunk by chunk as the scan finds them: the
// jobs are independent, then `finish` puts the records and problems in file order into the data.
struct ListReading {
    // The job for the next chunk, its texts starting at the list's item `first`.
    std::function<ChunkJob(ItemTexts, std::size_t first)> addChunk;
    std::function<void(AppData&, QStringList&)> finish;
};

json::value parseSlice(std::string_view text, std::size_t depth, json::storage_ptr storage,
                       boost::system::error_code& ec) {
    json::parse_options options;
    options.max_depth = kMaxDepth - depth;
    return json::parse(json::string_view(text.data(), text.size()), ec, std::move(storage),
                       options);
}

// Records per chunk: small enough to share the work out evenly, large enough to be cheap.
constexpr std::size_t kChunkRecords = 256;

// One key of the file: how it is written from the data and read back into it. The table
// below is the file's layout; a new key is one more row in it.
struct DataFileKey {
    std::string_view key;
    std::function<json::value(const AppData&)> write;
    // The same value straight into the file's text.
    std::function<void(const AppData&, base::JsonStream&)> stream;
    // Called with the whole root; a wrongly typed value throws and leaves the default.
    std::function<void(const json::object&, std::string_view, AppData&, QStringList&)> read;
    // The data keeps this key's JSON itself (not only values read out of it).
    bool keepsJson = false;
    // Record lists: the same reading from the items' texts (sets `unreadable` when one is not
    // well-formed JSON). Empty for every other key.
    // `end` is where the readable bytes past the texts end.
    std::function<ListReading(std::string_view, const char* end, std::atomic<bool>& unreadable)>
        readItems = {};
};

QString keyName(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

template <typename Field>
DataFileKey textKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(base::toJsonString(field(d))); },
            [field](const AppData& d, base::JsonStream& out) { out.value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalString(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey optionalTextKey(std::string_view key, Field field) {
    return {key,
            [field](const AppData& d) {
                const std::optional<QString>& v = field(d);
                return v ? json::value(base::toJsonString(*v)) : json::value(nullptr);
            },
            [field](const AppData& d, base::JsonStream& out) { out.value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalString(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey boolKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(field(d)); },
            [field](const AppData& d, base::JsonStream& out) { out.value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalBool(root, k)) field(d) = *v;
            }};
}

template <typename Field>
DataFileKey numberKey(std::string_view key, Field field) {
    return {key, [field](const AppData& d) { return json::value(field(d)); },
            [field](const AppData& d, base::JsonStream& out) { out.value(field(d)); },
            [field](const json::object& root, std::string_view k, AppData& d, QStringList&) {
                if (auto v = base::optionalNumber(root, k)) field(d) = *v;
            }};
}

// Records are read one by one: a record its reader rejects is skipped, the rest stay.
template <typename Field, typename FromJson, typename ToJson, typename Write>
DataFileKey recordsKey(std::string_view key, Field field, FromJson fromJson, ToJson toJson,
                       Write write) {
    return {key,
            [field, toJson](const AppData& d) {
                json::array out;
                const auto& list = field(d);
                out.reserve(static_cast<std::size_t>(list.size()));
                for (const auto& record : list) out.emplace_back(toJson(record));
                return json::value(std::move(out));
            },
            [field, write](const AppData& d, base::JsonStream& out) {
                out.beginArray();
                for (const auto& record : field(d)) write(out, record);
                out.endArray();
            },
            [field, fromJson](const json::object& root, std::string_view k, AppData& d,
                              QStringList& problems) {
                const json::array* items = base::optionalArray(root, k);
                if (!items) return;
                std::remove_cvref_t<decltype(field(d))> list;
                list.reserve(static_cast<qsizetype>(items->size()));
                std::size_t index = 0;
                for (const json::value& item : *items) {
                    try {
                        list.append(fromJson(base::asObject(item, "record")));
                    } catch (const std::exception& e) {
                        problems << QStringLiteral("%1[%2]: ").arg(keyName(k)).arg(index) +
                                        QString::fromUtf8(e.what());
                    }
                    ++index;
                }
                field(d) = std::move(list);
            },
            false,
            [field, fromJson](std::string_view k, const char* end, std::atomic<bool>& unreadable) {
                using Record =
                    std::remove_cvref_t<std::invoke_result_t<FromJson, const json::object&>>;
                struct Chunk {
                    ItemTexts texts;
                    std::size_t first = 0;
                    // Shared one by one here, on the chunk's thread: the list takes the shares.
                    std::remove_cvref_t<decltype(field(std::declval<AppData&>()))> records;
                    QStringList problems;
                };
                // A deque, so that a chunk stays where it is while the scan adds more.
                struct Shared {
                    const char* end;
                    std::deque<Chunk> chunks;
                };
                auto shared = std::make_shared<Shared>();
                shared->end = end;
                ListReading reading;
                reading.addChunk = [shared, fromJson, k, &unreadable](ItemTexts texts,
                                                                      std::size_t first) {
                    Chunk* chunk = &shared->chunks.emplace_back();
                    chunk->texts = std::move(texts);
                    chunk->first = first;
                    return [shared, chunk, fromJson, k, &unreadable](RecordParser& parser) {
                        chunk->records.reserve(static_cast<qsizetype>(chunk->texts.size()));
                        for (std::size_t i = 0; i < chunk->texts.size(); ++i) {
                            if (unreadable.load(std::memory_order_relaxed)) return;
                            const std::string_view text = chunk->texts[i];
                            if constexpr (!std::is_null_pointer_v<decltype(textReader<Record>())>) {
                                auto record = parser.readText(
                                    text, static_cast<std::size_t>(shared->end - text.data()),
                                    textReader<Record>());
                                if (record) {
                                    chunk->records.push_back(std::move(*record));
                                    continue;
                                }
                            }
                            boost::system::error_code ec;
                            const json::value& item = parser.parse(text, ec);
                            if (ec) {
                                unreadable.store(true, std::memory_order_relaxed);
                                return;
                            }
                            try {
                                chunk->records.push_back(fromJson(base::asObject(item, "record")));
                            } catch (const std::exception& e) {
                                chunk->problems << QStringLiteral("%1[%2]: ")
                                                           .arg(keyName(k))
                                                           .arg(chunk->first + i) +
                                                       QString::fromUtf8(e.what());
                            }
                        }
                    };
                };
                reading.finish = [shared, field](AppData& d, QStringList& problems) {
                    std::remove_cvref_t<decltype(field(d))> list;
                    std::size_t total = 0;
                    for (const Chunk& chunk : shared->chunks)
                        total += static_cast<std::size_t>(chunk.records.size());
                    list.reserve(static_cast<qsizetype>(total));
                    for (Chunk& chunk : shared->chunks) {
                        list.append(std::move(chunk.records));
                        problems << chunk.problems;
                    }
                    field(d) = std::move(list);
                };
                return reading;
            }};
}

json::object sameObject(const json::object& o) {
    return o;
}

void writeObject(base::JsonStream& out, const json::object& o) {
    out.value(o);
}

// Kept JSON must own its storage, so these lists are read from the whole tree.
DataFileKey keptAsJson(DataFileKey k) {
    k.keepsJson = true;
    k.readItems = {};
    return k;
}

const std::vector<DataFileKey>& dataFileKeys() {
    static const std::vector<DataFileKey> keys = {
        {"productionWorkspace",
         [](const AppData& d) { return json::value(workspaceToJson(d.productionWorkspace)); },
         [](const AppData& d, base::JsonStream& out) {
             out.value(workspaceToJson(d.productionWorkspace));
         },
         [](const json::object& root, std::string_view k, AppData& d, QStringList& problems) {
             const json::value* v = base::findValue(root, k);
             if (v && v->is_object())
                 d.productionWorkspace = restoreWorkspaceFromJson(v->get_object(), &problems);
         },
         true},
        textKey(
            "savedLoginEmail", [](auto& d) -> auto& { return d.login.savedLoginEmail; }),
        boolKey(
            "rememberLogin", [](auto& d) -> auto& { return d.login.rememberLogin; }),
        boolKey(
            "pendingTermsAcceptance",
            [](auto& d) -> auto& { return d.login.pendingTermsAcceptance; }),
        boolKey(
            "pendingPrivacyAcceptance",
            [](auto& d) -> auto& { return d.login.pendingPrivacyAcceptance; }),
        boolKey(
            "pendingProductUpdates",
            [](auto& d) -> auto& { return d.login.pendingProductUpdates; }),
        textKey(
            "pendingAcceptanceEmail",
            [](auto& d) -> auto& { return d.login.pendingAcceptanceEmail; }),
        textKey(
            "legalAcceptedTermsVersion",
            [](auto& d) -> auto& { return d.login.legalAcceptedTermsVersion; }),
        textKey(
            "legalAcceptedPrivacyVersion",
            [](auto& d) -> auto& { return d.login.legalAcceptedPrivacyVersion; }),
        boolKey(
            "productUpdatesConsent",
            [](auto& d) -> auto& { return d.login.productUpdatesConsent; }),
        textKey(
            "readySmsTemplate", [](auto& d) -> auto& { return d.readySmsTemplate; }),
        optionalTextKey(
            "companyId", [](auto& d) -> auto& { return d.company.companyId; }),
        optionalTextKey(
            "companyName", [](auto& d) -> auto& { return d.company.companyName; }),
        // Whose company data this is, so that another user's sign-in never inherits it.
        textKey(
            "syncedUserId", [](auto& d) -> auto& { return d.syncedUserId; }),
        numberKey(
            "powderKgPerM2", [](auto& d) -> auto& { return d.company.powderKgPerM2; }),
        numberKey(
            "companyFuelCostPerM2", [](auto& d) -> auto& { return d.company.fuelCostPerM2; }),
        // Written for other readers of the file; the program always starts it at 0.
        {"companyLaborCostPerM2",
         [](const AppData& d) { return json::value(d.company.laborCostPerM2); },
         [](const AppData& d, base::JsonStream& out) { out.value(d.company.laborCostPerM2); },
         [](const json::object&, std::string_view, AppData& d, QStringList&) {
             d.company.laborCostPerM2 = 0.0;
         }},
        // The seller's profile, so that documents issued offline after a restart carry it.
        textKey(
            "companyTaxId", [](auto& d) -> auto& { return d.company.taxId; }),
        textKey(
            "companyAddress", [](auto& d) -> auto& { return d.company.address; }),
        textKey(
            "companyPhone", [](auto& d) -> auto& { return d.company.phone; }),
        textKey(
            "companyEmail", [](auto& d) -> auto& { return d.company.email; }),
        numberKey(
            "companyVatRate", [](auto& d) -> auto& { return d.company.vatRate; }),
        textKey(
            "companyCurrency", [](auto& d) -> auto& { return d.company.currency; }),
        textKey(
            "companyAreaUnit", [](auto& d) -> auto& { return d.company.areaUnit; }),
        textKey(
            "companyWeightUnit", [](auto& d) -> auto& { return d.company.weightUnit; }),
        textKey(
            "companyFuelUnit", [](auto& d) -> auto& { return d.company.fuelUnit; }),
        textKey(
            "companyLogoPath", [](auto& d) -> auto& { return d.company.logoPath; }),
        {"memberRole",
         [](const AppData& d) {
             return json::value(base::toJsonString(memberRoleText(d.member.memberRole)));
         },
         [](const AppData& d, base::JsonStream& out) {
             out.value(memberRoleText(d.member.memberRole));
         },
         [](const json::object& root, std::string_view k, AppData& d, QStringList&) {
             if (auto v = base::optionalString(root, k))
                 d.member.memberRole = memberRoleFromText(*v);
         }},
        textKey(
            "memberDisplayName", [](auto& d) -> auto& { return d.member.memberDisplayName; }),
        boolKey(
            "canViewStatistics", [](auto& d) -> auto& { return d.member.canViewStatistics; }),
        boolKey(
            "canViewPrices", [](auto& d) -> auto& { return d.member.canViewPrices; }),
        boolKey(
            "canManageCustomers", [](auto& d) -> auto& { return d.member.canManageCustomers; }),
        boolKey(
            "canManageInventory", [](auto& d) -> auto& { return d.member.canManageInventory; }),
        boolKey(
            "canEditOrders", [](auto& d) -> auto& { return d.member.canEditOrders; }),
        boolKey(
            "canManageInternalProduction",
            [](auto& d) -> auto& { return d.member.canManageInternalProduction; }),
        boolKey(
            "canManageEmployees", [](auto& d) -> auto& { return d.member.canManageEmployees; }),
        boolKey(
            "notificationsEnabled", [](auto& d) -> auto& { return d.notificationsEnabled; }),
        {"sentNotificationKeys",
         [](const AppData& d) {
             json::array out;
             for (const QString& key : d.sentNotificationKeys)
                 out.emplace_back(base::toJsonString(key));
             return json::value(std::move(out));
         },
         [](const AppData& d, base::JsonStream& out) {
             out.beginArray();
             for (const QString& key : d.sentNotificationKeys) out.value(key);
             out.endArray();
         },
         [](const json::object& root, std::string_view k, AppData& d, QStringList& problems) {
             const json::array* items = base::optionalArray(root, k);
             if (!items) return;
             for (const json::value& item : *items) {
                 if (!item.is_string()) {
                     problems << QStringLiteral("sentNotificationKeys: an entry is not a text");
                     continue;
                 }
                 const QString key = base::toQString(item.get_string());
                 if (!d.sentNotificationKeys.contains(key)) d.sentNotificationKeys << key;
             }
         }},
        keptAsJson(recordsKey(
            "pendingOperations", [](auto& d) -> auto& { return d.pendingOperations; }, sameObject,
            sameObject, writeObject)),
        recordsKey(
            "customers", [](auto& d) -> auto& { return d.customers; }, customerFromJson,
            customerToJson, writeCustomer),
        recordsKey(
            "orders", [](auto& d) -> auto& { return d.orders; }, orderFromJson, orderToJson,
            writeOrder),
        recordsKey(
            "powders", [](auto& d) -> auto& { return d.powders; }, powderFromJson, powderToJson,
            writePowder),
        recordsKey(
            "paintSuppliers", [](auto& d) -> auto& { return d.paintSuppliers; },
            paintSupplierFromJson, paintSupplierToJson, writePaintSupplier),
        recordsKey(
            "workshopSuppliers", [](auto& d) -> auto& { return d.workshopSuppliers; },
            workshopSupplierFromJson, workshopSupplierToJson, writeWorkshopSupplier),
        recordsKey(
            "powderPurchaseOrders", [](auto& d) -> auto& { return d.powderPurchaseOrders; },
            powderPurchaseOrderFromJson, powderPurchaseOrderToJson, writePowderPurchaseOrder),
        recordsKey(
            "applicators", [](auto& d) -> auto& { return d.applicators; }, applicatorFromJson,
            applicatorToJson, writeApplicator),
        recordsKey(
            "coatingRecords", [](auto& d) -> auto& { return d.coatingRecords; },
            coatingRecordFromJson, coatingRecordToJson, writeCoatingRecord),
        keptAsJson(recordsKey(
            "rejectedOperations", [](auto& d) -> auto& { return d.rejectedOperations; }, sameObject,
            sameObject, writeObject)),
    };
    return keys;
}

constexpr std::string_view kWorkspaceKey = "productionWorkspace";

// Copies kept aside of damaged files: the newest few are enough to recover from, and each
// is as large as the file.
constexpr int kKeptCopies = 5;
const QString kKeptAsideTag = QStringLiteral("nieczytelny");

// Keeps `bytes` (the file as it was read) beside the file, named with the time so a later copy
// does not replace an earlier one. Bytes equal to the newest copy already kept are not copied
// again, and only the newest kKeptCopies copies stay. Returns the copy's path, or "" when none
// could be written.
QString keepCopy(const QString& path, const QByteArray& bytes, const QDateTime& now) {
    const QFileInfo info(path);
    QDir dir = info.dir();
    const QString prefix =
        info.completeBaseName() + QLatin1Char('_') + kKeptAsideTag + QLatin1Char('_');
    QStringList kept = dir.entryList({prefix + QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (!kept.isEmpty()) {
        QFile newest(dir.filePath(kept.last()));
        if (newest.open(QIODevice::ReadOnly) && newest.size() == bytes.size() &&
            newest.readAll() == bytes)
            return newest.fileName();
    }
    const QString copy = dir.filePath(prefix + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                      QStringLiteral(".json"));
    try {
        writeFileAtomically(copy, bytes);
    } catch (const AppError& e) {
        logDiagnostic(QStringLiteral("Data file error: could not keep a copy at ") + copy +
                      QStringLiteral(": ") + e.detail());
        return {};
    }
    kept = dir.entryList({prefix + QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    while (kept.size() > kKeptCopies) QFile::remove(dir.filePath(kept.takeFirst()));
    return copy;
}

// From this size on a file is read in parts, its records' threads take their heap ahead, and
// its large buffers are given back on a pool thread.
constexpr std::size_t kLargeFileBytes = std::size_t{8} << 20;

// Gives a large buffer back to the system on a pool thread: unmapping tens of megabytes of
// touched pages takes milliseconds that the start-up need not wait for.
template <typename T>
void releaseAside(T value) {
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

// One reading of a data file (the file itself or its ".bak").
struct FileReading {
    bool opened = false;
    QString openError;
    QByteArray bytes;
    std::optional<DataFileReadResult> read;
    QStringList problems;
};

// Reads a large file's first `size` bytes in a few parts at once. The system gives out (and
// clears) a fresh buffer's pages as they are first written, and each thread taking the pages
// of its own part costs a fraction of one thread taking them all in turn. False (the caller
// reads the file in one go instead) for a small file, or where a part did not read whole.
bool readInParts(QFile& file, char* data, std::size_t size) {
#ifdef Q_OS_UNIX
    if (size < kLargeFileBytes) return false;
    const std::size_t parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
    const int fd = file.handle();
    if (fd < 0) return false;
    std::atomic<bool> failed{false};
    const auto readPart = [&](std::size_t part) {
        std::size_t at = size * part / parts;
        const std::size_t end = size * (part + 1) / parts;
        while (at < end && !failed.load(std::memory_order_relaxed)) {
            const ssize_t got = ::pread(fd, data + at, end - at, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                failed = true;
                return;
            }
            at += static_cast<std::size_t>(got);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(readPart, part);
        } catch (const std::system_error&) {
            readPart(part);
        }
    }
    readPart(0);
    for (std::thread& t : threads) t.join();
    return !failed && file.seek(static_cast<qint64>(size));
#else
    Q_UNUSED(file);
    Q_UNUSED(data);
    Q_UNUSED(size);
    return false;
#endif
}

FileReading readDataFileAt(const QString& path, const AppData& defaults) {
    FileReading r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.openError = file.errorString();
        return r;
    }
    // Room past the end for the SIMD reader's padding, so that the bytes are not copied again.
    r.bytes.reserve(file.size() + static_cast<qint64>(simdjson::SIMDJSON_PADDING));
    r.bytes.resize(file.size());
    const qint64 got = readInParts(file, r.bytes.data(), static_cast<std::size_t>(r.bytes.size()))
                           ? r.bytes.size()
                           : file.read(r.bytes.data(), r.bytes.size());
    if (got >= 0) {
        r.bytes.resize(got);
        r.bytes.append(file.readAll());  // a file that grew meanwhile
    }
    if (got < 0 || file.error() != QFileDevice::NoError) {
        r.openError = file.errorString();
        r.bytes.clear();
        return r;
    }
    r.opened = true;
    std::string_view text(r.bytes.constData(), static_cast<std::size_t>(r.bytes.size()));
    // Editors that add a byte-order mark leave the content as it was.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    try {
        const auto readable = static_cast<std::size_t>(r.bytes.capacity()) -
                              static_cast<std::size_t>(text.data() - r.bytes.constData());
        if (auto quick = dataFileFromText(text, defaults, readable)) {
            r.read = std::move(*quick);
            r.problems << r.read->problems;
            return r;
        }
    } catch (const std::exception&) {
        // The reading through the whole tree below decides.
    }
    try {
        // The tree is only read here: one arena for all of it, released at once.
        json::monotonic_resource arena;
        const json::value root = base::parseJson(text, &arena);
        r.read = dataFileFromJson(base::asObject(root, "data file root"), defaults);
        r.problems << r.read->problems;
    } catch (const std::exception& e) {
        r.problems << QString::fromUtf8(e.what());
    }
    return r;
}

qsizetype recordCount(const AppData& d) {
    return d.customers.size() + d.orders.size() + d.powders.size() + d.paintSuppliers.size() +
           d.workshopSuppliers.size() + d.powderPurchaseOrders.size() + d.applicators.size() +
           d.coatingRecords.size() + d.pendingOperations.size() + d.rejectedOperations.size();
}

// The better of two readings: the one that gives more records, then the one with fewer
// problems; the file itself on a tie.
bool readsBetter(const FileReading& candidate, const FileReading& current) {
    if (!candidate.read) return false;
    if (!current.read) return true;
    const qsizetype a = recordCount(candidate.read->data);
    const qsizetype b = recordCount(current.read->data);
    if (a != b) return a > b;
    return candidate.problems.size() < current.problems.size();
}

// "zlecenia: 2, klienci: 1" for the problems that name a key; whole-file problems name none.
QString skippedByKind(const QStringList& problems) {
    static const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("orders"), QStringLiteral("zlecenia")},
        {QStringLiteral("customers"), QStringLiteral("klienci")},
        {QStringLiteral("powders"), QStringLiteral("farby")},
        {QStringLiteral("paintSuppliers"), QStringLiteral("dostawcy farb")},
        {QStringLiteral("workshopSuppliers"), QStringLiteral("dostawcy warsztatu")},
        {QStringLiteral("powderPurchaseOrders"), QStringLiteral("zamówienia farb")},
        {QStringLiteral("applicators"), QStringLiteral("aplikatory")},
        {QStringLiteral("coatingRecords"), QStringLiteral("historia malowania")},
        {QStringLiteral("pendingOperations"), QStringLiteral("zmiany czekające na wysłanie")},
        {QStringLiteral("rejectedOperations"), QStringLiteral("zmiany odrzucone")},
        {QStringLiteral("productionWorkspace"), QStringLiteral("centrum produkcji")},
    };
    QList<int> counts(kinds.size() + 1, 0);
    for (const QString& p : problems) {
        const QString key = p.section(QRegularExpression(QStringLiteral("[\\[:]")), 0, 0);
        qsizetype i = 0;
        while (i < kinds.size() && kinds[i].first != key) ++i;
        ++counts[i];
    }
    QStringList parts;
    for (qsizetype i = 0; i < kinds.size(); ++i)
        if (counts[i] > 0)
            parts << kinds[i].second + QStringLiteral(": ") + QString::number(counts[i]);
    if (counts.last() > 0) parts << QStringLiteral("ustawienia: ") + QString::number(counts.last());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString projectReference(const QString& backendUrl) {
    const QString host = QUrl(backendUrl).host();
    return sanitizeFileName(host.section(QLatin1Char('.'), 0, 0));
}

QString dataFileName(const QString& projectRef, const QString& legacyProjectRef) {
    const QString suffix =
        projectRef == legacyProjectRef ? QString() : QStringLiteral("_") + projectRef;
    return QStringLiteral("korvina_data_v2") + suffix + QStringLiteral(".json");
}

QString dataFilePath(const StandardDirectories& directories, const base::BuildSettings& settings) {
    const QString dir = directories.applicationSupport();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        throw AppError(QStringLiteral("Nie udało się otworzyć katalogu danych aplikacji."),
                       QStringLiteral("application support folder: ") + dir);
    return QDir(dir).filePath(
        dataFileName(projectReference(settings.backendUrl), settings.legacyProjectRef));
}

std::unique_ptr<QLockFile> lockDataFolder(const QString& dataFilePath) {
    const QFileInfo info(dataFilePath);
    auto lock = std::make_unique<QLockFile>(info.dir().filePath(QStringLiteral(".korvina.lock")));
    // Only a holder that no longer runs makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            throw AppError(QStringLiteral("Korvina jest już otwarta na tym komputerze. Przejdź do "
                                          "jej okna; drugie okno mogłoby nadpisać jej dane."),
                           QStringLiteral("data folder lock held: ") + info.absolutePath());
        throw AppError(QStringLiteral("Nie udało się otworzyć katalogu danych aplikacji."),
                       QStringLiteral("data folder lock: ") + info.absolutePath());
    }
    return lock;
}

json::object dataFileToJson(const AppData& data) {
    json::object root;
    for (const DataFileKey& k : dataFileKeys()) root[k.key] = k.write(data);
    return root;
}

QByteArray dataFileText(const AppData& data, std::size_t expectedSize) {
    // A little over the last file's size: a save after a few edits fits without regrowing.
    base::JsonStream out(expectedSize + expectedSize / 16 + 4096);
    out.beginObject();
    for (const DataFileKey& k : dataFileKeys()) {
        out.key(k.key);
        k.stream(data, out);
    }
    out.endObject();
    return out.take();
}

namespace {

// Keys whose records were read beforehand from their own texts, with their readings.
using ReadLists = std::vector<std::pair<const DataFileKey*, ListReading>>;

DataFileReadResult readRoot(const json::object& root, AppData defaults, ReadLists* lists) {
    DataFileReadResult result{std::move(defaults), {}};
    // A tree parsed into an arena dies with it; JSON the data keeps must not point into it.
    const bool ownStorage = root.storage().get() == json::storage_ptr().get();
    const auto readOne = [&](const DataFileKey& k) {
        try {
            if (lists) {
                const auto read = std::find_if(lists->begin(), lists->end(),
                                               [&](const auto& l) { return l.first == &k; });
                if (read != lists->end()) {
                    read->second.finish(result.data, result.problems);
                    return;
                }
            }
            if (k.keepsJson && !ownStorage) {
                json::object copy;
                if (const json::value* v = root.if_contains(k.key))
                    copy.emplace(k.key, json::value(*v, json::storage_ptr()));
                k.read(copy, k.key, result.data, result.problems);
                return;
            }
            k.read(root, k.key, result.data, result.problems);
        } catch (const std::exception& e) {
            result.problems << keyName(k.key) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    };
    const DataFileKey* workspace = nullptr;
    for (const DataFileKey& k : dataFileKeys()) {
        if (k.key == kWorkspaceKey) {
            workspace = &k;
            continue;
        }
        readOne(k);
    }
    if (workspace) readOne(*workspace);
    return result;
}

const DataFileKey* findKey(std::string_view key) {
    for (const DataFileKey& k : dataFileKeys())
        if (k.key == key) return &k;
    return nullptr;
}

// The text of a value the iteration stands on: a whole object or list, or one scalar token.
bool valueText(simdjson::ondemand::value& value, std::string_view& text) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return false;
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object o;
        return !value.get_object().get(o) && !o.raw_json().get(text);
    }
    if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array a;
        return !value.get_array().get(a) && !a.raw_json().get(text);
    }
    text = value.raw_json_token();
    return true;
}

// A key exactly as the file spells it, with no escape or control character to interpret.
bool plainKey(simdjson::ondemand::field& field, std::string_view& key) {
    const char* raw = field.key().raw();  // before unescaping, which consumes the key
    if (field.unescaped_key().get(key)) return false;
    if (std::memcmp(raw, key.data(), key.size()) != 0 || raw[key.size()] != '"') return false;
    return std::none_of(key.begin(), key.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Takes a thread's share of the heap in large steps before its records take it in small
// ones: the C library grows a thread's heap a page at a time, and each step briefly locks the
// process's memory map against every other thread's page faults. What is given back here
// stays open to that thread's heap.
void takeHeapAhead() {
    constexpr std::size_t kBlock = 120 * 1024;  // under the size the library maps on its own
    constexpr std::size_t kBlocks = 64;         // about one thread's share of a large file
    std::array<void*, kBlocks> blocks{};
    for (void*& block : blocks) block = std::malloc(kBlock);
    for (void* block : blocks) std::free(block);
}

// Runs the chunks' jobs as the scan hands them over, on a few threads, and on the caller's
// once the scan is done. A job that throws (other than a record's own problems, which the
// chunks keep) makes the whole reading unreadable.
class ChunkPool {
public:
    // `large`: the helpers take their heap ahead.
    ChunkPool(std::atomic<bool>& unreadable, bool large)
        : m_unreadable(unreadable),
          m_helpers(std::min<std::size_t>(std::thread::hardware_concurrency(), 16)),
          m_large(large) {}
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    // Left without finish(): the reading failed, so the jobs left need not run.
    ~ChunkPool() {
        if (!m_finished) m_unreadable.store(true, std::memory_order_relaxed);
        finish();
    }

    void add(ChunkJob job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
        // One more helper for each job while there are fewer than the machine has cores for.
        if (m_threads.size() + 1 < m_helpers) {
            try {
                m_threads.emplace_back([this] {
                    if (m_large) takeHeapAhead();
                    work();
                });
            } catch (const std::system_error&) {
                m_helpers = 0;  // the caller's thread does the rest
            }
        }
    }

    // Runs what is left, also on the caller's thread, and waits for every job.
    void finish() {
        m_finished = true;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
        work();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

private:
    void work() {
        try {
            std::optional<RecordParser> parser;
            while (true) {
                ChunkJob job;
                {
                    std::unique_lock lock(m_mutex);
                    m_ready.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
                    if (m_jobs.empty()) return;
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                if (!parser) parser.emplace();
                job(*parser);
            }
        } catch (...) {
            m_unreadable.store(true, std::memory_order_relaxed);
        }
    }

    std::atomic<bool>& m_unreadable;
    std::size_t m_helpers;
    bool m_large;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<ChunkJob> m_jobs;
    bool m_closed = false;
    bool m_finished = false;
    std::vector<std::thread> m_threads;
};

// The file read without a tree of the whole: simdjson finds each key's value and each record's
// text, and the records are read on several threads while the scan goes on, each straight from
// its text where it has the writer's form, else through a Boost.JSON tree of its own text and
// its usual reader. Both give what the whole tree would, problems included. Nothing when the
// text is not plainly well formed (or a key repeats): the reading through the whole tree then
// runs and says what is wrong. `readable` is how many bytes from text's start may be read.
std::optional<DataFileReadResult> readWithParser(simdjson::ondemand::parser& parser,
                                                 std::string_view text, std::size_t readable,
                                                 const AppData& defaults) {
    simdjson::ondemand::document doc;
    if (parser.iterate(text.data(), text.size(), readable).get(doc)) return std::nullopt;
    simdjson::ondemand::object top;
    if (doc.get_object().get(top)) return std::nullopt;
    struct KeyText {
        std::string_view key;
        std::string_view text;
    };
    std::vector<KeyText> values;
    std::atomic<bool> unreadable{false};
    ReadLists lists;
    // After the lists, so that its threads are done before the lists go.
    ChunkPool pool(unreadable, text.size() >= kLargeFileBytes);
    std::vector<std::string_view> seen;
    for (auto entry : top) {
        simdjson::ondemand::field field;
        std::string_view key;
        if (std::move(entry).get(field) || !plainKey(field, key)) return std::nullopt;
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return std::nullopt;
        seen.push_back(key);
        simdjson::ondemand::value& value = field.value();
        const DataFileKey* k = findKey(key);
        simdjson::ondemand::json_type type;
        if (value.type().get(type)) return std::nullopt;
        if (k && k->readItems && type == simdjson::ondemand::json_type::array) {
            simdjson::ondemand::array items;
            if (value.get_array().get(items)) return std::nullopt;
            lists.emplace_back(k, k->readItems(k->key, text.data() + readable, unreadable));
            ListReading& reading = lists.back().second;
            ItemTexts texts;
            std::size_t first = 0;
            for (auto item : items) {
                simdjson::ondemand::value v;
                std::string_view itemText;
                if (std::move(item).get(v) || !valueText(v, itemText)) return std::nullopt;
                texts.push_back(itemText);
                if (texts.size() == kChunkRecords) {
                    pool.add(reading.addChunk(std::move(texts), first));
                    first += kChunkRecords;
                    texts = {};
                    texts.reserve(kChunkRecords);
                }
            }
            if (!texts.empty()) pool.add(reading.addChunk(std::move(texts), first));
            continue;
        }
        // Every other value, known key or not, still passes Boost.JSON's own checks.
        std::string_view valueSlice;
        if (!valueText(value, valueSlice)) return std::nullopt;
        values.push_back({key, valueSlice});
    }
    // Nothing may follow the root.
    const char* after = nullptr;
    if (doc.current_location().get(after) != simdjson::OUT_OF_BOUNDS) return std::nullopt;

    json::monotonic_resource arena;
    json::object root(&arena);
    root.reserve(values.size());
    for (const KeyText& v : values) {
        boost::system::error_code ec;
        json::value parsed = parseSlice(v.text, 1, &arena, ec);
        if (ec) return std::nullopt;
        root.emplace(json::string_view(v.key.data(), v.key.size()), std::move(parsed));
    }
    pool.finish();
    if (unreadable.load()) return std::nullopt;
    return readRoot(root, defaults, &lists);
}

// The same, with simdjson's padding made where the bytes have no room for it.
std::optional<DataFileReadResult> readFromText(std::string_view text, std::size_t readable,
                                               const AppData& defaults) {
    simdjson::padded_string copy;
    if (readable < text.size() + simdjson::SIMDJSON_PADDING) {
        copy = simdjson::padded_string(text);
        text = copy;
        readable = copy.size() + simdjson::SIMDJSON_PADDING;
    }
    auto parser = std::make_unique<simdjson::ondemand::parser>();
    auto result = readWithParser(*parser, text, readable, defaults);
    // The parser's index of a large file is as large as the file.
    if (text.size() >= kLargeFileBytes) releaseAside(std::move(parser));
    return result;
}

}  // namespace

DataFileReadResult dataFileFromJson(const json::object& root, AppData defaults) {
    return readRoot(root, std::move(defaults), nullptr);
}

std::optional<DataFileReadResult> dataFileFromText(std::string_view text, const AppData& defaults,
                                                   std::size_t readable) {
    return readFromText(text, readable, defaults);
}

QCoro::Task<void> loadAppStateFromDataFile(AppState& state) {
    const QString path = state.dataFile().path();
    // Left by a write that never reached its rename; only this copy of the program writes here.
    QFile::remove(path + QStringLiteral(".tmp"));
    if (!QFileInfo::exists(path)) co_return;
    const QString backup = path + QStringLiteral(".bak");
    FileReading main = readDataFileAt(path, state.data());
    if (!main.opened) {
        // Nothing may replace a file that could not be read, so saving waits for the user.
        logDiagnostic(QStringLiteral("Data file cannot be opened: ") + main.openError);
        state.dataFile().holdWrites();
        state.setDataFileNotice(
            DataFileNotice{unreadableDataFileMessage(path, main.openError), true});
        co_return;
    }
    if (main.problems.isEmpty()) {
        state.replaceData(std::move(main.read->data));
        if (static_cast<std::size_t>(main.bytes.size()) >= kLargeFileBytes)
            releaseAside(std::move(main.bytes));
        co_return;
    }
    for (const QString& problem : main.problems)
        logDiagnostic(QStringLiteral("Data file skipped: ") + problem);
    const QString copy = keepCopy(path, main.bytes, state.clock().now());
    if (!copy.isEmpty())
        logDiagnostic(QStringLiteral("Data file kept as read before any save: ") + copy);
    // The damaged file must not become the ".bak" at the next save.
    state.dataFile().leaveBackupAlone();
    FileReading fallback;
    if (QFileInfo::exists(backup)) fallback = readDataFileAt(backup, state.data());
    const bool fromBackup = readsBetter(fallback, main);
    FileReading& chosen = fromBackup ? fallback : main;
    QString message;
    if (fromBackup) {
        message = QStringLiteral(
                      "Plik danych był uszkodzony, więc wczytano jego kopię zapasową "
                      "(%1).")
                      .arg(QDir::toNativeSeparators(backup));
    } else if (chosen.read) {
        message = QStringLiteral("Nie wszystkie dane z pliku dało się odczytać (pominięte: %1).")
                      .arg(skippedByKind(chosen.problems));
    } else {
        message = QStringLiteral(
            "Pliku danych nie dało się odczytać; program zaczyna bez danych "
            "zapisanych na tym komputerze, a resztę pobierze z serwera.");
    }
    if (!copy.isEmpty())
        message += QStringLiteral(" Plik w stanie sprzed zmian zachowano jako %1.")
                       .arg(QDir::toNativeSeparators(copy));
    state.setDataFileNotice(DataFileNotice{message, false});
    if (chosen.read) state.replaceData(std::move(chosen.read->data));
}

QString unreadableDataFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral(
               "Nie można otworzyć pliku danych %1 (%2). Program działa, ale niczego "
               "nie zapisuje na dysku, dopóki nie wybierzesz „Spróbuj ponownie” albo "
               "„Zacznij od nowa”.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QCoro::Task<void> retryDataFileRead(AppState& state) {
    if (!state.dataFile().writesHeld()) co_return;
    const QString path = state.dataFile().path();
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) ||
            (file.read(1), file.error() != QFileDevice::NoError)) {
            state.setDataFileNotice(
                DataFileNotice{unreadableDataFileMessage(path, file.errorString()), true});
            co_return;
        }
    }
    // What was changed meanwhile is only in memory: it stays queued beside what the file had.
    const JsonRecordList pending = state.data().pendingOperations;
    const JsonRecordList rejected = state.data().rejectedOperations;
    state.dataFile().resumeWrites();
    state.setDataFileNotice(std::nullopt);
    QCoro::Task<void> load = loadAppStateFromDataFile(state);
    co_await std::move(load);
    state.change([&](AppData& d) {
        for (const json::object& op : pending)
            if (!d.pendingOperations.contains(op)) d.pendingOperations.append(op);
        for (const json::object& op : rejected)
            if (!d.rejectedOperations.contains(op)) d.rejectedOperations.append(op);
    });
    if (!state.dataFile().writesHeld()) {
        QCoro::Task<void> save = saveAppStateToDataFile(state);
        co_await std::move(save);
    }
}

QString startDataFileAnewQuestion(const AppState& state) {
    const QString path = state.dataFile().path();
    const QFileInfo info(path);
    QString file = QDir::toNativeSeparators(path);
    if (info.exists())
        file += QStringLiteral(" (zmieniony %1)")
                    .arg(info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return QStringLiteral(
               "Plik danych %1 zostanie zastąpiony danymi, które program ma teraz w "
               "pamięci. Przepadnie wszystko, co było zapisane tylko w tym pliku: "
               "zmiany niewysłane na serwer i ustawienia tego komputera. "
               "Zacząć od nowa?")
        .arg(file);
}

QCoro::Task<void> startDataFileAnew(AppState& state) {
    if (!state.dataFile().writesHeld()) co_return;
    state.dataFile().resumeWrites();
    state.dataFile().leaveBackupAlone();
    state.setDataFileNotice(std::nullopt);
    QCoro::Task<void> save = saveAppStateToDataFile(state);
    co_await std::move(save);
}

QCoro::Task<void> saveAppStateToDataFile(AppState& state) {
    if (state.isDisposed()) co_return;
    // The copy shares every list with the state; later changes detach the state's side.
    // The last file's size sizes the next one's buffer; only a hint, so one for all states.
    static std::atomic<std::size_t> lastSize{0};
    SnapshotFileWriter::Serializer serialize = [snapshot = state.data()] {
        QByteArray text = dataFileText(snapshot, lastSize.load(std::memory_order_relaxed));
        lastSize.store(static_cast<std::size_t>(text.size()), std::memory_order_relaxed);
        return text;
    };
    QCoro::Task<void> write = state.dataFile().write(std::move(serialize));
    co_await std::move(write);
    state.notify();
}

}  // namespace korvina::core
