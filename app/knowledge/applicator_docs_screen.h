#pragma once

#include "app/knowledge/applicator_docs_model.h"

#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace korvina {
class UrlLauncher;
}

namespace korvina::knowledge {

class ActionSnackBar;

// The documentation of the applicator models as a full page: its title bar, and the list of
// models, a model's documentation or the note where the maker publishes its manual.
class ApplicatorDocsScreen : public QWidget {
    Q_OBJECT
public:
    ApplicatorDocsScreen(std::optional<QString> modelKey, UrlLauncher& launcher,
                         ApplicatorDocsLoader loader = {}, QWidget* parent = nullptr);

    [[nodiscard]] ApplicatorDocsModel& model() { return *m_model; }
    [[nodiscard]] ActionSnackBar* snackBar() const { return m_snack; }
    // The source opening of the documentation view (a reference's link, a source's button).
    void openSource(const ApplicatorDocSource& source, std::optional<int> page);

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    QWidget* buildBody();
    QWidget* buildModelList();
    QWidget* buildManual(const ApplicatorPdfManual& manual);
    QWidget* buildDocumentation(const ApplicatorModelDoc& model);
    QWidget* buildSidePanel(const ApplicatorModelDoc& model);
    void addCardsSection(QVBoxLayout* layout, QWidget* parent, const ApplicatorModelDoc& model,
                         bool onePane);
    void addSourcesView(QVBoxLayout* layout, QWidget* parent, const ApplicatorModelDoc& model);
    QWidget* docCard(const ApplicatorModelDoc& model, const ApplicatorDocEntry& entry);
    QScrollArea* scrolling(QWidget* content, int maxWidth, int margin);
    [[nodiscard]] bool wantsTwoPanes() const;

    ApplicatorDocsModel* m_model;
    UrlLauncher& m_launcher;
    QLabel* m_title;
    QToolButton* m_allModels;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    ActionSnackBar* m_snack;
    bool m_scrollToTop = false;
    bool m_refocusSearch = false;
    bool m_builtTwoPanes = false;
    int m_builtColumns = 0;
};

}  // namespace korvina::knowledge
