#pragma once

// Installs the QPainter text engine for the whole process (font matching
// through fontconfig, shaping, CJK). Needs a QGuiApplication for as long as
// text is drawn; installing twice is harmless.
void install_qt_text();
