#pragma once
#include <string>

#include "platform/texts.h"

// The caption beside a pulley's rope end: "大约" + the force in the
// instruments' 3-significant-digit form + "牛顿" (UTF-8), or in English
// "about" + the force + "N".
std::string pull_force_text(float pullForce, Language l = Language::Chinese);
// The same into `out`, whose storage is reused from frame to frame.
void pull_force_text(std::string& out, float pullForce, Language l);
