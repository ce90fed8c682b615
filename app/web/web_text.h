#pragma once

// Installs the text engine that draws with the page's canvas text (the
// browser's fonts, CJK fallbacks included).
void install_web_text();
