/*
 * Fills in the scene fields that a file leaves out, by running the model's own step functions on
 * copies of the tables and taking over selected results. Filler::run goes through the apparatus in
 * a fixed order, because later parts start from values set by earlier ones: the gauges, for
 * instance, need the tables left by the container step. Fields written in the file are kept, but a
 * volume or level that contradicts the liquid's mass is reported. There are two ways in:
 * derived_scene returns the completed scene silently, while fill_derived_fields stores it in the
 * file object and records notes. Both hand back the scene unchanged when its derived values are
 * stored or its positions are unsuitable for the model.
 */
#include "scene_json/scene_checks_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/picture_check.h"
#include "platform/bmp_decode.h"
#include "scene_json/picture_kit.h"
#include "document/vessels.h"
#include "heat/buoyancy.h"
#include "heat/levels.h"
#include "mechanics/balance.h"
#include "mechanics/hook_chain.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/pressure_gauge.h"
#include "mechanics/pulley_block.h"
#include "platform/geometry.h"

using namespace scene_file_internal;

// ---------------------------------------------------------------------------
// Recomputed fields filled in before a pack. Each value comes from the
// model's own functions run on a copy of the tables, so that the first frame
// shows what the first tick would make of the scene; the copy absorbs what
// those functions change besides (blocks held, faults reported).

namespace scene_checks {

// Decodes the file, with run-length and alpha forms allowed, just to learn its size. When decoding
// fails the result is a default PictureSize.
PictureSize bmp_picture_size(std::span<const std::uint8_t> file) {
    const bmp::Options kit{.runLength = true, .alpha = true};
    const auto pic = bmp::decode(file, kMaxPictureSide, kit, nullptr);
    return pic ? PictureSize{pic->width, pic->height} : PictureSize{};
}

// The file's own picture for the slot wins, found under a key such as "MuKuaiPictures[3]". If
// there is none, or it does not decode to a positive width, the size comes from the built-in
// picture.
PictureSize wood_picture_size(const SceneFile& sf, int slot) {
    auto it = sf.pictures.find("MuKuaiPictures[" + num(slot) + "]");
    if (it != sf.pictures.end()) {
        if (const PictureSize size = bmp_picture_size(it->second); size.w > 0) return size;
    }
    const Bitmap b = kit_picture("MuKuaiPictures", slot, sf.scene);
    return {b.width(), b.height()};
}

// Builds assets for measuring only: the bitmaps get the right width and height but no picture
// content. The scan ends at the first unused slot, and a slot without a usable size stays empty.
Assets measuring_assets(const SceneFile& sf) {
    Assets a;
    for (int i = 0; i < kSlots && sf.scene.MuKuai[std::size_t(i)].used != 0; ++i) {
        const PictureSize p = wood_picture_size(sf, i);
        if (p.w > 0 && p.h > 0) a.MuKuaiPictures[std::size_t(i)].emplace(p.w, p.h);
    }
    return a;
}

}  // namespace scene_checks

using namespace scene_checks;

namespace {

// A spring scale's swing has died away after this many ticks: the step stops
// once e^(-t/2) is below 1e-5.
constexpr float kScaleSettledTicks = 24.0f;

class Filler {
public:
    // Works on its own copy of the scene, so sf is not changed while the steps run. notes may be
    // null, which keeps everything silent.
    Filler(const SceneFile& sf, Diagnostics* notes) : sf_(sf), out_(sf.scene), notes_(notes), assets_(measuring_assets(sf)) {}

    // The order matters. The levels come first, so the balance sees the filled volumes; the hook
    // weights follow the lever and the scales, so they are placed with the beam angle and readings
    // already set.
    Scene run() {
        levels();
        balance();
        lever();
        scales();
        hook_weights();
        pulleys();
        gauges();
        barometer();
        return out_;
    }

private:
    bool given(const std::string& path) const { return sf_.givenFields.count(path) != 0; }

