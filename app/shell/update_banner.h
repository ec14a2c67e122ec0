#pragma once

#include <QObject>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace korvina::shell {

// What the update bar needs of the shared update checker. `changed` tells that the known
// release (or the reminder) changed.
class UpdateNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The available release's version, or none (also while reminded later).
    [[nodiscard]] virtual std::optional<QString> availableVersion() const = 0;
    // Runs a check (not forced).
    virtual void checkForUpdate() = 0;
    virtual void openUpdateDialog(QWidget* parent) = 0;
    virtual void remindLater() = 0;

Q_SIGNALS:
    void changed();
};

// The frame around the root screens: the update bar (only while a release is available) above
// the content.
class UpdateBannerFrame : public QWidget {
    Q_OBJECT
public:
    // `notice` may be null: then no bar is ever shown.
    explicit UpdateBannerFrame(UpdateNotice* notice, QWidget* parent = nullptr);

    // Replaces the content; the previous content is deleted.
    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return m_content; }
    [[nodiscard]] bool barShown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    UpdateNotice* m_notice;
    QWidget* m_bar;
    QLabel* m_text;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

}  // namespace korvina::shell
