#include "app/shell/account_deletion_dialog.h"

#include "app/ui/dialog_frame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

AccountDeletionDialog::AccountDeletionDialog(QWidget* parent) : QDialog(parent) {
    QVBoxLayout* layout = ui::beginDialog(this, "accountDeletionDialog",
                                          QStringLiteral("Rozpocząć usunięcie konta?"));
    auto* text = new QLabel(
        QStringLiteral(
            "Wyślesz do obsługi żądanie usunięcia swojego konta i powiązanych danych. Operator "
            "zweryfikuje zakres danych, które muszą zostać zachowane na podstawie prawa, i "
            "zakończy usuwanie w ciągu 30 dni. O zakończeniu otrzymasz potwierdzenie na adres "
            "e-mail konta. Do czasu zakończenia konto pozostaje aktywne. Status znajdziesz w "
            "Pomoc → Moje zgłoszenia."),
        this);
    text->setObjectName(QStringLiteral("accountDeletionText"));
    text->setWordWrap(true);
    text->setMaximumWidth(520);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* start =
        buttons->addButton(QStringLiteral("Rozpocznij proces"), QDialogButtonBox::AcceptRole);
    cancel->setDefault(true);
    start->setObjectName(QStringLiteral("accountDeletionStart"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace korvina::shell