    // Sets a field the file leaves out to what the model computes, with a
    // note when that changes it.
    template <class T>
    void fill(T& field, T value, std::string_view table, int slot, std::string_view name, const std::string& from) {
        // This path has to be spelled exactly as in givenFields, or a value written in the file
        // would be overwritten.
        const std::string path = where(table, slot) + "." + std::string(name);
        // The comparison is by bytes: a NaN with the same bits counts as unchanged, while 0.0
        // against -0.0 counts as a change.
        if (given(path) || std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        if (notes_)
            add(*notes_, Severity::Note, table, slot, name, "filled",
                "filled in as " + number(double(value)) + " (" + from + ")");
    }

    // Volumes and levels as the container steps leave them: cylinders, then
    // beakers, then cups, the block inside held first where the step holds it.
    void levels() {
        // The container steps run on model_, and only volume and level are carried over to out_.
        // Blocks moved by the holding functions therefore stay out of the result, while model_
        // keeps the computed values even where the file wrote its own.
        Scene& m = model_;
        m = out_;
        for (int i = 0; i < used_count(m.LiangTong); ++i) {
            LiangTongRecord& c = m.LiangTong[std::size_t(i)];
            const auto volume = buoyancy::volume_of(c.liquidMass, c.liquid.density);
            // Without a computed volume the written one stays, and the level update below is
            // skipped as well.
            if (volume) c.liquidVolume = *volume;
            const buoyancy::Content content = buoyancy::content_of(m, c, 0, {});
            if (content.kind == kind::StoneBlock) buoyancy::hold_stone_in_cylinder(m.ShiKuai[std::size_t(content.index)], c);
            if (content.kind == kind::WoodBlock)
                buoyancy::hold_wood_in_cylinder(m.MuKuai[std::size_t(content.index)], c,
                                                buoyancy::wood_size(assets_, content.index), false);
            if (volume) buoyancy::update_level(m, assets_, c, vessel::cylinder, content);
            fill_container(out_.LiangTong[std::size_t(i)], c, "cylinders", i, content);
        }
        for (int i = 0; i < used_count(m.ShaoBei); ++i) {
            ShaoBeiRecord& b = m.ShaoBei[std::size_t(i)];
            // A density of 0 would divide by zero, so the written volume is kept. Otherwise 100 g
            // at 0.8 make 125 ml.
            if (b.liquid.density != 0) b.liquidVolume = b.liquidMass / b.liquid.density;
            update_beaker_level(m, assets_, i);
            // The content is looked up here just to choose the wording of the note.
            fill_container(out_.ShaoBei[std::size_t(i)], b, "beakers", i, buoyancy::content_of(m, b, 0, {}));
        }
        for (int i = 0; i < used_count(m.JiaoBei); ++i) {
            JiaoBeiRecord& c = m.JiaoBei[std::size_t(i)];
            const auto volume = buoyancy::volume_of(c.liquidMass, c.liquid.density);
            const buoyancy::Content content = buoyancy::content_of(m, c, 0, {});
            // Unlike a cylinder, a cup without a computed volume is skipped entirely, with no
            // stale-level finding either.
            if (!volume) continue;
            c.liquidVolume = *volume;
            buoyancy::update_level(m, assets_, c, vessel::cup, content);
            fill_container(out_.JiaoBei[std::size_t(i)], c, "cups", i, content);
        }
    }

    // Fills first and checks for stale values second; a field just filled equals the model's and
    // was not given, so only values written in the file can be reported.
    template <class C>
    void fill_container(C& into, const C& model, std::string_view table, int slot, buoyancy::Content content) {
        fill(into.liquidVolume, model.liquidVolume, table, slot, "liquidVolume", "liquidMass / liquid.density");
        fill(into.level, model.level, table, slot, "level",
             content.kind != kind::None ? "the liquid's volume and the block inside" : "the liquid's volume");
        stale(into, model, table, slot);
    }

    // A volume or level written beside a mass that does not give it (the
    // mass edited, the rest left from before): the first tick moves the
    // surface, under the pupil's eyes. One finding a container.
    template <class C>
    void stale(const C& file, const C& model, std::string_view table, int slot) {
        if (!notes_) return;
        const std::string at = where(table, slot);
        const auto px = [](float v) { return number(double(to_px(v))); };
        // Differences up to half a millilitre pass as rounding. A file with 100 ml beside 120 g at
        // density 1 is reported, since the mass makes 120 ml.
        if (given(at + ".liquidVolume") && std::fabs(file.liquidVolume - model.liquidVolume) > 0.5f) {
            warn(*notes_, table, slot, "liquidVolume", "stale-level",
                 "is " + number(double(file.liquidVolume)) + " ml, but its " + number(double(model.liquidMass)) +
                     " g of liquid make " + number(double(model.liquidVolume)) +
                     " ml: on the first tick the pupil sees the surface jump from " + px(file.level) + " to " +
                     px(model.level) + " px; leave liquidVolume and level out (they are filled in from the mass) or "
                     "write a liquidVolume of " + number(double(model.liquidVolume)));
            // A wrong volume usually brings a wrong level with it, so the level is not reported a
            // second time.
            return;
        }
        // The tolerance applies to the stored level, before to_px converts it for the message.
        if (given(at + ".level") && std::fabs(file.level - model.level) > 0.5f)
            warn(*notes_, table, slot, "level", "stale-level",
                 "is " + px(file.level) + " px, but its " + number(double(model.liquidVolume)) +
                     " ml of liquid stand " + px(model.level) +
                     " px high: on the first tick the pupil sees the surface jump there; leave level out (it is "
                     "filled in) or write " + px(model.level));
    }

    // A balance or lever left without its angles starts at rest at the angle
    // its load gives.
    void balance() {
        TianPingRecord& b = out_.TianPing;
        if (b.used == 0) return;
        // One angle written in the file is enough to leave all three alone, so a swing set up on
        // purpose is not half overwritten. The pan offsets below are still derived.
        if (!given("balance.beamAngle") && !given("balance.swingGoal") && !given("balance.targetAngle")) {
            Scene m = out_;
            // Only the target angle is taken from this step. Giving the same value to beam, goal
            // and target leaves the beam no distance to swing.
            step_balance(m);
            const float rest = m.TianPing.targetAngle;
            const std::string from = "the rest angle of the load on the pans";
            fill(b.targetAngle, rest, "balance", -1, "targetAngle", from);
            fill(b.beamAngle, rest, "balance", -1, "beamAngle", from);
            fill(b.swingGoal, rest, "balance", -1, "swingGoal", from);
        }
        // Read after the fills, so it is the rest angle or the angle from the file. The pans move
        // oppositely by twice that: an angle of 3 gives 6 and -6 before to_px.
        const float a = b.beamAngle;
        fill(b.leftPanDy, to_px(a * 2.0f), "balance", -1, "leftPanDy", "beamAngle");
        fill(b.rightPanDy, to_px(-a * 2.0f), "balance", -1, "rightPanDy", "beamAngle");
        // A fresh copy is needed because the beam angle and pan offsets have changed since the
        // last one.
        Scene m = out_;
        place_pan_contents(m, assets_);
        for (const PanEntry* pan : {b.leftPan, b.rightPan})
            for (int e = 0; e < 20; ++e) {
                const PanEntry& en = pan[e];
                // Entries not in use or pointing outside the table are dropped before the index is
                // converted to unsigned and used.
                if (en.used != 1 || !in_table(en.index)) continue;
                const auto i = std::size_t(en.index);
                const std::string from = "the pan it lies on";
                if (en.kind == kind::Beaker && used(out_.ShaoBei[i]))
                    fill(out_.ShaoBei[i].y, m.ShaoBei[i].y, "beakers", en.index, "y", from);
                if (en.kind == kind::Cup && used(out_.JiaoBei[i]))
                    fill(out_.JiaoBei[i].y, m.JiaoBei[i].y, "cups", en.index, "y", from);
                if (en.kind == kind::StoneBlock && out_.ShiKuai[i].used != 0)
                    fill(out_.ShiKuai[i].y, m.ShiKuai[i].y, "stones", en.index, "y", from);
                if (en.kind == kind::WoodBlock && out_.MuKuai[i].used != 0)
                    fill(out_.MuKuai[i].y, m.MuKuai[i].y, "woodBlocks", en.index, "y", from);
            }
    }

    void lever() {
        GangGanRecord& lv = out_.GangGan;
        // As with the balance, one written angle keeps all three. Here nothing else is derived, so
        // the whole step ends.
        if (lv.used == 0 || given("lever.beamAngle") || given("lever.swingGoal") || given("lever.targetAngle"))
            return;
        Scene m = out_;
        step_lever(m);
        const float rest = m.GangGan.targetAngle;
        const std::string from = "the torques of the hook weights";
        fill(lv.targetAngle, rest, "lever", -1, "targetAngle", from);
        fill(lv.beamAngle, rest, "lever", -1, "beamAngle", from);
        fill(lv.swingGoal, rest, "lever", -1, "swingGoal", from);
    }

    // A loaded scale starts settled at the weight of its chain.
    void scales() {
        for (int i = 0; i < kScanSlots && out_.TanHuangCheng[std::size_t(i)].used != 0; ++i) {
            TanHuangChengRecord& sc = out_.TanHuangCheng[std::size_t(i)];
            if (sc.loadKind != kind::HookWeight) continue;
            const std::string path = where("springScales", i);
            // The three fields describe one swing together, so writing any of them leaves the
            // other two as they are.
            if (given(path + ".reading") || given(path + ".startReading") || given(path + ".oscTime")) continue;
            Scene m = out_;
            float f = float(chain_force(m, sc.loadIndex, kind::SpringScale, i, 0));
            // Written as a negation so that NaN becomes 0 too, not just negative forces. It has to
            // come before the std::min, which would pass a NaN in its first argument through.
            if (!(f >= 0)) f = 0;
            // The reading is held at 5.2, so a chain pulling 6.1 still shows 5.2.
            f = std::min(f, 5.2f);
            const std::string from = "the weight of the hook weights on it";
            // Reading and start reading are equal, and 24 ticks give e^-12, about 6e-6, which is
            // below the step's limit of 1e-5; the scale therefore starts at rest.
            fill(sc.reading, f, "springScales", i, "reading", from);
            fill(sc.startReading, f, "springScales", i, "startReading", from);
            fill(sc.oscTime, kScaleSettledTicks, "springScales", i, "oscTime", "a settled swing");
        }
    }

    void hook_weights() {
        Scene m = out_;
        // One call places all the weights on the copy; the loop then takes over the positions of
        // those that hang on something. A weight without a parent keeps its own x and y.
        place_hook_weights(m);
        for (int i = 0; i < kScanSlots && out_.GouMa[std::size_t(i)].used != 0; ++i) {
            GouMaRecord& w = out_.GouMa[std::size_t(i)];
            if (w.parentKind == kind::None) continue;
            fill(w.x, m.GouMa[std::size_t(i)].x, "hookWeights", i, "x", "the hook it hangs on");
            fill(w.y, m.GouMa[std::size_t(i)].y, "hookWeights", i, "y", "the hook it hangs on");
        }
    }

    void pulleys() {
        Scene m = out_;
        // The step runs once on a copy for all the blocks, and only the two forces are taken from
        // it.
        step_pulley_blocks(m);
        for (int i = 0; i < kScanSlots && used(out_.HuaLunZu[std::size_t(i)]); ++i) {
            HuaLunZuRecord& p = out_.HuaLunZu[std::size_t(i)];
            fill(p.loadForce, m.HuaLunZu[std::size_t(i)].loadForce, "pulleyBlocks", i, "loadForce", "the load");
            fill(p.pullForce, m.HuaLunZu[std::size_t(i)].pullForce, "pulleyBlocks", i, "pullForce",
                 "the load, ropeFactor and efficiencyPct");
        }
    }

    // The gauges read the levels the container steps have just set.
    void gauges() {
        // Starts from model_ and not out_, so the gauges use levels computed from the masses even
        // where the file wrote others. levels() must have run before; the copy keeps the step's
        // other changes away from model_.
        Scene m = model_;
        step_pressure_gauges(m);
        for (int i = 0; i < kScanSlots && out_.LianTongQi[std::size_t(i)].used != 0; ++i)
            fill(out_.LianTongQi[std::size_t(i)].levelDiff, m.LianTongQi[std::size_t(i)].levelDiff, "gauges", i,
                 "levelDiff", "the probe's depth in the liquid");
    }

    // Needs no model step: the column is simply the scene's atmospheric pressure, so 76 gives a
    // column of 76.
    void barometer() {
        if (out_.QiYaJi.used == 1)
            fill(out_.QiYaJi.columnCm, out_.atmosphericPressure, "barometer", -1, "columnCm",
                 "constants.atmosphericPressure");
    }

    // Held by reference, so the scene file must outlive the Filler; both callers use it as a
    // temporary within one statement.
    const SceneFile& sf_;
    Scene out_;
    Scene model_;  // the tables after the container steps, for the gauges
    // Null when only the values are wanted; fill and stale both test it before reporting.
    Diagnostics* notes_;
    Assets assets_;
};

}  // namespace

// A scene with apparatus beyond kFar is packed as written: the model's sums
// are made for positions within the scene's range.
Scene derived_scene(const SceneFile& sf) {
    if (sf.derivedStored || !model_safe(sf.scene)) return sf.scene;
    return Filler(sf, nullptr).run();
}

// The scene is replaced only once run has returned its finished copy. givenFields is not extended,
// so filled fields still count as left out and a later call works them out again.
void fill_derived_fields(SceneFile& sf, Diagnostics& d) {
    if (sf.derivedStored || !model_safe(sf.scene)) return;
    sf.scene = Filler(sf, &d).run();
}
