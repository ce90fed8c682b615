#pragma once
#include "document/kinds.h"

// The geometry of the three liquid containers, the beaker (ShaoBei), the
// overflow cup (JiaoBei) and the measuring cylinder (LiangTong), in pixels
// from the record's (x, y), the centre of the upright picture. Grasping,
// dropping, the hold rules for blocks, the levels, pouring, heating and the
// instruments that dip into a container read it here, so that a container's
// walls or brim are written once.

// A box as offsets from (x, y); as a window it is open on all four sides.
struct VesselBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct VesselShape {
    VesselBox picture;  // the upright picture, drawn at (x + left, y + top); grasped inside
    VesselBox tipped;   // the tilted beaker, the laid-down cylinder; none for the cup

    // A block inside is kept between the inner walls x + wallLeft and
    // x + wallRight, and above the inner bottom.
    int wallLeft = 0, wallRight = 0;
    int bottom = 0;       // inner bottom line y + bottom: the liquid's zero and a stone's floor
    int woodBottom = 0;   // the same for a wood block (the cup's lies a pixel higher)
    VesselBox stoneDrop;  // a stone released with its centre inside goes in
    VesselBox woodDrop;   // the same for a wood block

    double mlPerPixel = 0;  // ml per pixel of level
    int brimLevel = 0;      // above this level the liquid runs over ...
    int brimKeep = 0;       // ... and the level is set to this
    float capacity = 0;     // ml; a pour fills it no further
    VesselBox mouth;        // a stream whose point lies inside pours into it
    int pourDx = 0, pourDy = 0;  // the stream's point when tipped (the cup's: at its spout)
    int spoutLevel = 0;     // above this level the cup pours from its spout; 0: no spout
    int onPanDy = 0;        // standing on a balance pan: y = balance y + pan displacement + this
    VesselBox gauge;        // the gauge's probe inside reads the liquid (beaker and cylinder)

    // The beaker's alone. The thermometer's bulb (bx, by) is in the liquid
    // when x + bulbLeft < bx < x + bulbRight and y + bulbBottom - (liquid
    // mass) < by < y + bulbBottom.
    int bulbLeft = 0, bulbRight = 0, bulbBottom = 0;
    // A lamp's flame reaches the bottom when the left edge of the lamp's body
    // lies between x + lampLeft and x + lampRight.
    int lampLeft = 0, lampRight = 0;
};

// Liquid above the brim runs over at this many grams per tick.
constexpr float kBrimSpillPerTick = 1.0f;

namespace vessel {

inline constexpr VesselBox kBeakerPicture{-51, -59, 51, 59};  // 102 x 118
inline constexpr VesselBox kBeakerStoneDrop{-41, -60, 41, 49};

inline constexpr VesselShape beaker{
    .picture = kBeakerPicture,
    .tipped = {-59, -51, 59, 51},  // 118 x 102
    .wallLeft = -41,
    .wallRight = 45,
    .bottom = 59,
    .woodBottom = 59,
    .stoneDrop = kBeakerStoneDrop,
    .woodDrop = kBeakerStoneDrop,
    .mlPerPixel = 1.0,
    .brimLevel = 110,
    .brimKeep = 112,
    .capacity = 100.0f,
    .mouth = {-50, -104, 50, -51},
    .pourDx = -55,
    .pourDy = 45,
    .onPanDy = -82,
    .gauge = kBeakerPicture,
    .bulbLeft = -45,
    .bulbRight = 45,
    .bulbBottom = 58,
    .lampLeft = -80,
    .lampRight = -15,
};

inline constexpr VesselShape cup{
    .picture = {-83, -76, 84, 77},  // 167 x 153
    .tipped = {},                   // never tipped
    .wallLeft = -73,
    .wallRight = 34,
    .bottom = 77,
    .woodBottom = 76,
    .stoneDrop = {-73, -76, 34, 77},
    .woodDrop = {-73, -66, 34, 66},
    .mlPerPixel = 2.0,
    .brimLevel = 148,
    .brimKeep = 148,
    .capacity = 250.0f,
    .mouth = {-73, -121, 34, -68},
    .pourDx = 82,
    .pourDy = -28,
    .spoutLevel = 100,
    .onPanDy = -102,
    .gauge = {},  // the gauge does not read the cup
};

inline constexpr VesselBox kCylinderBlockDrop{-20, -170, 20, 155};

inline constexpr VesselShape cylinder{
    .picture = {-42, -170, 42, 171},  // 84 x 341
    .tipped = {-170, -42, 171, 42},   // 341 x 84
    .wallLeft = -29,
    .wallRight = 27,
    .bottom = 158,
    .woodBottom = 158,
    .stoneDrop = kCylinderBlockDrop,
    .woodDrop = kCylinderBlockDrop,
    .mlPerPixel = 1.0 / 3.0,
    .brimLevel = 323,
    .brimKeep = 323,
    .capacity = 100.0f,
    .mouth = {-28, -215, 28, -162},
    .pourDx = -165,
    .pourDy = 34,
    .gauge = {-30, -170, 30, 158},
};

// The container of a kind code; null for every other kind.
constexpr const VesselShape* of_kind(int kindCode) {
    switch (kindCode) {
    case kind::Beaker: return &beaker;
    case kind::Cup: return &cup;
    case kind::Cylinder: return &cylinder;
    default: return nullptr;
    }
}

}  // namespace vessel
