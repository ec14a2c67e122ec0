#include "app/services/update_dialog.h"

#include "app/platform/safe_launch.h"
#include "app/services/update_checker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace korvina::services {

UpdateDialog::UpdateDialog(UpdateChecker& checker, QWidget* parent)
    : QDialog(parent),
      m_checker(checker),
      m_body(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_snack(new QLabel(this)),
      m_retry(new QPushButton(QStringLiteral("Spróbuj ponownie"), this)),
      m_update(new QPushButton(QStringLiteral("Aktualizuj"), this)) {
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body->setWordWrap(true);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);
    m_progress->setRange(0, 0);
    layout->addWidget(m_progress);
    m_snack->setWordWrap(true);
    m_snack->hide();
    layout->addWidget(m_snack);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_update);
    m_update->setDefault(true);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        launchDetached(m_checker.check(true), QStringLiteral("Update check error: "));
    });
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_checker.openAvailableUpdate()) return;
        m_snack->setText(
            QStringLiteral("Nie udało się otworzyć aktualizacji. Spróbuj ponownie później."));
        m_snack->show();
        QTimer::singleShot(4000, m_snack, &QWidget::hide);
    });
    connect(&m_checker, &UpdateChecker::changed, this, &UpdateDialog::redraw);
    redraw();
}

void UpdateDialog::redraw() {
    const UpdateDialogContent c = updateDialogContent(m_checker);
    setWindowTitle(c.title);
    m_body->setText(c.lines.join(QLatin1Char('\n')));
    m_progress->setVisible(c.progress);
    m_retry->setVisible(c.showRetry);
    m_retry->setEnabled(c.retryEnabled);
    m_update->setVisible(c.showUpdate);
}

void showUpdateDialog(UpdateChecker& checker, QWidget* parent) {
    auto* dialog = new UpdateDialog(checker, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace korvina::services
