#pragma once

// Kind codes: the selection, the pan lists and the holder/content links of
// the records all name apparatus (or a handle of one) by these numbers.
namespace kind {
constexpr int None = 0;
constexpr int Ruler = 1;
constexpr int OnPan = 2;  // holder code of a block lying on a balance pan
constexpr int SpringScale = 3;
constexpr int Cylinder = 4;
constexpr int Thermometer = 5;
constexpr int Gauge = 6;
constexpr int IronStand = 7;
constexpr int Lever = 9;
constexpr int PulleyBlock = 10;
constexpr int HookWeight = 11;
constexpr int Beaker = 12;
constexpr int Flask = 13;
constexpr int Lamp = 15;
constexpr int WoodBlock = 16;
constexpr int StoneBlock = 17;
constexpr int Balloon = 19;
constexpr int SubmarineTank = 23;
constexpr int Barometer = 31;
constexpr int Stopwatch = 32;
constexpr int Cup = 33;
constexpr int GaugeProbe = 61;
constexpr int MovingPicture = 100;
constexpr int RopeEnd = 101;
constexpr int StillPicture = 200;
constexpr int Balance = 201;
constexpr int WeightBox = 202;
constexpr int Weight = 203;
constexpr int Rider = 204;
constexpr int Nut = 205;
constexpr int Chart = 300;
constexpr int StandRing = 701;
constexpr int StandClamp = 702;
constexpr int Annotation = 1000;
constexpr int Submarine = 2301;
}  // namespace kind

// Slot counts and scan limits shared by every table.
constexpr int kSlots = 12;     // slots of a per-kind table
constexpr int kScanSlots = 10; // scans visit slots 0..9 only
constexpr int kAnnotationSlots = 102;
constexpr int kAnnotationScan = 100;
constexpr int kStillSlots = 22;
constexpr int kStillScan = 20;
constexpr int kMovingSlots = 12;
constexpr int kMovingScan = 10;
constexpr int kWeights = 6;
