#include "app/qt/qt_platform.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdlib>

namespace {

// Initialised with the program's statics, before main: clock values count
// from program start.
const auto kProgramStart = std::chrono::steady_clock::now();

QString from_utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

QtPlatform::QtPlatform() : rng_(std::random_device{}()) {}
QtPlatform::~QtPlatform() = default;

void QtPlatform::message(std::string_view text) {
    // A plain box carries the application title as its caption.
    QMessageBox box(QMessageBox::NoIcon, from_utf8(text_in(Text::AppTitle, language)), from_utf8(text),
                    QMessageBox::Ok, parent_);
    box.exec();
}

void QtPlatform::message_ok_cancel(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, from_utf8(caption), from_utf8(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.exec();  // both answers go on the same way
}

void QtPlatform::play_sound(const std::string& path) {
    if (!soundTried_) {
        soundTried_ = true;
        if (!QMediaDevices::defaultAudioOutput().isNull()) sound_ = std::make_unique<QSoundEffect>();
    }
    if (!sound_) return;
    // A new sound replaces the one still playing.
    sound_->stop();
    sound_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    sound_->play();
}

std::int32_t QtPlatform::clock_ms() {
    using namespace std::chrono;
    return std::int32_t(duration_cast<milliseconds>(steady_clock::now() - kProgramStart).count());
}

int QtPlatform::random(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

Language QtPlatform::system_language() {
    return language_from_environment([](const char* name) -> const char* { return std::getenv(name); });
}
