#include "app/orders/order_code_dialog.h"

#include "app/core/app_state.h"
#include "app/orders/order_list.h"
#include "app/platform/app_error.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::orders {

OrderCodeDialog::OrderCodeDialog(const PlatformRegistry& platform, CodeDialogMode mode,
                                 QWidget* parent)
    : QDialog(parent), m_platform(platform) {
    const CodeDialogTexts texts = codeDialogTexts(mode);
    setObjectName(QStringLiteral("codeDialog"));
    setWindowTitle(texts.title);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(texts.title, this);
    ui::setStyleRole(title, "heading");
    layout->addWidget(title);
    auto* hint = new QLabel(texts.hint, this);
    hint->setWordWrap(true);
    ui::setStyleRole(hint, "secondary");
    layout->addWidget(hint);
    layout->addWidget(new QLabel(texts.fieldLabel, this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("code"));
    m_field->setAccessibleName(texts.fieldLabel);
    layout->addWidget(m_field);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("codeMessage"));
    m_message->setWordWrap(true);
    ui::setStyleRole(m_message, "error");
    m_message->hide();
    layout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    auto* picture = new QPushButton(QString::fromUtf8(kPickCodePicture), this);
    picture->setObjectName(QStringLiteral("codePicture"));
    picture->setAutoDefault(false);
    auto* submit = new QPushButton(texts.button, this);
    submit->setObjectName(QStringLiteral("codeSubmit"));
    submit->setAutoDefault(false);
    ui::setStyleRole(submit, "primary");
    buttons->addWidget(picture);
    buttons->addStretch(1);
    buttons->addWidget(submit);
    layout->addLayout(buttons);

    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { submitScannedCode(m_field->text()); });
    connect(submit, &QPushButton::clicked, this, [this] { submitScannedCode(m_field->text()); });
    connect(picture, &QPushButton::clicked, this, [this] {
        ui::whenDone(m_platform.fileDialogs().pickFileToOpen(
                         QString::fromUtf8(kPickCodePicture),
                         {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}),
                     this, [this](const std::optional<QString>& path) {
                         if (path) submitPicture(*path);
                     });
    });
    m_field->setFocus();
}

QString OrderCodeDialog::message() const {
    return m_message->isVisibleTo(this) ? m_message->text() : QString();
}

void OrderCodeDialog::submitScannedCode(const QString& text) {
    const std::optional<QString> code = m_submit.submit(text);
    if (!code) return;
    m_code = code;
    accept();
}

void OrderCodeDialog::submitPicture(const QString& path) {
    const std::optional<QString> text = readCodeFromPicture(QImage(path));
    if (!text) {
        m_message->setText(QString::fromUtf8(kNoCodeInPicture));
        m_message->show();
        return;
    }
    m_field->setText(*text);
    submitScannedCode(*text);
}

QCoro::Task<std::optional<QString>> openCodeDialog(QWidget* parent,
                                                   const PlatformRegistry& platform,
                                                   CodeDialogMode mode) {
    QCoro::Task<std::optional<std::optional<QString>>> shown = ui::showModal(
        new OrderCodeDialog(platform, mode, parent), [](OrderCodeDialog& d) { return d.code(); });
    const std::optional<std::optional<QString>> code = co_await std::move(shown);
    co_return code.value_or(std::nullopt);
}

void findOrderByScannedCode(QWidget* screen, core::AppState& state,
                            const PlatformRegistry& platform,
                            const std::function<void(const core::Order&)>& showOrderDetail,
                            const std::function<void(const QString&)>& showMessage) {
    core::AppState* s = &state;
    ui::whenDone(openCodeDialog(screen, platform, CodeDialogMode::order), screen,
                 [s, showOrderDetail, showMessage](const std::optional<QString>& code) {
                     if (!code || s->isDisposed() || !s->company().companyId) return;
                     const core::RecordList<core::Order> found =
                         ordersMatchingCode(s->data().orders, *code, *s->company().companyId);
                     if (found.size() == 1) {
                         if (showOrderDetail) showOrderDetail(found.front());
                     } else if (showMessage) {
                         showMessage(QString::fromUtf8(kOrderNotFoundByCode));
                     }
                 });
}

}  // namespace korvina::orders
