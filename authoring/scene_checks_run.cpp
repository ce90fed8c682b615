/*
 * Plays a scene without a window and reports what goes wrong only while it runs. run_scene packs
 * the scene into a temporary player file, lets a TForm1 start up from it, then drives the timer
 * and hands the scene to an observer at the start and after every tick. check_run supplies such an
 * observer: it compares each tick with the one before, gathers message boxes, spills, objects that
 * leave the view and values that stop being finite, and turns them into findings once the run is
 * over. The clock and the random numbers come from WatchPlatform, so neither depends on the
 * machine's own clock.
 */
#include "authoring/scene_checks_internal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <random>
#include <set>

#include "app/tform1.h"
#include "authoring/packer.h"
#include "document/vessels.h"

using namespace scene_file_internal;
using namespace scene_checks;

// ---------------------------------------------------------------------------
// A headless run through the main window's logic, as `labkit render` makes
// one, watched tick by tick.

namespace {

// Message boxes are noted instead of shown; sounds are not played.
class WatchPlatform : public Platform {
public:
    explicit WatchPlatform(std::uint32_t seed) : rng_(seed) {}
    void message(std::string_view text) override { messages.emplace_back(text); }
    void message_ok_cancel(std::string_view text, std::string_view) override { messages.emplace_back(text); }
    void play_sound(const std::string&) override {}
    std::int32_t clock_ms() override { return now; }
    // The generator and its scaling are labkit render's, so that a seed
    // gives the same run as a render.
    int random(int n) override { return n > 0 ? int((std::uint64_t(rng_()) * std::uint64_t(n)) >> 32) : 0; }

    // run_scene adds 50 before each timer call, so tick t runs at 100 + 50 × t ms: tick 1 at 150,
    // tick 20 at 1100.
    std::int32_t now = 100;
    std::vector<std::string> messages;

private:
    std::mt19937 rng_;
};

class WatchHost : public WindowHost {
public:
    void popup_menu(int, int, int) override {}
    void show_submarine_dialog() override {}
    void exit_process(int) override { exited = true; }
    void close_window() override { exited = true; }
    // Set when the form asks to exit or close. The loop in run_scene tests it before the next
    // tick, so the tick that asked is still reported and the run then ends early but successfully.
    bool exited = false;
};

}  // namespace

bool run_scene(const SceneFile& sf, const RunOptions& options, const RunObserver& each, std::string& error) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        error = "cannot make a private temporary directory";
        return false;
    }
    const auto packed = pack_scene({}, sf);
    const QString exe = dir.path() + "/player";
    {
        // The inner block closes the file before the form is given its path, so no bytes are left
        // waiting in a buffer; a short write counts as a failure too.
        QFile f(exe);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(packed.data()), qint64(packed.size())) != qint64(packed.size())) {
            error = "cannot write a temporary player in " + dir.path().toStdString();
            return false;
        }
    }
    WatchPlatform platform(options.seed);
    WatchHost host;
    TForm1 form(platform, host);
    form.exePath = exe.toStdString();
    form.FormCreate();
    form.FormResize(options.width, options.height);
    form.FormShow();
    form.flush_messages();
    auto report = [&](int tick) {
        // The messages are cleared after each report, so an observer gets just those raised since
        // the one before; report(0) covers the start-up calls.
        each(tick, form.scene, platform.messages);
        platform.messages.clear();
    };
    report(0);
    for (int t = 1; t <= options.ticks && !host.exited; ++t) {
        platform.now += 50;
        form.Timer1Timer();
        form.flush_messages();
        report(t);
    }
    return true;
}

namespace {

// The address in shape doubles as the container's kind: mass_of, level_of and liquid_of compare it
// with the cylinder and the cup and take anything else for a beaker.
struct Watched {
    const char* table;
    int slot;
    const VesselShape* shape;
};

float mass_of(const Scene& s, const Watched& w) {
    const auto i = std::size_t(w.slot);
    return w.shape == &vessel::cylinder ? s.LiangTong[i].liquidMass
           : w.shape == &vessel::cup    ? s.JiaoBei[i].liquidMass
                                        : s.ShaoBei[i].liquidMass;
}
float level_of(const Scene& s, const Watched& w) {
    const auto i = std::size_t(w.slot);
    return w.shape == &vessel::cylinder ? s.LiangTong[i].level
           : w.shape == &vessel::cup    ? s.JiaoBei[i].level
                                        : s.ShaoBei[i].level;
}
const LiquidProps& liquid_of(const Scene& s, const Watched& w) {
    const auto i = std::size_t(w.slot);
    return w.shape == &vessel::cylinder ? s.LiangTong[i].liquid
           : w.shape == &vessel::cup    ? s.JiaoBei[i].liquid
                                        : s.ShaoBei[i].liquid;
}

struct Spill {
    int first = 0, last = 0;
    double lost = 0;
    bool full = false;  // a pour past the capacity rather than the brim
};

}  // namespace

