/*
 * Fixed layouts for the balance, its weights and their box, with resets to starting values. The
 * reader copies document bytes straight over these structs, so field order, widths and sizes are
 * the file format, and the asserts stop the build if one shifts. The resets write only some fields
 * and leave the others as they were.
 */
#pragma once
#include <cstddef>
#include <cstdint>

struct PanEntry {
    std::int32_t used;
    std::int32_t kind;
    std::int32_t index;
};
static_assert(sizeof(PanEntry) == 12);

struct TianPingRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t leftPanDy;
    std::int32_t rightPanDy;
    PanEntry leftPan[20];
    PanEntry rightPan[20];
    std::int32_t riderPos;
    std::int32_t nutPos;
    float beamAngle;
    float swingGoal;
    float targetAngle;
    float swingStep;
};
// Five leading ints put leftPan at 20; a pan takes 20 x 12 = 240 bytes, so rightPan starts at 260
// and riderPos at 500.
static_assert(sizeof(TianPingRecord) == 524);
static_assert(offsetof(TianPingRecord, leftPan) == 20);
static_assert(offsetof(TianPingRecord, rightPan) == 260);
static_assert(offsetof(TianPingRecord, riderPos) == 500);
static_assert(offsetof(TianPingRecord, swingStep) == 520);

struct FaMaRecord {
    std::int32_t used;
    float mass;
    std::int32_t x;
    std::int32_t y;
    std::int32_t panDx;
    std::int32_t panDy;
    std::int32_t width;
    std::int32_t height;
    std::int32_t outOfBox;
    std::int32_t pan;  // 1 right, 2 left, 0 neither
};
static_assert(sizeof(FaMaRecord) == 40);

struct FaMaHeRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t slotDx[6];
    std::int32_t slotDy[6];
};
static_assert(sizeof(FaMaHeRecord) == 60);
static_assert(offsetof(FaMaHeRecord, slotDy) == 36);

// x, y, both pan offsets, swingGoal, targetAngle and swingStep keep their old values.
inline void reset_TianPing(TianPingRecord& r) {
    r.used = 0;
    for (auto& e : r.leftPan) e = PanEntry{0, 0, 0};
    for (auto& e : r.rightPan) e = PanEntry{0, 0, 0};
    r.riderPos = 0;
    r.nutPos = 0;
    r.beamAngle = 0;
}

// slot indexes the tables unchecked, so it must be 0 to 5; slot 2 gives mass 20 and 29 x 42. The
// weight starts in use, with position and pan offsets untouched.
inline void reset_FaMa(FaMaRecord& r, int slot) {
    static constexpr float kMass[6] = {100, 50, 20, 20, 10, 5};
    static constexpr int kWidth[6] = {51, 40, 29, 29, 21, 16};
    static constexpr int kHeight[6] = {80, 61, 42, 42, 33, 27};
    r.used = 1;
    r.mass = kMass[slot];
    r.width = kWidth[slot];
    r.height = kHeight[slot];
    r.outOfBox = 0;
    r.pan = 0;
}

inline void reset_FaMaHe(FaMaHeRecord& r) {
    static constexpr int kDx[6] = {-78, -11, 50, 53, 22, -21};
    static constexpr int kDy[6] = {-43, -47, -44, -21, -22, -20};
    r.used = 0;
    for (int i = 0; i < 6; ++i) {
        r.slotDx[i] = kDx[i];
        r.slotDy[i] = kDy[i];
    }
}
