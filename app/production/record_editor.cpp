#include "app/production/record_editor.h"

#include "app/base/serial_task.h"
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/workspace.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/safe_launch.h"
#include "app/production/production_records.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace korvina::production {

namespace {

const QSet<QString>& choiceKeys() {
    static const QSet<QString> keys = {"orderId", "resourceId", "batchId", "recipeId",
                                       "status",  "outcome",    "type"};
    return keys;
}

// A typed number: a whole number stays an integer, anything else a decimal; none when the
// text is not a finite number.
std::optional<json::value> parseNumber(QString text) {
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (whole.match(text).hasMatch()) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok) return json::value(static_cast<std::int64_t>(n));
    }
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return json::value(d);
}

bool startsWith(const QByteArray& bytes, const QByteArray& magic) {
    return bytes.startsWith(magic);
}

}  // namespace

QualityPhotoUpload checkQualityPhoto(const QString& fileName, const QByteArray& bytes,
                                     const QString& companyId, const QString& objectId) {
    if (bytes.size() > kMaxQualityPhotoBytes) throw AppError(message::photoTooLarge);
    const QString extension = QFileInfo(fileName).suffix().toLower();
    const bool png = startsWith(bytes, QByteArray::fromHex("89504e470d0a1a0a"));
    const bool jpeg = startsWith(bytes, QByteArray::fromHex("ffd8ff"));
    const bool named = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ||
                       extension == QLatin1String("png");
    if (!named || (!png && !jpeg)) throw AppError(message::photoNotImage);
    QString stored = extension;
    if (png)
        stored = QStringLiteral("png");
    else if (stored == QLatin1String("png"))
        stored = QStringLiteral("jpg");
    return {companyId + QLatin1Char('/') + objectId + QLatin1Char('.') + stored,
            png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

RecordEditor::RecordEditor(core::ProductionWorkspace& workspace, QString kind,
                           std::optional<core::WorkspaceRecord> record, json::object prefilled,
                           FileDialogs* files, QObject* parent)
    : QObject(parent),
      m_ws(workspace),
      m_files(files),
      m_kind(std::move(kind)),
      m_record(std::move(record)) {
    const ProductionRecordContext c = productionRecordContext(m_ws);
    if (m_record) {
        m_id = m_record->id();
        m_data = m_record->data();
    } else {
        m_id = base::generateUuidV4();
        RecordDefaultsContext defaults;
        defaults.now = m_ws.state().clock().now().toLocalTime();
        defaults.member = m_ws.state().member().memberDisplayName;
        const auto first = [&](const QString& k) {
            const QList<core::WorkspaceRecord> list = productionRecordsOfKind(c, k);
            return list.isEmpty() ? QString() : list.front().id();
        };
        defaults.firstResource = first(kind::resource);
        defaults.firstBatch = first(kind::batch);
        const auto& orders = m_ws.state().data().orders;
        defaults.firstOrder = orders.isEmpty() ? QString() : orders.front().id;
        m_data = productionRecordDefaults(m_kind, defaults);
    }
    for (const auto& entry : prefilled) m_data[entry.key()] = entry.value();

    for (const QString& key : productionKindKeys(m_kind))
        if (base::findValue(m_data, key.toStdString())) m_keys << key;
    for (const auto& entry : m_data) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
        if (!m_keys.contains(key)) m_keys << key;
    }
    m_keys.removeIf([](const QString& key) { return isProductionHiddenKey(key); });

    for (const QString& key : m_keys) {
        const json::value& v = m_data.at(key.toStdString());
        if (key == QLatin1String("measurements") && v.is_array()) {
            QStringList parts;
            for (const json::value& m : v.get_array()) parts << productionValueText(m);
            m_inputs.insert(key, parts.join(QStringLiteral("; ")));
        } else {
            m_inputs.insert(key, productionValueText(v));
        }
    }
}

RecordEditor::~RecordEditor() = default;

bool RecordEditor::mayOpen(const core::ProductionWorkspace& workspace) {
    return productionAccess(workspace).canEdit();
}

QString RecordEditor::title() const {
    return (isNew() ? QStringLiteral("Dodaj") : QStringLiteral("Edytuj")) + QStringLiteral(" • ") +
           productionKindTitleWord(m_kind);
}

InputKind RecordEditor::inputKind(const QString& key) const {
    if (choiceKeys().contains(key)) return InputKind::Choice;
    if (isProductionDateTimeKey(key)) return InputKind::DateTime;
    if (isProductionNumberKey(key)) return InputKind::Number;
    if (isProductionLongTextKey(key)) return InputKind::LongText;
    return InputKind::Text;
}

QList<ChoiceOption> RecordEditor::options(const QString& key) const {
    const ProductionRecordContext c = productionRecordContext(m_ws);
    QList<ChoiceOption> out;
    const auto records = [&](const QString& k, const auto& label) {
        for (const core::WorkspaceRecord& r : productionRecordsOfKind(c, k))
            out << ChoiceOption{r.id(), label(r)};
    };
    if (key == QLatin1String("orderId")) {
        for (const core::Order& o : m_ws.state().data().orders)
            out << ChoiceOption{o.id, o.number + QStringLiteral(" • ") + o.itemName};
    } else if (key == QLatin1String("resourceId")) {
        records(kind::resource, [](const auto& r) { return productionRecordText(r, "name"); });
    } else if (key == QLatin1String("batchId")) {
        records(kind::batch, [](const auto& r) { return productionRecordText(r, "code"); });
    } else if (key == QLatin1String("recipeId")) {
        out << ChoiceOption{QString(), QStringLiteral("Bez receptury")};
        records(kind::recipe, [](const auto& r) {
            return productionRecordText(r, "name") + QStringLiteral(" / ") +
                   productionRecordText(r, "version");
        });
    } else if (key == QLatin1String("status")) {
        out = batchStages();
    } else if (key == QLatin1String("outcome")) {
        out = checkOutcomes();
    } else if (key == QLatin1String("type")) {
        out = stationTypes();
    }
    return out;
}

void RecordEditor::setText(const QString& key, const QString& text) {
    if (!m_inputs.contains(key) || m_inputs.value(key) == text) return;
    m_inputs.insert(key, text);
    emit changed();
}

QDateTime RecordEditor::pickerStart(const QString& key) const {
    json::object probe{{"v", base::toJsonString(text(key))}};
    return productionRecordDate(probe, QStringLiteral("v"))
        .value_or(m_ws.state().clock().now().toLocalTime());
}

void RecordEditor::setPickedDateTime(const QString& key, const QDate& date, const QTime& time) {
    setText(key, productionDateTimeText(
                     QDateTime(date, QTime(time.hour(), time.minute()), Qt::LocalTime)));
}

void RecordEditor::setMessage(std::optional<QString> text) {
    m_message = std::move(text);
    emit changed();
}

json::object RecordEditor::typedData() const {
    json::object data = m_data;
    for (const QString& key : m_keys) {
        const QString typed = text(key).trimmed();
        const std::string k = key.toStdString();
        if (isProductionNumberKey(key)) {
            if (typed.isEmpty() &&
                (key == QLatin1String("targetMin") || key == QLatin1String("targetMax"))) {
                data[k] = nullptr;
                continue;
            }
            std::optional<json::value> n = parseNumber(typed);
            if (!n) throw AppError(message::invalidValue(label(key)));
            data[k] = std::move(*n);
        } else if (key == QLatin1String("measurements")) {
            json::array list;
            if (!typed.isEmpty())
                for (const QString& piece : typed.split(QLatin1Char(';'))) {
                    std::optional<json::value> n = parseNumber(piece);
                    if (!n) throw AppError(message::invalidValue(label(key)));
                    list.push_back(std::move(*n));
                }
            data[k] = std::move(list);
        } else {
            data[k] = base::toJsonString(typed);
        }
    }
    if (m_kind == kind::batch) {
        const QString recipe = productionRecordText(data, QStringLiteral("recipeId"));
        const bool same =
            m_record && productionRecordText(*m_record, QStringLiteral("recipeId")) == recipe;
        if (!same) {
            const core::WorkspaceRecord* r =
                productionRecordById(productionRecordContext(m_ws), recipe);
            data["recipeSnapshot"] =
                r && r->kind() == kind::recipe
                    ? json::value(json::string(base::serializeJson(r->data()).toStdString()))
                    : json::value("");
        }
    }
    return data;
}

QCoro::Task<bool> RecordEditor::save() {
    if (m_saving) co_return false;
    QPointer<RecordEditor> self(this);
    m_saving = true;
    emit changed();
    if (std::shared_ptr<base::detail::ChainLink> upload = m_upload) {
        co_await base::detail::ChainLink::Awaiter{upload.get()};
        if (!self) co_return false;
        // The photo the user waited for did not arrive: the dialog stays open saying so.
        if (m_uploadFailed) {
            m_saving = false;
            emit changed();
            co_return false;
        }
    }
    std::optional<QString> failure;
    try {
        json::object data = typedData();
        QCoro::Task<core::WorkspaceRecord> storing =
            saveProductionRecord(m_ws, m_kind, std::move(data), m_id);
        const core::WorkspaceRecord stored = co_await std::move(storing);
        if (!self) co_return true;
        m_record = stored;
        m_data = stored.data();
    } catch (const AppError& e) {
        failure = e.userMessage();
    } catch (...) {
        failure = message::saveFailed;
    }
    if (!self) co_return false;
    m_saving = false;
    if (failure) {
        setMessage(failure);
        co_return false;
    }
    emit changed();
    emit saved(message::savedLocally);
    co_return true;
}

namespace {
QCoro::Task<void> saveAndForget(QPointer<RecordEditor> editor) {
    if (!editor) co_return;
    QCoro::Task<bool> saving = editor->save();
    co_await std::move(saving);
}
}  // namespace

void RecordEditor::startSave() {
    launchDetached(saveAndForget(this), QStringLiteral("Production record save error: "));
}

void RecordEditor::startPhotoUpload() {
    launchDetached(uploadPhoto(), QStringLiteral("Quality photo error: "));
}

QCoro::Task<void> RecordEditor::uploadPhoto() {
    if (!canAddPhoto() || !hasPhotoButton()) co_return;
    QPointer<RecordEditor> self(this);
    if (!m_files) {
        setMessage(message::photoFailed);
        co_return;
    }
    QCoro::Task<std::optional<QString>> picking = m_files->pickFileToOpen(
        QStringLiteral("Zdjęcie kontroli"),
        {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")});
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!self || !chosen || !canAddPhoto()) co_return;

    core::AppState& state = m_ws.state();
    QualityPhotoUpload photo;
    QByteArray bytes;
    try {
        QFile file(*chosen);
        // The size first, so a large file is not read in full.
        if (file.size() > kMaxQualityPhotoBytes) throw AppError(message::photoTooLarge);
        if (!file.open(QIODevice::ReadOnly)) throw AppError(message::photoFailed);
        bytes = file.readAll();
        const QString company = state.company().companyId.value_or(QString());
        if (company.isEmpty() || !state.backendClient()) throw AppError(message::photoFailed);
        photo = checkQualityPhoto(*chosen, bytes, company, base::generateUuidV4());
    } catch (const AppError& e) {
        setMessage(e.userMessage());
        co_return;
    }

    auto link = std::make_shared<base::detail::ChainLink>();
    m_upload = link;
    emit changed();
    bool uploaded = false;
    try {
        core::backend::UploadOptions options;
        options.contentType = photo.contentType;
        options.cacheControl = QStringLiteral("3600");
        options.upsert = false;
        QCoro::Task<QString> sending = state.backendClient()->storage().upload(
            kQualityPhotoBucket, photo.path, std::move(bytes), options);
        co_await std::move(sending);
        uploaded = true;
    } catch (...) {
    }
    if (self) {
        m_upload.reset();
        m_uploadFailed = !uploaded;
        if (uploaded) m_data["photoPath"] = base::toJsonString(photo.path);
        setMessage(uploaded ? message::photoAdded : message::photoFailed);
    }
    // A save waiting for this photo goes on now, with the path in the data.
    link->finish();
}

}  // namespace korvina::production
