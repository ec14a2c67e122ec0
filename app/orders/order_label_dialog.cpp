#include "app/orders/order_label_dialog.h"

#include "app/orders/order_qr.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/qr_code.h"
#include "app/platform/safe_launch.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

constexpr int kQrUnits = 210;
constexpr int kQrQuietUnits = 18;

QLabel* paragraph(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    ui::setStyleRole(label, "secondary");
    return label;
}

}  // namespace

OrderLabelDialog::OrderLabelDialog(const PlatformRegistry& platform, core::Order order,
                                   QString companyId, QWidget* parent)
    : QDialog(parent),
      m_platform(platform),
      m_order(std::move(order)),
      m_companyId(std::move(companyId)) {
    setObjectName(QStringLiteral("orderLabel"));
    setWindowTitle(QString::fromUtf8(kOrderLabelTitle));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* number = new QLabel(m_order.number, this);
    number->setObjectName(QStringLiteral("labelNumber"));
    ui::setStyleRole(number, "heading");
    number->setStyleSheet(QStringLiteral("font-size: 22px;"));
    layout->addWidget(number);

    auto* qr = new QLabel(this);
    qr->setObjectName(QStringLiteral("labelQr"));
    qr->setFixedSize(kQrUnits, kQrUnits);
    try {
        const QrCode code = encodeQrCode(buildOrderQrPayload(m_companyId, m_order.id));
        qr->setPixmap(QPixmap::fromImage(renderQrImage(code, kQrUnits, kQrQuietUnits)));
    } catch (const AppError& e) {
        qr->setText(e.userMessage());
        qr->setWordWrap(true);
    }
    layout->addWidget(qr, 0, Qt::AlignHCenter);
    layout->addWidget(paragraph(
        QStringLiteral("Etykieta 50 × 50 mm. Kod nie zawiera danych klienta. Skanuj w Korvina: "
                       "Zlecenia → Skanuj QR."),
        this));
    layout->addWidget(paragraph(
        QStringLiteral("Mini drukarka: zapisz PNG i zaimportuj obraz w aplikacji drukarki. "
                       "Drukuj całą etykietę bez przycinania. PDF służy do drukarek systemowych; "
                       "ustaw rozmiar 50 × 50 mm i skalę 100%."),
        this));
    layout->addWidget(paragraph(
        QStringLiteral("Naklej na zawieszce lub opakowaniu. Zwykła etykieta termiczna nie jest "
                       "przeznaczona do pieca ani piaskowania."),
        this));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->hide();
    layout->addWidget(m_progress);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("labelError"));
    m_error->setWordWrap(true);
    ui::setStyleRole(m_error, "error");
    m_error->hide();
    layout->addWidget(m_error);

    // Two rows: four labels of this length do not fit side by side in a small dialog.
    auto* buttons = new QGridLayout;
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("labelClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* pdf = new QPushButton(QStringLiteral("Udostępnij PDF"), this);
    pdf->setObjectName(QStringLiteral("labelPdf"));
    connect(pdf, &QPushButton::clicked, this, [this] { exportLabel(LabelExport::pdf); });
    auto* print = new QPushButton(QStringLiteral("Drukuj"), this);
    print->setObjectName(QStringLiteral("labelPrint"));
    connect(print, &QPushButton::clicked, this, [this] { exportLabel(LabelExport::print); });
    auto* png = new QPushButton(QStringLiteral("Etykieta PNG"), this);
    png->setObjectName(QStringLiteral("labelPng"));
    ui::setStyleRole(png, "primary");
    connect(png, &QPushButton::clicked, this, [this] { exportLabel(LabelExport::png); });
    m_buttons = {close, pdf, print, png};
    buttons->addWidget(png, 0, 0);
    buttons->addWidget(print, 0, 1);
    buttons->addWidget(pdf, 1, 0);
    buttons->addWidget(close, 1, 1);
    layout->addLayout(buttons);
}

QString OrderLabelDialog::errorText() const {
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void OrderLabelDialog::setBusy(bool busy) {
    m_busy = busy;
    m_progress->setVisible(busy);
    for (auto* b : m_buttons) b->setEnabled(!busy);
}

void OrderLabelDialog::exportLabel(LabelExport mode) {
    if (m_busy) return;
    setBusy(true);
    m_error->hide();
    ui::whenDone(tryExportOrderLabel(m_platform, m_order, m_companyId, mode), this,
                 [this](bool done) {
                     if (!done) {
                         m_error->setText(QString::fromUtf8(kOrderLabelFailed));
                         m_error->show();
                     }
                     setBusy(false);
                 });
}

void showOrderLabelDialog(QWidget* parent, const PlatformRegistry& platform,
                          const core::Order& order, const QString& companyId) {
    auto* dialog = new OrderLabelDialog(platform, order, companyId, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace korvina::orders
