#include "app/stock/powder_dialogs.h"

#include "app/stock/stock_widgets.h"

#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::stock {

namespace {

QWidget* column(QVBoxLayout*& layout, QWidget* parent) {
    auto* w = new QWidget(parent);
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

}  // namespace

PowderFormDialog::PowderFormDialog(PowderForm form,
                                   const core::RecordList<core::PaintSupplier>& suppliers,
                                   QWidget* parent)
    : QDialog(parent), m_form(std::move(form)) {
    setObjectName(QStringLiteral("powderForm"));
    QVBoxLayout* outer = beginStockDialog(this, "powderForm", m_form.title(), 430);
    QVBoxLayout* col = addScrollColumn(outer);
    QWidget* host = col->parentWidget();

    auto* kinds = new QHBoxLayout;
    m_topcoat = new QRadioButton(QStringLiteral("Nawierzchniowa"), host);
    m_topcoat->setObjectName(QStringLiteral("kindTopcoat"));
    m_primer = new QRadioButton(QStringLiteral("Podkładowa"), host);
    m_primer->setObjectName(QStringLiteral("kindPrimer"));
    (m_form.isPrimer ? m_primer : m_topcoat)->setChecked(true);
    kinds->addWidget(m_topcoat);
    kinds->addWidget(m_primer);
    kinds->addStretch(1);
    col->addLayout(kinds);

    m_supplier = new QComboBox(host);
    m_supplier->setObjectName(QStringLiteral("powderSupplier"));
    m_supplier->addItem(QStringLiteral("Bez przypisanego dostawcy"), QString());
    for (const core::PaintSupplier& s : suppliers) m_supplier->addItem(s.name, s.id);
    const QString shown = shownSupplierId(m_form, suppliers);
    // A supplier that is gone shows no choice; saving without one keeps its id.
    m_supplier->setCurrentIndex(
        shown.isEmpty() && !m_form.supplierId.isEmpty() ? -1 : m_supplier->findData(shown));
    addLabelled(col, QStringLiteral("Dostawca farby"), m_supplier);

    m_name = stockLineEdit(m_form.name, "powderName", host);
    addLabelled(col, QStringLiteral("Producent lub nazwa *"), m_name);

    auto* ralRow = new QHBoxLayout;
    m_ral = stockLineEdit(m_form.ralColor, "powderRal", host);
    auto* palette = new QToolButton(host);
    palette->setObjectName(QStringLiteral("ralPalette"));
    palette->setText(QStringLiteral("🎨"));
    palette->setToolTip(QStringLiteral("Wybierz z palety RAL"));
    palette->setAccessibleName(QStringLiteral("Wybierz z palety RAL"));
    ralRow->addWidget(m_ral, 1);
    ralRow->addWidget(palette);
    col->addWidget(ui::plainLabel(QStringLiteral("Kolor RAL *"), host, "secondary"));
    col->addLayout(ralRow);

    m_finish = new QComboBox(host);
    m_finish->setObjectName(QStringLiteral("powderFinish"));
    m_finish->setEditable(true);
    m_finish->addItems(powderFinishChoices());
    m_finish->setEditText(m_form.finish);
    addLabelled(col, QStringLiteral("Wykończenie"), m_finish);

    auto* amounts = new QHBoxLayout;
    QVBoxLayout* stockCol = nullptr;
    QVBoxLayout* minCol = nullptr;
    amounts->addWidget(column(stockCol, host));
    amounts->addWidget(column(minCol, host));
    m_stock = stockLineEdit(m_form.stock, "powderStock", host);
    m_minimum = stockLineEdit(m_form.minimum, "powderMinimum", host);
    addLabelled(stockCol, QStringLiteral("Stan kg"), m_stock);
    addLabelled(minCol, QStringLiteral("Minimum kg"), m_minimum);
    col->addLayout(amounts);

    if (m_form.priceVisible()) {
        auto* priceRow = new QHBoxLayout;
        m_price = stockLineEdit(m_form.price, "powderPrice", host);
        m_price->setEnabled(m_form.priceEditable());
        priceRow->addWidget(m_price, 1);
        priceRow->addWidget(ui::plainLabel(QStringLiteral("zł"), host));
        col->addWidget(ui::plainLabel(QStringLiteral("Cena zakupu za kg"), host, "secondary"));
        col->addLayout(priceRow);
    }
    col->addStretch(1);

    m_save = addDialogButtons(this, outer, QStringLiteral("Zapisz"), "save");
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_busy) Q_EMIT saveRequested();
    });
    connect(palette, &QToolButton::clicked, this, &PowderFormDialog::paletteRequested);
    m_snack = plainSnackBar(this);
    ui::keepEnterFromButtons(*this);
}

