#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/qt/qt_text.h"

// Widget tests need a full QApplication (the other tests make do with a
// QGuiApplication); Qt's offscreen platform needs no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    install_qt_text();
    return RUN_ALL_TESTS();
}
