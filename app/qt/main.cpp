#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>
#include <string_view>

#include "app/qt/main_window.h"
#include "app/qt/qt_platform.h"
#include "app/qt/qt_text.h"
#include "document/payload.h"

// labkit packs experiments only into a program that carries this marker;
// nothing reads it here, so `used` keeps it in the image.
[[gnu::used]] static constexpr std::array<char, player_image_marker().size()> kImageMarker = player_image_marker();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    install_qt_text();
    // Until a scene chooses, the boxes speak the system's language.
    const QString name = QString::fromUtf8(std::string(text_in(Text::AppTitle, QtPlatform().system_language())).c_str());
    QApplication::setApplicationName(name);
    QApplication::setApplicationDisplayName(name);
    try {
        QtPlatform platform;
        MainWindow window(platform);
        platform.set_parent(&window);
        // The payload travels in the running executable itself.
        window.form.exePath = "/proc/self/exe";
        // --actual-size: start at 1:1 instead of fitting the scene (F2 switches).
        for (int i = 1; i < argc; ++i)
            if (std::string_view(argv[i]) == "--actual-size") window.form.fitToView = false;
        // Borderless and covering the usable screen, also with no window
        // manager to maximise it.
        if (QScreen* screen = QApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
        return 0;
    }
}
