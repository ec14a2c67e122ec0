#pragma once

#include "app/core/company_lookup.h"

#include "app/core/records/customer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::customers {

inline constexpr auto kNoCustomersRight = "Brak uprawnień do zarządzania klientami.";
// Throws the refusal above for a member who may not add, change or remove customers.
void requireCustomerRight(const core::AppState& state);

// What the NIP field keeps of a typed or pasted text: its separators (blanks, hyphens, dots)
// go first, then the 10-character limit applies, so "774-000-14-54" stays whole.
inline constexpr int kNipFieldLength = 10;
[[nodiscard]] QString nipFieldText(const QString& typed);

// The first customer whose NIP digits equal the digits of `nip`; none for a NIP without digits.
[[nodiscard]] std::optional<core::Customer> findCustomerByNip(
    const core::RecordList<core::Customer>& customers, const QString& nip);

// Stores the customer as a guarded task: the `customers` row is sent (or queued offline), the
// local list gets the customer (create: appended after dropping any with its id; update: in
// place of the one with its id), is sorted by name and the state is saved. Returns the
// failure's message, none on success.
QCoro::Task<std::optional<QString>> createCustomer(core::AppState& state, core::Customer customer);
QCoro::Task<std::optional<QString>> updateCustomer(core::AppState& state, core::Customer customer);

// The seven texts of the customer form.
struct CustomerFormFields {
    QString name{};
    QString nip{};
    QString address{};
    QString phone{};
    QString email{};
    QString notes{};
    QString defaultRate{};  // zł per m², "," or "." as the decimal mark
};

enum class CustomerSaveOutcome {
    ignored,  // the state was busy
    saved,    // the form closes
    refused,  // `message` is shown and the form stays open
};

struct CustomerSaveResult {
    CustomerSaveOutcome outcome = CustomerSaveOutcome::ignored;
    QString message{};
};

// What the customer form does, without the widgets: its fields, the company lookup by NIP with
// its status line, and the save. The form calls close() when it goes away; a lookup that ends
// after that changes nothing.
class CustomerEditor : public QObject {
    Q_OBJECT
public:
    CustomerEditor(core::AppState& state, std::optional<core::Customer> editing,
                   core::CompanyLookup lookup, QObject* parent = nullptr);

    [[nodiscard]] bool isNew() const { return !m_editing.has_value(); }
    // "Nowy klient" or "Edytuj klienta".
    [[nodiscard]] QString title() const;

    [[nodiscard]] const CustomerFormFields& fields() const { return m_fields; }
    void setFields(CustomerFormFields fields) { m_fields = std::move(fields); }

    [[nodiscard]] const QString& statusLine() const { return m_status; }
    // The status line reports fetched data (green) rather than a problem.
    [[nodiscard]] bool statusIsSuccess() const;
    [[nodiscard]] bool lookupRunning() const { return m_lookupRunning; }
    [[nodiscard]] bool isClosed() const { return m_closed; }

    // "Pobierz dane firmy": checks the NIP and the customer list, then asks the lookup and
    // fills the name, NIP and address.
    QCoro::Task<void> fillCustomerFromNip();
    // "Zapisz".
    QCoro::Task<CustomerSaveResult> saveCustomerFromForm();
    // The form's "Zapisz": the save above, its end told through `saved` or `saveRefused`
    // unless the form has closed meanwhile.
    QCoro::Task<void> save();

    void close();

signals:
    // The status line or the running flag changed.
    void changed();
    // The lookup replaced name, NIP and address.
    void fieldsReplaced();
    // The customer is stored: the form closes.
    void saved();
    // The save was refused with `message`; the form stays open.
    void saveRefused(const QString& message);

private:
    void setStatus(const QString& status);

    core::AppState& m_state;
    std::optional<core::Customer> m_editing;
    core::CompanyLookup m_lookup;
    CustomerFormFields m_fields;
    QString m_status;
    bool m_lookupRunning = false;
    bool m_closed = false;
};

}  // namespace korvina::customers
