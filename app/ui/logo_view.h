#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvina::ui {

// A round company logo: a picture from bytes or from its (signed) address, else a factory icon.
class LogoView : public QLabel {
    Q_OBJECT
public:
    // `diameter` in logical pixels.
    explicit LogoView(int diameter, QWidget* parent = nullptr);

    // Shows the picture behind `url`; an empty address shows the factory icon.
    void setLogoUrl(const QString& url);
    // Shows a picture held in memory (a newly chosen logo).
    void setLogoBytes(const QByteArray& bytes);

    [[nodiscard]] bool showsPicture() const { return m_picture; }

private:
    void dropReply();
    void showFallback();
    bool showPicture(const QByteArray& bytes);

    int m_diameter;
    bool m_picture = false;
    QString m_url;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

}  // namespace korvina::ui
