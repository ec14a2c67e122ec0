#pragma once

#include "app/shell/navigation.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace korvina::shell {

// The dark side panel: product name, the visible sections and "Wyloguj". Used by the wide
// layout and inside the compact layout's drawer.
class SideNavigation : public QWidget {
    Q_OBJECT
public:
    explicit SideNavigation(QWidget* parent = nullptr);

    void setEntries(const QList<SectionId>& sectionIds, int selectedPosition);
    void setSignOutEnabled(bool enabled);
    [[nodiscard]] QPushButton* signOutButton() const { return m_signOut; }

Q_SIGNALS:
    void positionChosen(int position);
    void signOutClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_entries;
    QPushButton* m_signOut;
    QList<SectionId> m_ids;
    int m_selected = -1;
};

}  // namespace korvina::shell
