#include "app/production/work_dialogs.h"

#include "app/platform/qr_code.h"
#include "app/production/production_export.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

constexpr int kQrPixels = 220;
constexpr int kPhotoSide = 560;

QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QPushButton* closeButton(QDialog* dialog, QHBoxLayout* row) {
    auto* close = new QPushButton(QStringLiteral("Zamknij"), dialog);
    close->setObjectName(QStringLiteral("close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    return close;
}

}  // namespace

BatchQrDialog::BatchQrDialog(const BatchQrView& view, QWidget* parent) : QDialog(parent) {
    QVBoxLayout* outer = ui::beginDialog(this, "batchQrDialog", view.title);
    setMinimumWidth(320);
    auto* qr = new QLabel(this);
    qr->setObjectName(QStringLiteral("batchQr"));
    try {
        qr->setPixmap(QPixmap::fromImage(
            renderQrImage(encodeQrCode(view.payload, QrErrorCorrection::Low), kQrPixels, 0)));
    } catch (...) {
        qr->setText(QStringLiteral("—"));
    }
    qr->setFixedSize(kQrPixels, kQrPixels);
    outer->addWidget(qr, 0, Qt::AlignHCenter);
    outer->addWidget(centred(view.line, this));
    outer->addWidget(centred(QStringLiteral("Kod partii — wyszukaj w Centrum produkcji"), this));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* print = new QPushButton(QStringLiteral("Drukuj / PDF"), this);
    print->setObjectName(QStringLiteral("printLabel"));
    connect(print, &QPushButton::clicked, this, &BatchQrDialog::printRequested);
    row->addWidget(print);
    closeButton(this, row);
    outer->addLayout(row);
}

ExportChoiceDialog::ExportChoiceDialog(QWidget* parent) : QDialog(parent) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "exportChoiceDialog", QStringLiteral("Eksport produkcji"));
    for (const auto& [label, answer] :
         {std::pair{QStringLiteral("Zestawienie partii — CSV"), kExportCsv},
          std::pair{QStringLiteral("Pełne dane — JSON"), kExportJson}}) {
        auto* button = new QPushButton(label, this);
        button->setObjectName(QStringLiteral("export-") + answer);
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            m_choice = answer;
            accept();
        });
        outer->addWidget(button);
    }
}

QCoro::Task<std::optional<QString>> askExportChoice(QWidget* parent) {
    return ui::showModal(new ExportChoiceDialog(parent),
                         [](ExportChoiceDialog& d) { return d.choice(); });
}

QualityPhotoDialog::QualityPhotoDialog(const QByteArray& picture, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("qualityPhotoDialog"));
    auto* outer = new QVBoxLayout(this);
    auto* shown = new QLabel(this);
    shown->setObjectName(QStringLiteral("qualityPhoto"));
    shown->setAlignment(Qt::AlignCenter);
    const QImage image = QImage::fromData(picture);
    if (image.isNull()) {
        shown->setText(QStringLiteral("Nie udało się odczytać zdjęcia."));
        shown->setWordWrap(true);
    } else {
        shown->setPixmap(
            QPixmap::fromImage(image.width() > kPhotoSide || image.height() > kPhotoSide
                                   ? image.scaled(kPhotoSide, kPhotoSide, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation)
                                   : image));
    }
    outer->addWidget(shown);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    closeButton(this, row);
    outer->addLayout(row);
}

}  // namespace korvina::production
