#include "app/stock/invoice_import_dialogs.h"

#include "app/stock/stock_widgets.h"

#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvina::stock {

namespace {

// A labelled field `width` wide (at most) in a wrapping row.
QLineEdit* addSizedField(QLayout* flow, QWidget* parent, const QString& label, const QString& text,
                         const char* name, int width, const QString& suffix = {}) {
    auto* box = new QWidget(parent);
    box->setMaximumWidth(width);
    box->setMinimumWidth(std::min(width, 120));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto* field = stockLineEdit(text, name, box);
    QWidget* shown = field;
    if (!suffix.isEmpty()) {
        shown = new QWidget(box);
        auto* row = new QHBoxLayout(shown);
        row->setContentsMargins(0, 0, 0, 0);
        field->setParent(shown);
        row->addWidget(field, 1);
        row->addWidget(ui::plainLabel(suffix, shown));
    }
    addLabelled(col, label, shown);
    box->resize(width, box->sizeHint().height());
    flow->addWidget(box);
    return field;
}

}  // namespace

InvoiceTextCorrectionDialog::InvoiceTextCorrectionDialog(const QString& text, QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* outer = beginStockDialog(this, "invoiceTextCorrection",
                                          QStringLiteral("Nie rozpoznano pozycji farby"), 680);
    outer->addWidget(ui::plainLabel(
        QStringLiteral("Popraw lub wklej tekst pozycji. Wiersz powinien zawierać RAL, ilość w kg "
                       "i cenę jednostkową, np. „Farba RAL 7016 25 kg 31,50”."),
        this));
    m_text = new QPlainTextEdit(text, this);
    m_text->setObjectName(QStringLiteral("invoiceText"));
    const int line = m_text->fontMetrics().lineSpacing();
    m_text->setMinimumHeight(line * 7 + 16);
    m_text->setMaximumHeight(line * 14 + 16);
    addLabelled(outer, QStringLiteral("Tekst faktury"), m_text);
    QPushButton* again =
        addDialogButtons(this, outer, QStringLiteral("Rozpoznaj ponownie"), "again");
    connect(again, &QPushButton::clicked, this, &QDialog::accept);
    ui::keepEnterFromButtons(*this);
}

QString InvoiceTextCorrectionDialog::text() const {
    return m_text->toPlainText();
}

