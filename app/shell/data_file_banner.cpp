#include "app/shell/data_file_banner.h"

#include "app/shell/main_shell_view_model.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

DataFileBanner::DataFileBanner(MainShellViewModel& vm, QWidget* parent)
    : QFrame(parent),
      m_vm(vm),
      m_message(new QLabel(this)),
      m_retry(new QPushButton(QStringLiteral("Spróbuj ponownie"), this)),
      m_startAnew(new QPushButton(QStringLiteral("Zacznij od nowa"), this)),
      m_dismiss(new QPushButton(QStringLiteral("Zamknij"), this)) {
    setObjectName(QStringLiteral("dataFileBanner"));
    ui::setStyleRole(this, "notice");
    m_message->setObjectName(QStringLiteral("dataFileMessage"));
    m_message->setTextFormat(Qt::PlainText);  // paths and names are shown as they are
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry->setObjectName(QStringLiteral("dataFileRetry"));
    m_startAnew->setObjectName(QStringLiteral("dataFileStartAnew"));
    m_dismiss->setObjectName(QStringLiteral("dataFileDismiss"));
    for (QPushButton* b : {m_retry, m_startAnew, m_dismiss}) {
        ui::setStyleRole(b, "text");
        b->setAutoDefault(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_startAnew);
    buttons->addWidget(m_dismiss);
    layout->addLayout(buttons);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_vm.retryDataFile(); });
    connect(m_startAnew, &QPushButton::clicked, this, &DataFileBanner::askToStartAnew);
    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_vm.dismissDataFileNotice(); });
    refresh();
}

void DataFileBanner::refresh() {
    const auto message = m_vm.dataFileMessage();
    setVisible(message.has_value());
    if (!message) return;
    m_message->setText(*message);
    const bool held = m_vm.dataFileWritesHeld();
    m_retry->setVisible(held);
    m_startAnew->setVisible(held);
    m_dismiss->setVisible(!held);
}

void DataFileBanner::askToStartAnew() {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zacząć od nowa?"),
                                m_vm.startDataFileAnewQuestion(), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("startDataFileAnewQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* yes = box->addButton(QStringLiteral("Zacznij od nowa"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box->setDefaultButton(qobject_cast<QPushButton*>(box->buttons().last()));
    connect(box, &QMessageBox::buttonClicked, this, [this, yes](QAbstractButton* clicked) {
        if (clicked == yes) m_vm.startDataFileAnew();
    });
    box->open();
}

}  // namespace korvina::shell
