#pragma once

struct LiquidProps;
struct ShaoBeiRecord;

// The boiling point and what follows from it: the heat step caps the
// temperature there, the bubbles and the steam follow the share of it a
// beaker has reached, and the window's clock sounds the boil.

// A liquid's stored boiling point holds at this pressure (cmHg).
constexpr float kStandardPressure = 76.0f;
// Per cmHg above the standard pressure the boiling point rises by this share
// of itself (and falls below it).
constexpr double kBoilingPointRisePerCmHg = 0.00556;

// Boiling point (degC) of a liquid at `pressure` cmHg:
//   Tb(P) = ((P - 76) * 0.00556 + 1) * Tb(76)
// The pressure difference is taken in float, the rest in double.
double effective_boiling_point(const LiquidProps& liquid, float pressure);

// Bubble stages, by the temperature as a share of the boiling point: none
// below the first; small bubbles from the second, larger from the third and
// the rolling boil from the fourth; in between the stage stays as it was.
constexpr double kBubblesEndBelow = 0.70;
constexpr double kSmallBubblesFrom = 0.85;
constexpr double kLargeBubblesFrom = 0.90;
constexpr double kRollingBoilFrom = 0.98;

// The boiling sound listens to the boiling point in whole degrees, truncated
// toward zero; a beaker sounds from this many degrees below it ...
constexpr double kBoilSoundBelowDegrees = 0.05;
// ... when it holds more than this many grams of liquid.
constexpr float kBoilSoundMinMass = 10.0f;

// The boiling point in whole degrees, truncated toward zero. A document can
// hold any float: a value with no whole-degree form (NaN, infinite, out of int
// range) gives false, and no boiling point at all.
bool whole_degree_boiling_point(const LiquidProps& liquid, float pressure, int& degrees);

// Whether a beaker's liquid makes the boiling sound at `pressure` cmHg. Its
// state is not looked at: an empty slot has no liquid mass.
bool sounds_boiling(const ShaoBeiRecord& b, float pressure);