PaintInvoiceReviewDialog::PaintInvoiceReviewDialog(PaintInvoiceReview review,
                                                   core::RecordList<core::Powder> powders,
                                                   QWidget* parent)
    : QDialog(parent), m_review(std::move(review)), m_powders(std::move(powders)) {
    QVBoxLayout* outer =
        beginStockDialog(this, "paintInvoiceReview", QStringLiteral("Sprawdź dostawę farby"), 850);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(width(), static_cast<int>(screen->availableGeometry().height() * 0.7));

    auto* head = new QWidget(this);
    auto* headFlow = new FlowLayout(head, 12);
    m_supplier = addSizedField(headFlow, head, QStringLiteral("Dostawca"), m_review.supplier,
                               "invoiceSupplier", 400);
    m_number = addSizedField(headFlow, head, QStringLiteral("Numer faktury"),
                             m_review.invoiceNumber, "invoiceNumber", 400);
    outer->addWidget(head);
    outer->addWidget(ui::plainLabel(
        QStringLiteral("Sprawdź każdą pozycję. Magazyn zmieni się dopiero po zatwierdzeniu."), this,
        "secondary"));
    m_errors = ui::plainLabel(QString(), this, "error");
    m_errors->setObjectName(QStringLiteral("reviewErrors"));
    m_errors->hide();
    outer->addWidget(m_errors);

    QVBoxLayout* list = addScrollColumn(outer, 28);
    QWidget* host = list->parentWidget();
    for (int i = 0; i < m_review.rows.size(); ++i) {
        const PaintInvoiceReviewRow& r = m_review.rows[i];
        auto* block = new QWidget(host);
        block->setObjectName(QStringLiteral("reviewRow"));
        auto* col = new QVBoxLayout(block);
        col->setContentsMargins(0, 0, 0, 0);
        auto* heading = ui::plainLabel(QStringLiteral("Pozycja %1").arg(i + 1), block);
        heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
        col->addWidget(heading);
        RowFields f{};
        f.name = stockLineEdit(r.name, "reviewName", block);
        addLabelled(col, QStringLiteral("Producent lub nazwa"), f.name);
        auto* fieldsBox = new QWidget(block);
        auto* flow = new FlowLayout(fieldsBox, 12);
        f.ral = addSizedField(flow, fieldsBox, QStringLiteral("Kolor RAL"), r.ralColor, "reviewRal",
                              150);
        f.finish = addSizedField(flow, fieldsBox, QStringLiteral("Wykończenie"), r.finish,
                                 "reviewFinish", 190);
        f.quantity = addSizedField(flow, fieldsBox, QStringLiteral("Ilość"), r.quantityKg,
                                   "reviewQuantity", 135, QStringLiteral("kg"));
        if (m_review.pricesVisible)
            f.price = addSizedField(flow, fieldsBox, QStringLiteral("Cena netto/kg"), r.unitPrice,
                                    "reviewPrice", 170, QStringLiteral("zł"));
        col->addWidget(fieldsBox);
        f.kind = new QComboBox(block);
        f.kind->setObjectName(QStringLiteral("reviewKind"));
        f.kind->addItem(QStringLiteral("Farba nawierzchniowa"), false);
        f.kind->addItem(QStringLiteral("Farba podkładowa"), true);
        f.kind->setCurrentIndex(r.isPrimer ? 1 : 0);
        col->addWidget(f.kind);
        f.match = ui::plainLabel(QString(), block, "secondary");
        f.match->setObjectName(QStringLiteral("reviewMatch"));
        col->addWidget(f.match);
        m_rows.append(f);
        for (QLineEdit* edit : {f.ral, f.finish})
            connect(edit, &QLineEdit::textChanged, this, [this, i] { redrawMatch(i); });
        connect(f.kind, &QComboBox::currentIndexChanged, this, [this, i] { redrawMatch(i); });
        list->addWidget(block);
        redrawMatch(i);
    }
    list->addStretch(1);
    QPushButton* add =
        addDialogButtons(this, outer, QStringLiteral("Dodaj do magazynu"), "addToStock");
    connect(add, &QPushButton::clicked, this, &PaintInvoiceReviewDialog::confirm);
    ui::keepEnterFromButtons(*this);
}

PaintInvoiceReview PaintInvoiceReviewDialog::review() const {
    PaintInvoiceReview r = m_review;
    r.supplier = m_supplier->text();
    r.invoiceNumber = m_number->text();
    for (int i = 0; i < m_rows.size() && i < r.rows.size(); ++i) {
        const RowFields& f = m_rows[i];
        PaintInvoiceReviewRow& row = r.rows[i];
        row.name = f.name->text();
        row.ralColor = f.ral->text();
        row.finish = f.finish->text();
        row.quantityKg = f.quantity->text();
        // Without the price right the price field is absent and no price goes anywhere.
        if (f.price) row.unitPrice = f.price->text();
        row.isPrimer = f.kind->currentData().toBool();
    }
    return r;
}

void PaintInvoiceReviewDialog::redrawMatch(int index) {
    const PaintInvoiceReview r = review();
    m_rows[index].match->setText(reviewMatchText(r.rows[index], m_powders));
}

void PaintInvoiceReviewDialog::confirm() {
    const InvoiceReviewCheck check = checkPaintInvoiceReview(review());
    m_errors->setText(check.errors.join(QLatin1Char('\n')));
    m_errors->setVisible(!check.errors.isEmpty());
    if (check.errors.isEmpty()) accept();
}

}  // namespace korvina::stock