PowderForm PowderFormDialog::form() const {
    PowderForm f = m_form;
    f.isPrimer = m_primer->isChecked();
    // No choice shown (a supplier that is gone): the stored id stays.
    if (m_supplier->currentIndex() >= 0) f.supplierId = m_supplier->currentData().toString();
    f.name = m_name->text();
    f.ralColor = m_ral->text();
    f.finish = m_finish->currentText();
    f.stock = m_stock->text();
    f.minimum = m_minimum->text();
    if (m_price) f.price = m_price->text();
    return f;
}

void PowderFormDialog::setRalColour(const QString& text) {
    m_ral->setText(text);
}

void PowderFormDialog::setBusy(bool busy) {
    m_busy = busy;
    m_save->setEnabled(!busy);
}

void PowderFormDialog::showMessage(const QString& text) {
    m_snack->showMessage(text, true);
}

StockMovementDialog::StockMovementDialog(const core::Powder& powder, bool delivery, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("stockMovementDialog"));
    QVBoxLayout* outer =
        beginStockDialog(this, "stockMovementDialog", stockMovementTitle(powder, delivery), 430);
    auto* current = ui::plainLabel(stockMovementCurrentLine(powder), this);
    current->setObjectName(QStringLiteral("currentStock"));
    outer->addWidget(current);
    m_amount = stockLineEdit(QString(), "movementAmount", this);
    addLabelled(outer, stockMovementAmountLabel(delivery), m_amount);
    m_note = stockLineEdit(QString(), "movementNote", this);
    addLabelled(outer, QStringLiteral("Opis lub numer dostawy"), m_note);
    m_save = addDialogButtons(this, outer, QStringLiteral("Zapisz"), "save");
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_busy) Q_EMIT saveRequested();
    });
    m_snack = plainSnackBar(this);
    ui::keepEnterFromButtons(*this);
}

QString StockMovementDialog::amountText() const {
    return m_amount->text();
}
QString StockMovementDialog::noteText() const {
    return m_note->text();
}

void StockMovementDialog::setBusy(bool busy) {
    m_busy = busy;
    m_save->setEnabled(!busy);
}

void StockMovementDialog::showMessage(const QString& text) {
    m_snack->showMessage(text, true);
}

PowderHistoryDialog::PowderHistoryDialog(const QString& title,
                                         const QList<MovementHistoryRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("powderHistory"));
    QVBoxLayout* outer = beginStockDialog(this, "powderHistory", title, 560);
    QVBoxLayout* col = addScrollColumn(outer);
    QWidget* host = col->parentWidget();
    if (rows.isEmpty()) {
        auto* none = ui::plainLabel(kNoMovementsMessage, host, "secondary");
        none->setObjectName(QStringLiteral("noMovements"));
        col->addWidget(none);
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* line = new QFrame(host);
            line->setFrameShape(QFrame::HLine);
            col->addWidget(line);
        }
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(rows[i].plus ? QStringLiteral("+") : QStringLiteral("−"), host);
        icon->setObjectName(rows[i].plus ? QStringLiteral("plusIcon")
                                         : QStringLiteral("minusIcon"));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* heading = ui::plainLabel(rows[i].title, host);
        heading->setObjectName(QStringLiteral("movementTitle"));
        texts->addWidget(heading);
        if (!rows[i].subtitle.isEmpty())
            texts->addWidget(ui::plainLabel(rows[i].subtitle, host, "secondary"));
        row->addLayout(texts, 1);
        col->addLayout(row);
    }
    col->addStretch(1);
    addCloseRow(this, outer);
}

}  // namespace korvina::stock
