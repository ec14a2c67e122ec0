#include "app/customers/customer_dialogs.h"

#include "app/customers/customer_search.h"
#include "app/ui/modal_dialog.h"

#include "app/ui/icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::customers {

using ui::plainLabel;

CustomerHistoryDialog::CustomerHistoryDialog(const CustomerHistory& history, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("customerHistory"));
    setWindowTitle(history.title);
    auto* layout = new QVBoxLayout(this);
    auto* title = plainLabel(history.title, this, "heading");
    title->setObjectName(QStringLiteral("historyTitle"));
    layout->addWidget(title);
    if (history.rows.isEmpty()) {
        layout->addWidget(plainLabel(history.emptyText, this));
    } else {
        layout->addWidget(plainLabel(history.nipLine, this));
        if (!history.address.isEmpty()) layout->addWidget(plainLabel(history.address, this));
        auto* summary = plainLabel(history.summary, this, "secondary");
        summary->setObjectName(QStringLiteral("historySummary"));
        layout->addWidget(summary);
        if (history.profitability) {
            layout->addWidget(profitabilityLabel(*history.profitability, this));
            layout->addWidget(plainLabel(history.costsLine, this, "secondary"));
        }
        for (const CustomerHistoryRow& row : history.rows) {
            auto* box = new QFrame(this);
            ui::setStyleRole(box, "card");
            auto* rowLayout = new QHBoxLayout(box);
            auto* texts = new QVBoxLayout;
            auto* number = plainLabel(row.number, box);
            number->setStyleSheet(QStringLiteral("font-weight: 700;"));
            texts->addWidget(number);
            texts->addWidget(plainLabel(row.detail, box, "secondary"));
            rowLayout->addLayout(texts, 1);
            auto* chip = new QLabel(row.stage, box);
            chip->setStyleSheet(
                QStringLiteral("border: 1px solid #DBE0E4; border-radius: 6px; padding: 2px 8px;"));
            rowLayout->addWidget(chip, 0, Qt::AlignVCenter);
            layout->addWidget(box);
        }
    }
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

CustomerSearchPage::CustomerSearchPage(core::RecordList<core::Customer> customers, QWidget* parent)
    : SearchPage(QStringLiteral("Szukaj klienta"), QStringLiteral("Nazwa, NIP, telefon lub e-mail"),
                 QStringLiteral("customer"), parent),
      m_customers(std::move(customers)) {
    start();
    resize(480, 560);
}

void CustomerSearchPage::choose(int row) {
    m_chosen = m_shown.value(row);
    accept();
}

void CustomerSearchPage::rebuild() {
    m_shown = searchCustomers(m_customers, query()->text());
    list()->clear();
    for (const core::Customer& c : m_shown) {
        const QString subtitle = customerSearchSubtitle(c);
        list()->addItem(ui::glyph::person + QStringLiteral("  ") + c.name +
                        (subtitle.isEmpty() ? QString() : QStringLiteral("\n") + subtitle));
    }
}

QCoro::Task<std::optional<core::Customer>> customerSearchPage(
    QWidget* parent, core::RecordList<core::Customer> customers) {
    QCoro::Task<std::optional<std::optional<core::Customer>>> shown =
        ui::showModal(new CustomerSearchPage(std::move(customers), parent),
                      [](CustomerSearchPage& page) { return page.chosen(); });
    const std::optional<std::optional<core::Customer>> chosen = co_await std::move(shown);
    co_return chosen.value_or(std::nullopt);
}

QLabel* profitabilityLabel(const ProfitabilityLine& line, QWidget* parent) {
    QString mark;
    QString style = QStringLiteral("color: #515B64;");
    if (line.tone == ProfitTone::gain) {
        mark = QStringLiteral("↗ ");
        style = QStringLiteral("color: #0B7056; font-weight: 700;");
    } else if (line.tone == ProfitTone::loss) {
        mark = QStringLiteral("↘ ");
        style = QStringLiteral("color: #B32045; font-weight: 700;");
    }
    auto* label = new QLabel(mark + line.text, parent);
    label->setObjectName(QStringLiteral("profitabilityLine"));
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

}  // namespace korvina::customers
