#pragma once

#include "app/customers/customer_register.h"
#include "app/ui/search_page.h"

#include <QDialog>
#include <QLabel>

#include <optional>

namespace korvina::customers {

// The profitability line: green with a rising mark, the error colour with a falling one, or
// neutral grey.
[[nodiscard]] QLabel* profitabilityLabel(const ProfitabilityLine& line, QWidget* parent);

// The order history of one customer, with turnover for members who may see prices.
class CustomerHistoryDialog : public QDialog {
    Q_OBJECT
public:
    CustomerHistoryDialog(const CustomerHistory& history, QWidget* parent = nullptr);
};

// Finds a customer by name, NIP, phone or e-mail; accepted with a choice.
class CustomerSearchPage : public ui::SearchPage {
    Q_OBJECT
public:
    CustomerSearchPage(core::RecordList<core::Customer> customers, QWidget* parent = nullptr);
    [[nodiscard]] const std::optional<core::Customer>& chosen() const { return m_chosen; }

private:
    void rebuild() override;
    void choose(int row) override;

    core::RecordList<core::Customer> m_customers;
    core::RecordList<core::Customer> m_shown;
    std::optional<core::Customer> m_chosen;
};

// The customer search over `customers` (see ui::showModal); the chosen customer or none.
[[nodiscard]] QCoro::Task<std::optional<core::Customer>> customerSearchPage(
    QWidget* parent, core::RecordList<core::Customer> customers);

}  // namespace korvina::customers
