#include "app/app_main.h"

#include "app/platform/platform_registry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>

namespace korvina {

namespace {

// Keeps the window's size and place between runs.
class MainWindow final : public QMainWindow {
public:
    MainWindow() {
        setWindowTitle(QStringLiteral("Korvina"));
        auto* label = new QLabel(QStringLiteral("Korvina"), this);
        label->setAlignment(Qt::AlignCenter);
        setCentralWidget(label);
        QSettings settings;
        if (!restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray()))
            resize(1200, 800);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QSettings settings;
        settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
        QMainWindow::closeEvent(event);
    }
};

}  // namespace

void appMain(PlatformRegistry& platform) {
    Q_UNUSED(platform);
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace korvina
