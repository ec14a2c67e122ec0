#include "app/ui/search_page.h"

#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::ui {

SearchPage::SearchPage(const QString& title, const QString& hint, const QString& name,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(name + QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Wstecz"));
    setStyleRole(back, "text");
    m_query = new QLineEdit(this);
    m_query->setObjectName(name + QStringLiteral("Query"));
    m_query->setPlaceholderText(hint);
    m_query->setClearButtonEnabled(true);
    bar->addWidget(back);
    bar->addWidget(m_query, 1);
    layout->addLayout(bar);
    m_list = new QListWidget(this);
    m_list->setObjectName(name + QStringLiteral("Results"));
    layout->addWidget(m_list, 1);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void SearchPage::start() {
    connect(m_query, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, m_list, &QListWidget::itemClicked);
    rebuild();
}

}  // namespace korvina::ui
