#include "app/customers/customer_editor.h"

#include "app/core/typed_numbers.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/error_messages.h"
#include "app/core/offline_queue.h"
#include "app/core/permissions.h"
#include "app/core/tax_number.h"
#include "app/platform/app_error.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace korvina::customers {

namespace {

QCoro::Task<void> storeCustomer(core::AppState& state, core::Customer customer, bool create) {
    requireCustomerRight(state);
    const QString companyId = state.company().companyId.value_or(QString());
    const json::object row = core::customerToRow(customer, companyId);
    json::object payload{{"table", "customers"}, {"data", row}};
    core::AppState* s = &state;
    core::BackendAction remote = [s, row]() {
        return core::saveCompanyRecord(*s, QStringLiteral("customers"), row);
    };
    QCoro::Task<bool> gate = core::runOrQueueOfflineOperation(
        state, QStringLiteral("upsert"), std::move(payload), std::move(remote));
    co_await std::move(gate);
    state.change([&](core::AppData& d) {
        auto& list = d.customers;
        if (create) {
            list.removeIf([&](const core::Customer& c) { return c.id == customer.id; });
            list.append(customer);
        } else {
            list.editWhere([&](const core::Customer& c) { return c.id == customer.id; },
                           [&](core::Customer& c) { c = customer; });
        }
        core::sortCustomersByName(list);
    });
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
}

QCoro::Task<std::optional<QString>> runCustomerStore(core::AppState& state, core::Customer customer,
                                                     bool create) {
    core::AppState* s = &state;
    auto action = [s, customer, create]() { return storeCustomer(*s, customer, create); };
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(state, std::move(action));
    co_return co_await std::move(task);
}

}  // namespace

void requireCustomerRight(const core::AppState& state) {
    // The backend refuses the row, or deletes nothing and calls it done.
    if (!core::canManageCustomersOrOwner(state))
        throw AppError(QString::fromUtf8(kNoCustomersRight), QStringLiteral("no customer right"));
}

QString nipFieldText(const QString& typed) {
    QString kept;
    for (const QChar c : typed)
        if (!c.isSpace() && c != u'-' && c != u'.') kept.append(c);
    return kept.left(kNipFieldLength);
}

std::optional<core::Customer> findCustomerByNip(const core::RecordList<core::Customer>& customers,
                                                const QString& nip) {
    const QString digits = core::digitsOnly(nip);
    if (digits.isEmpty()) return std::nullopt;
    for (const core::Customer& c : customers)
        if (core::digitsOnly(c.taxId) == digits) return c;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> createCustomer(core::AppState& state, core::Customer customer) {
    return runCustomerStore(state, std::move(customer), true);
}

QCoro::Task<std::optional<QString>> updateCustomer(core::AppState& state, core::Customer customer) {
    return runCustomerStore(state, std::move(customer), false);
}

CustomerEditor::CustomerEditor(core::AppState& state, std::optional<core::Customer> editing,
                               core::CompanyLookup lookup, QObject* parent)
    : QObject(parent), m_state(state), m_editing(std::move(editing)), m_lookup(std::move(lookup)) {
    if (m_editing) {
        const core::Customer& c = *m_editing;
        m_fields = {c.name,
                    c.taxId,
                    c.address,
                    c.phone,
                    c.email,
                    c.notes,
                    c.defaultRateM2 == 0.0 ? QString() : core::formatDecimal(c.defaultRateM2, 2)};
    }
}

QString CustomerEditor::title() const {
    return isNew() ? QStringLiteral("Nowy klient") : QStringLiteral("Edytuj klienta");
}

bool CustomerEditor::statusIsSuccess() const {
    return m_status.contains(QLatin1String("Dane pobrane"));
}

void CustomerEditor::setStatus(const QString& status) {
    m_status = status;
    emit changed();
}

void CustomerEditor::close() {
    m_closed = true;
}

QCoro::Task<void> CustomerEditor::fillCustomerFromNip() {
    if (m_lookupRunning || m_closed) co_return;
    const QString digits = core::digitsOnly(m_fields.nip);
    if (!core::isValidPolishNip(digits)) {
        setStatus(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));
        co_return;
    }
    if (const auto known = findCustomerByNip(m_state.data().customers, digits);
        known && (!m_editing || known->id != m_editing->id)) {
        setStatus(QStringLiteral("Ten NIP jest już zapisany: ") + known->name +
                  QStringLiteral("."));
        co_return;
    }
    m_lookupRunning = true;
    setStatus(QString());

    // The form may go (and this editor with it) while the lookup runs.
    const QPointer<CustomerEditor> self(this);
    const core::CompanyLookup lookup = m_lookup;
    std::optional<core::CompanyLookupResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<core::CompanyLookupResult> call = lookup(digits);
        result = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_closed) co_return;

    m_lookupRunning = false;
    if (result) {
        m_fields.name = result->name;
        m_fields.nip = result->nip;
        m_fields.address = result->address;
        QStringList parts{QStringLiteral("Dane pobrane: ") + result->source};
        if (!result->regon.isEmpty()) parts << QStringLiteral("REGON ") + result->regon;
        if (!result->status.isEmpty()) parts << result->status;
        emit fieldsReplaced();
        setStatus(parts.join(QStringLiteral(" • ")));
    } else {
        setStatus(core::companyLookupFailureText(failure));
    }
}

QCoro::Task<CustomerSaveResult> CustomerEditor::saveCustomerFromForm() {
    if (m_state.isBusy()) co_return CustomerSaveResult{};
    const QString name = m_fields.name.trimmed();
    if (name.isEmpty())
        co_return CustomerSaveResult{CustomerSaveOutcome::refused,
                                     QStringLiteral("Wpisz nazwę klienta.")};
    core::Customer customer;
    customer.id = m_editing ? m_editing->id : base::generateUuidV4();
    customer.name = name;
    customer.taxId = core::digitsOnly(m_fields.nip);
    customer.address = m_fields.address.trimmed();
    customer.phone = m_fields.phone.trimmed();
    customer.email = m_fields.email.trimmed();
    customer.notes = m_fields.notes.trimmed();
    customer.defaultRateM2 = core::readDecimalInput(m_fields.defaultRate);

    const auto& customers = m_state.data().customers;
    const bool duplicate =
        !customer.taxId.isEmpty() &&
        std::any_of(customers.begin(), customers.end(), [&](const core::Customer& c) {
            return c.id != customer.id && core::digitsOnly(c.taxId) == customer.taxId;
        });
    if (duplicate)
        co_return CustomerSaveResult{CustomerSaveOutcome::refused,
                                     QStringLiteral("Klient o tym numerze NIP jest już zapisany.")};

    QCoro::Task<std::optional<QString>> store = isNew()
                                                    ? createCustomer(m_state, std::move(customer))
                                                    : updateCustomer(m_state, std::move(customer));
    const std::optional<QString> message = co_await std::move(store);
    if (message) co_return CustomerSaveResult{CustomerSaveOutcome::refused, *message};
    co_return CustomerSaveResult{CustomerSaveOutcome::saved, {}};
}

QCoro::Task<void> CustomerEditor::save() {
    const QPointer<CustomerEditor> self(this);
    QCoro::Task<CustomerSaveResult> saving = saveCustomerFromForm();
    const CustomerSaveResult result = co_await std::move(saving);
    if (!self || m_closed) co_return;
    if (result.outcome == CustomerSaveOutcome::saved)
        emit saved();
    else if (result.outcome == CustomerSaveOutcome::refused)
        emit saveRefused(result.message);
}

}  // namespace korvina::customers
