#pragma once

#include <QDialog>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QPushButton;

namespace korvina {
class UrlLauncher;
}

namespace korvina::assistant {

// The product's privacy page, the part about AI, on the web host `host`.
[[nodiscard]] QUrl aiPrivacyPageUrl(const QString& host);

// "Uruchom asystenta AI dla lakierni": what switching the assistant on means, the link to the
// privacy page and the owner's statement; "Włącz AI" only while the statement is ticked.
// `launcher` may be null (the link then does nothing).
class AiConsentDialog : public QDialog {
    Q_OBJECT
public:
    AiConsentDialog(UrlLauncher* launcher, QUrl privacyPage, QWidget* parent = nullptr);

    [[nodiscard]] QCheckBox* statementBox() const { return m_statement; }
    [[nodiscard]] QPushButton* enableButton() const { return m_enable; }

private:
    QCheckBox* m_statement;
    QPushButton* m_enable;
};

// Shows the dialog over `parent`; true only when the owner confirmed.
QCoro::Task<bool> askAiConsent(QWidget* parent, UrlLauncher* launcher, QUrl privacyPage);

}  // namespace korvina::assistant
