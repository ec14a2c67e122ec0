#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace korvina::ui {

// The one layout of the search pages (RAL colours, customers): a back arrow that closes the page
// with no result, the search field with its hint and clear button, and the list below, which
// the page rebuilds on every keystroke. A tapped row is reported by its position.
class SearchPage : public QDialog {
    Q_OBJECT
public:
    SearchPage(const QString& title, const QString& hint, const QString& name,
               QWidget* parent = nullptr);

protected:
    [[nodiscard]] QLineEdit* query() const { return m_query; }
    [[nodiscard]] QListWidget* list() const { return m_list; }
    // Refills the list for the field's text.
    virtual void rebuild() = 0;
    // A row was tapped.
    virtual void choose(int row) = 0;
    // Connects the field and the list; the page's constructor calls it once it can rebuild.
    void start();

private:
    QLineEdit* m_query;
    QListWidget* m_list;
};

}  // namespace korvina::ui
