/*
 * Runs the GoogleTest tests under a QGuiApplication.
 */
#include <QGuiApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/qt/qt_text.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Must come before QGuiApplication, whose constructor picks the platform plugin.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    install_qt_text();
    return RUN_ALL_TESTS();
}
