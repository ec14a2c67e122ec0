#include "app/shell/legal_documents.h"

#include "app/ui/theme.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::shell {

const LegalDocument& termsOfUse() {
    static const LegalDocument document{
        QStringLiteral("Regulamin"), QStringLiteral("1.3-2026-10-13"),
        QStringLiteral(
            "REGULAMIN KORZYSTANIA Z PROGRAMU KORVINA\n"
            "Wersja 1.3-2026-10-13\n\n"
            "1. Program Korvina służy do prowadzenia lakierni proszkowej: zleceń, klientów, "
            "magazynu farb, produkcji i faktur.\n\n"
            "2. Konto właściciela zakłada się adresem e-mail i hasłem. Pracownicy logują się "
            "kodem otrzymanym od właściciela i własnym numerem PIN.\n\n"
            "3. Właściciel odpowiada za dane wprowadzane w lakierni i za uprawnienia nadane "
            "pracownikom.\n\n"
            "4. Dane lakierni są przechowywane w usłudze Korvina i w kopii na urządzeniu "
            "użytkownika. Zmiany zapisane bez połączenia są wysyłane po jego odzyskaniu.\n\n"
            "5. Treść regulaminu dostarcza operator usługi; obowiązuje wersja podana powyżej.")};
    return document;
}

const LegalDocument& privacyPolicy() {
    static const LegalDocument document{
        QStringLiteral("Polityka prywatności"), QStringLiteral("1.6-2026-10-19"),
        QStringLiteral(
            "POLITYKA PRYWATNOŚCI PROGRAMU KORVINA\n"
            "Wersja 1.6-2026-10-19\n\n"
            "1. Administratorem danych konta jest operator usługi Korvina.\n\n"
            "2. Przetwarzamy adres e-mail właściciela, imię i nazwisko pracowników oraz dane "
            "zleceń i klientów wprowadzone przez lakiernię, wyłącznie w celu świadczenia "
            "usługi.\n\n"
            "3. Zgoda na informacje o nowych funkcjach jest dobrowolna i można ją w każdej "
            "chwili wycofać w ustawieniach konta.\n\n"
            "4. Użytkownik ma prawo dostępu do swoich danych, ich poprawienia i usunięcia "
            "konta.\n\n"
            "5. Treść polityki dostarcza operator usługi; obowiązuje wersja podana powyżej.")};
    return document;
}

void showLegalTextDialog(QWidget* parent, const QString& text, const QString& title,
                         const QString& version) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    ui::setStyleRole(heading, "heading");
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    auto* body = new QLabel(text);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->setContentsMargins(8, 8, 8, 8);
    body->setStyleSheet(QStringLiteral("background: white;"));
    scroll->setWidget(body);
    const QScreen* screen = parent ? parent->screen() : nullptr;
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    scroll->setFixedSize(720, static_cast<int>(screenHeight * 0.68));
    auto* versionLine = new QLabel(QStringLiteral("Wersja ") + version, dialog);
    ui::setStyleRole(versionLine, "secondary");
    auto* close = new QPushButton(QStringLiteral("Zamknij"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(heading);
    layout->addWidget(scroll);
    layout->addWidget(versionLine);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
}

void showLegalDocument(QWidget* parent, const LegalDocument& document) {
    showLegalTextDialog(parent, document.text, document.title, document.version);
}

}  // namespace korvina::shell