bool check_run(const SceneFile& sf, const RunOptions& options, Diagnostics& d, std::string& problem) {
    const PictureSizes sizes = picture_sizes(sf);
    std::vector<Watched> containers;
    for (int i = 0; i < used_count(sf.scene.LiangTong); ++i) containers.push_back({"cylinders", i, &vessel::cylinder});
    for (int i = 0; i < used_count(sf.scene.ShaoBei); ++i) containers.push_back({"beakers", i, &vessel::beaker});
    for (int i = 0; i < used_count(sf.scene.JiaoBei); ++i) containers.push_back({"cups", i, &vessel::cup});

    std::vector<std::pair<std::string, int>> messages;  // text, first tick
    std::map<std::string, int> messageCount;
    std::map<std::pair<std::string, int>, Spill> spills;
    std::map<std::pair<std::string, int>, int> left;      // object, tick it left the scene
    std::set<std::pair<std::string, int>> seenInside;
    std::map<std::string, std::pair<FieldValue, int>> broken;  // field path, first tick
    std::set<std::string> brokenAtStart;
    Scene previous;
    auto inside = [&](const ObjectBox& b) {
        return b.right > 0 && b.left < options.width && b.bottom > 0 && b.top < options.height;
    };
    // A position that is no number is drawn at 0 and reported as such.
    auto finite = [](const ObjectBox& b) {
        return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
    };

    const bool ran = run_scene(sf, options, [&](int tick, const Scene& s, const std::vector<std::string>& shown) {
        for (const std::string& m : shown) {
            if (messageCount[m]++ == 0) messages.emplace_back(m, tick);
        }
        for (const ObjectBox& b : object_boxes(s, sizes)) {
            if (b.far || !finite(b)) continue;
            const std::pair<std::string, int> key{b.table, b.slot};
            // An object counts as gone only when it was in view earlier, so one parked outside
            // from the start is not reported. The first tick outside is kept even if the object
            // comes back.
            if (inside(b)) seenInside.insert(key);
            else if (tick > 0 && seenInside.count(key) && !left.count(key)) left[key] = tick;
        }
        for (const FieldValue& f : non_finite_fields(s)) {
            const std::string path = where(f.table, f.slot) + "." + f.field;
            // Fields already not finite at tick 0 are set aside, so the run is blamed only for
            // values that broke while it went on.
            if (tick == 0) brokenAtStart.insert(path);
            else if (!brokenAtStart.count(path) && !broken.count(path)) broken.emplace(path, std::pair{f, tick});
        }
        if (tick > 0) {
            for (const Watched& w : containers) {
                const float before = mass_of(previous, w), after = mass_of(s, w);
                const float level = level_of(s, w);
                // A spill over the brim needs a level at the brim and a loss of mass in the same
                // tick; for a beaker the level must equal brimKeep exactly.
                const bool overBrim = w.shape == &vessel::beaker ? level == float(w.shape->brimKeep)
                                                                 : level >= float(w.shape->brimLevel);
                const float density = liquid_of(s, w).density;
                // The other kind is a pour that leaves the mass exactly at density × capacity.
                // With a density of 0 that product is 0 and says nothing, so it is excluded.
                const bool full = after > before && density != 0 && after == density * w.shape->capacity;
                if ((overBrim && after < before) || full) {
                    Spill& sp = spills[{w.table, w.slot}];
                    // Tick 0 is not examined here, so first == 0 can stand for a new entry. The
                    // first event alone decides which of the two messages is given.
                    if (sp.first == 0) sp.first = tick, sp.full = full && !overBrim;
                    sp.last = tick;
                    if (overBrim) sp.lost += double(before) - double(after);
                }
            }
        }
        // The copy comes last, so the next tick compares against this state; tick 0 does little
        // more than fill it.
        previous = s;
    }, problem);
    // Findings do not make the result false; only a run that could not be set up does.
    if (!ran) return false;

    const std::string ticks = num(options.ticks) + " tick" + (options.ticks == 1 ? "" : "s");
    for (const auto& [text, tick] : messages) {
        const int n = messageCount[text];
        error(d, "", -1, "", "run-message",
              "at tick " + num(tick) + " of " + ticks + " the pupil gets the message box \"" + text + "\"" +
                  (n > 1 ? " (" + num(n) + " times)" : ""));
    }
    for (const auto& [key, sp] : spills) {
        if (sp.full)
            warn(d, key.first, key.second, "", "run-spill",
                 "from tick " + num(sp.first) + " a pour fills it to its capacity, and what more is poured in is "
                 "lost: the pupil sees liquid vanish; pour less or into a larger container");
        else
            warn(d, key.first, key.second, "", "run-spill",
                 "from tick " + num(sp.first) + " its liquid runs over the brim: " + number(std::round(sp.lost)) +
                     " g are lost by tick " + num(sp.last) + "; start with less liquid");
    }
    for (const auto& [key, tick] : left)
        warn(d, key.first, key.second, "", "run-leaves-scene",
             "at tick " + num(tick) + " it leaves the " + num(options.width) + " x " + num(options.height) +
                 " scene: the pupil cannot see or reach it any more");
    for (const auto& [path, fv] : broken)
        error(d, fv.first.table, fv.first.slot, fv.first.field, "run-not-finite",
              "becomes " + format_float(fv.first.value) + " at tick " + num(fv.second) +
                  ": what depends on it stops moving or is drawn at 0; look for a 0 it is divided by");
    return true;
}
