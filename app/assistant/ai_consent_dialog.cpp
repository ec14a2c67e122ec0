/*
 * Asks for consent to the AI assistant and answers with a bool. askAiConsent shows the dialog
 * modally and awaits its end; the dialog can be accepted through a button that stays locked until
 * the statement is ticked, and any other ending counts as a refusal. Nothing is stored here, so
 * acting on the answer is up to the caller.
 */
#include "app/assistant/ai_consent_dialog.h"

#include "app/ui/dialog_frame.h"

#include "app/platform/url_launcher.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::assistant {

namespace {

// A wrapping text that reports a left click, to stand beside a check box as its label.
class ClickableText final : public QLabel {
    Q_OBJECT
public:
    ClickableText(const QString& text, QWidget* parent) : QLabel(text, parent) {
        // QLabel would otherwise guess the format and could read angle brackets in the text as
        // markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

signals:
    // A signal needs Q_OBJECT, and for a class inside a .cpp file moc's output has to be included
    // at the end of that file, or the program does not link.
    void clicked();

protected:
    // A right or middle click emits nothing, so it cannot change the consent box.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) emit clicked();
    }
};

}  // namespace

namespace {
// Width of the text column in pixels. The scroll area may be 24 wider and the dialog starts 48
// wider, which gives 584 and 608.
constexpr int kMaxContentWidth = 560;

// The Polish letters are stored as UTF-8, so the text must be read with fromUtf8; a Latin-1
// conversion would garble them.
const char* const kInformation =
    "Asystent AI to opcjonalna funkcja programu Korvina. Wybrany tekst zlecenia, pytanie, "
    "nagranie głosu lub ograniczony raport z lakierni zostaną przekazane do OpenAI w celu "
    "przygotowania transkrypcji, szkicu lub omówienia. Raporty nie zawierają kontaktów klientów "
    "ani kwot. Wypowiedź użytkownika może zawierać dane, które sam poda — należy ograniczyć je do "
    "potrzeb zlecenia. Korvina nie zapisuje historii rozmów i nagrań; odpowiedzi tekstowe OpenAI "
    "mogą podlegać retencji bezpieczeństwa dostawcy do 30 dni. Nie gwarantujemy przetwarzania "
    "wyłącznie w UE. Wyniki wymagają sprawdzenia i nie wykonują operacji w aplikacji. Asystenta "
    "można w każdej chwili wyłączyć bez utraty pozostałych funkcji programu.";
}  // namespace

// Takes a bare host name, as scheme, path and fragment are set separately. The path must keep its
// leading slash, because a URL with a host and a relative path is invalid.
QUrl aiPrivacyPageUrl(const QString& host) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/docs/public/privacy-policy.html"));
    url.setFragment(QStringLiteral("ai"));
    return url;
}

AiConsentDialog::AiConsentDialog(UrlLauncher* launcher, QUrl privacyPage, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Uruchom asystenta AI dla lakierni"));
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    auto* column = new QVBoxLayout(content);
    auto* title =
        ui::plainLabel(QStringLiteral("Uruchom asystenta AI dla lakierni"), content, "heading");
    column->addWidget(title);
    column->addWidget(ui::plainLabel(QString::fromUtf8(kInformation), content));
    auto* link = new QPushButton(QStringLiteral("Polityka prywatności i zasady AI"), content);
    ui::setStyleRole(link, "text");
    // Opens outside, the dialog stays.
    connect(link, &QPushButton::clicked, this, [launcher, privacyPage] {
        // Without a launcher the button does nothing. The pointer is kept by the connection, so
        // the launcher must outlive the dialog.
        if (launcher) launcher->openUrl(privacyPage);
    });
    column->addWidget(link, 0, Qt::AlignLeft);
    // The statement is long: a box with a wrapping text beside it, which a click also ticks.
    const QString statement = QStringLiteral(
        "Zapoznałem się z informacją i jako właściciel zlecam uruchomienie "
        "opcjonalnego AI dla lakierni.");
    auto* statementRow = new QHBoxLayout;
    m_statement = new QCheckBox(content);
    m_statement->setObjectName(QStringLiteral("ai-privacy-reviewed"));
    // The box has no text of its own, so a screen reader would otherwise find it unnamed.
    m_statement->setAccessibleName(statement);
    auto* statementText = new ClickableText(statement, content);
    // Toggling through the text emits the box's toggled signal just as a direct click does, so
    // both ways unlock the button.
    connect(statementText, &ClickableText::clicked, m_statement, &QCheckBox::toggle);
    statementRow->addWidget(m_statement, 0, Qt::AlignTop);
    statementRow->addWidget(statementText, 1);
    column->addLayout(statementRow);
    column->addStretch();

    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the scroll area, so the long texts wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the content, which was created without a parent.
    scroll->setWidget(content);
    scroll->setMaximumWidth(kMaxContentWidth + 24);
    ui::keepContentWidth(scroll);

    auto* cancel = new QPushButton(QStringLiteral("Anuluj"));
    ui::setStyleRole(cancel, "text");
    m_enable = new QPushButton(QStringLiteral("Włącz AI"));
    m_enable->setObjectName(QStringLiteral("ai-privacy-enable"));
    ui::setStyleRole(m_enable, "primary");
    // A new check box is unticked and emits no signal for that, so the locked state has to be set
    // by hand. From then on each tick unlocks the button and each untick locks it again.
    m_enable->setEnabled(false);
    connect(m_statement, &QCheckBox::toggled, m_enable, &QPushButton::setEnabled);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enable, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_enable);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    // Called after the layouts are installed, when the buttons have already become children of
    // this dialog.
    ui::keepEnterFromButtons(*this);
    resize(kMaxContentWidth + 48, 480);
}

QCoro::Task<bool> askAiConsent(QWidget* parent, UrlLauncher* launcher, QUrl privacyPage) {
    // The function supplies the value of an accepted dialog; a cancelled one yields an empty
    // optional, which becomes false below.
    auto shown = ui::showModal(new AiConsentDialog(launcher, std::move(privacyPage), parent),
                               [](AiConsentDialog&) { return true; });
    const std::optional<bool> agreed = co_await std::move(shown);
    co_return agreed.value_or(false);
}

}  // namespace korvina::assistant

#include "ai_consent_dialog.moc"
