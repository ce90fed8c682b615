/*
 * Plays a packed player without a window: the packed bytes go to a temporary file, a TForm1 is
 * started on it, and script steps drive its timer, mouse and menu handlers in place of a user.
 * parse_script turns script text into checked steps, and render runs them in order on a clock that
 * it moves itself. The form calls back into RenderPlatform and RenderHost, which write to one
 * shared log and hold the state that render works with: the clock, the exit flag and the open
 * dialog. Frames and scene states go out through write_output, under the output rules of the
 * request.
 */
#include "tools/labkit/render.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include "app/qt/qt_image.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "document/picture_check.h"
#include "mechanics/submarine_dialog.h"
#include "platform/seeded_random.h"
#include "scene_json/scene_file.h"

namespace {

// Both slashes separate, so "snd\a/b.wav" gives "b.wav"; a path that ends in one gives an empty
// name.
std::string base_name(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// What the player would show and play, written down in order instead.
class RenderPlatform : public Platform {
public:
    RenderPlatform(std::uint32_t seed, std::ostream& log) : rng_(seed), log_(log) {}

    void message(std::string_view text) override { log_ << "message: " << text << "\n"; }
    // The second text is dropped, and no answer of OK or Cancel is given from here.
    void message_ok_cancel(std::string_view text, std::string_view) override {
        log_ << "message: " << text << "\n";
    }
    // A sound that start-up did not extract is one the player drops: said so,
    // with the player's verdict on its block.
    void play_sound(const std::string& path) override {
        const std::string name = base_name(path);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            log_ << "sound: " << name << "\n";
            return;
        }
        const auto why = unplayable.find(name);
        log_ << "sound " << name << " will not play: "
             << (why != unplayable.end() ? why->second : std::string("the player has no such file")) << "\n";
    }
    // Time stands still except in render's tick, so mouse, menu and slider steps take no time.
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return rng_.next(n); }

    // Start-up takes a moment in the player; a clock of 0 would read as
    // "stopped" to the stopwatch and the chart.
    std::int32_t now = 100;
    // The payload's sounds that the player refuses, by name, with why.
    std::map<std::string, std::string> unplayable;

private:
    SeededRandom rng_;
    std::ostream& log_;
};

// The form is constructed with this host, so `form` can only be set afterwards; until then the
// calls that need it log at most and do nothing else.
class RenderHost : public WindowHost {
public:
    explicit RenderHost(std::ostream& log) : log_(log) {}

    void popup_menu(int menu, int x, int y) override {
        log_ << "menu: " << menu << " at " << x << " " << y << "\n";
        // Opening the general menu is when its items are shown or hidden.
        if (form && menu == 1) form->PopupMenu1Popup();
    }
    // The dialog stays open for the script's slider steps until its close.
    void show_submarine_dialog() override {
        log_ << "dialog: submarine\n";
        if (!form) return;
        // The host owns the dialog; a second opening would replace the one held here.
        submarine = std::make_unique<SubmarineDialogLogic>(form->scene, form->timerEnabled);
        submarine->activate_bar();
    }
    // Unlike a real exit this returns to its caller, whose remaining code still runs; render sees
    // the flag before its next tick or step.
    void exit_process(int status) override {
        log_ << "exit: " << status << "\n";
        exited = true;
    }
    void close_window() override {
        if (closing || !form) return;
        // Set before FormClose, so that a close_window call made from inside it returns at once
        // instead of recursing.
        closing = true;
        form->FormClose();
        exited = true;
    }

    TForm1* form = nullptr;
    bool exited = false;
    // Non-null exactly while the dialog is open. render tests it to refuse mouse and menu steps,
    // and to require it for slider and close.
    std::unique_ptr<SubmarineDialogLogic> submarine;

private:
    std::ostream& log_;
    bool closing = false;
};

// The PNG is built in memory first, so a frame that cannot be encoded never touches an existing
// file at `path`.
bool save_frame(const Bitmap& canvas, const std::string& path, const OutputRules& rules, std::string& error) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = qt_image_view(canvas);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        error = path + ": the frame could not be encoded as PNG";
        return false;
    }
    return write_output(path, std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size())),
                        OutputKind::Png, rules, error);
}

bool save_state(const TForm1& form, const std::string& path, const OutputRules& rules, std::string& error) {
    const std::string json = scene_state_json(form.scene);
    return write_output(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                        OutputKind::Json, rules, error);
}

// The numbers are those parse_script stores: 0 left, 1 right, 2 middle. Any other number counts as
// left.
MouseButton to_button(int b) {
    return b == 1 ? MouseButton::Right : b == 2 ? MouseButton::Middle : MouseButton::Left;
}

// Script numbers stay far inside int, so that no sum in the mouse handlers
// can overflow.
constexpr long kMostScriptNumber = 1000000000L;

bool parse_int(const std::string& s, int& out, long lo = -kMostScriptNumber) {
    // Without this an empty word would pass as 0, since strtol stops at the terminator straight
    // away.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The whole word must be a number: "12x" stops at the x and fails. `out` is left alone on
    // failure.
    if (*end != '\0' || errno != 0 || v < lo || v > kMostScriptNumber) return false;
    out = int(v);
    return true;
}

std::string range_text(long lo) { return "from " + std::to_string(lo) + " to " + std::to_string(kMostScriptNumber); }

// X and Y of a mouse step; on a bad one `error` names it and the range.
bool parse_point(const std::string& x, const std::string& y, ScriptStep& s, std::string& error) {
    // X is checked first, so when both are bad the message names X. The tuples hold pointers, so
    // good values land directly in `s`.
    for (const auto& [word, out, name] : {std::tuple{&x, &s.x, "X"}, std::tuple{&y, &s.y, "Y"}}) {
        if (!parse_int(*word, *out)) {
            error = std::string(name) + " must be a whole number " + range_text(-kMostScriptNumber) + ", found \"" +
                    *word + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Steps are appended as lines are read, so after a failure `steps` still holds those of the
// earlier lines; callers must go by the result.
bool parse_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A # cuts the line wherever it stands, even inside a word: "frame a#1.png" is read as
        // "frame a". Skipped lines still count towards the line number.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        ScriptStep s{};
        s.line = lineNo;
        const std::string& cmd = w[0];
        // `n` counts the command word too, so "tick N" needs 2.
        auto need = [&](std::size_t n, const char* usage) {
            if (w.size() == n) return true;
            error = where + "usage: " + usage;
            return false;
        };
        if (cmd == "tick") {
            if (!need(2, "tick N")) return false;
            if (!parse_int(w[1], s.count, 0)) {
                error = where + "tick needs a count " + range_text(0) + ", found \"" + w[1] + "\"";
                return false;
            }
            s.op = ScriptStep::Op::Tick;
        } else if (cmd == "down" || cmd == "up") {
            if (!need(4, "down|up left|right|middle X Y")) return false;
            if (w[1] == "left") s.button = 0;
            else if (w[1] == "right") s.button = 1;
            else if (w[1] == "middle") s.button = 2;
            else {
                error = where + "unknown button \"" + w[1] + "\" (left, right or middle)";
                return false;
            }
            if (!parse_point(w[2], w[3], s, error)) {
                // parse_point knows nothing of lines, so the place is put in front of its message
                // here.
                error = where + error;
                return false;
            }
            s.op = cmd == "down" ? ScriptStep::Op::Down : ScriptStep::Op::Up;
        } else if (cmd == "move") {
            if (!need(3, "move X Y")) return false;
            if (!parse_point(w[1], w[2], s, error)) {
                error = where + error;
                return false;
            }
            s.op = ScriptStep::Op::Move;
        } else if (cmd == "menu") {
            if (!need(2, "menu ITEM")) return false;
            // The items by what they do, and by the handler names of the
            // player's menus.
            static const std::pair<const char*, const char*> kItems[] = {
                {"light-lamp", "N1"},     {"put-out-lamp", "N2"},          {"pour", "N12"},
                {"static-dynamic", "N4"}, {"properties", "PopupMenu_property"}, {"exit", "N8"},
            };
            // Either spelling ends up as the handler name: "menu pour" and "menu N12" both store
            // "N12", so render has one set of names to look up.
            const char* handler = nullptr;
            for (const auto& [word, name] : kItems)
                if (w[1] == word || w[1] == name) handler = name;
            if (!handler) {
                error = where + "unknown menu item \"" + w[1] +
                        "\" (light-lamp, put-out-lamp, pour, static-dynamic, properties or exit; or N1, N2, N12, "
                        "N4, PopupMenu_property, N8)";
                return false;
            }
            s.op = ScriptStep::Op::Menu;
            s.arg = handler;
        } else if (cmd == "frame" || cmd == "state") {
            if (!need(2, cmd == "frame" ? "frame FILE.png" : "state FILE.json")) return false;
            s.op = cmd == "frame" ? ScriptStep::Op::Frame : ScriptStep::Op::State;
            s.arg = w[1];
        } else if (cmd == "slider") {
            if (!need(2, "slider N")) return false;
            // parse_int checks only the general bounds; the track bar's own upper limit comes on
            // top.
            if (!parse_int(w[1], s.count, 0) || s.count > submarine_dialog::kTrackMax) {
                error = where + "slider needs a track bar position from 0 to " +
                        std::to_string(submarine_dialog::kTrackMax) + ", found \"" + w[1] + "\"";
                return false;
            }
            s.op = ScriptStep::Op::Slider;
        } else if (cmd == "close") {
            if (!need(1, "close")) return false;
            s.op = ScriptStep::Op::Close;
        } else {
            error = where + "unknown command \"" + cmd + "\" (tick, down, move, up, menu, slider, close, frame, state)";
            return false;
        }
        steps.push_back(s);
    }
    return true;
}

// On failure, frames and states written by earlier steps stay on disk; only the temporary
// directory is removed.
bool render(const RenderRequest& req, std::ostream& log, std::string& error) {
    const std::string dir = make_private_dir();
    if (dir.empty()) {
        error = std::string("cannot make a private temporary directory: ") + std::strerror(errno);
        return false;
    }
    const std::string exe = dir + "/player";
    if (!write_file(exe, req.packed, 0700, error)) {
        remove_private_dir(dir);
        return false;
    }

    RenderPlatform platform(req.seed, log);
    // Filled before FormCreate, so that the verdicts are ready for any sound played during
    // start-up. refs[i] and blocks[i] belong together, and an empty answer from wav_problem means
    // no objection. A payload that cannot be unpacked leaves the map empty.
    if (const auto u = unpack_player(req.packed))
        for (std::size_t i = 0; i < u->refs.size(); ++i)
            if (u->refs[i].type == BlockRef::Type::Sound)
                if (std::string why = wav_problem(u->blocks[i]); !why.empty())
                    platform.unplayable[std::string(u->refs[i].name)] = std::move(why);
    RenderHost host(log);
    TForm1 form(platform, host);
    // Both the back pointer and exePath must be in place before FormCreate runs.
    host.form = &form;
    form.exePath = exe;
    form.FormCreate();
    form.FormResize(req.width, req.height);
    form.FormShow();
    form.flush_messages();

    // The clock moves before the timer handler runs: from 100, "tick 3" fires it at 150, 200 and
    // 250. An exit during one tick prevents the rest.
    auto tick = [&](int n) {
        for (int i = 0; i < n && !host.exited; ++i) {
            platform.now += 50;
            form.Timer1Timer();
            form.flush_messages();
        }
    };
    bool ok = true;
    // These come before the script, so with 20 ticks and no exit its first step sees a clock of
    // 1100.
    tick(req.ticks);
    for (const ScriptStep& s : req.script) {
        // An exit ends the script quietly: the steps left over are skipped without an error.
        if (host.exited || !ok) break;
        // The dialog is modal: only the clock runs behind it.
        const bool modal = s.op == ScriptStep::Op::Down || s.op == ScriptStep::Op::Move ||
                           s.op == ScriptStep::Op::Up || s.op == ScriptStep::Op::Menu;
        // Tick, frame and state steps still pass while the dialog is open.
        if (modal && host.submarine) {
            error = "script line " + std::to_string(s.line) + ": the submarine dialog is open (close it first)";
            ok = false;
            break;
        }
        // Both steps dereference the dialog below, so a missing one has to be caught here.
        if ((s.op == ScriptStep::Op::Slider || s.op == ScriptStep::Op::Close) && !host.submarine) {
            error = "script line " + std::to_string(s.line) + ": no submarine dialog is open (the properties menu of a submarine opens it)";
            ok = false;
            break;
        }
        switch (s.op) {
            case ScriptStep::Op::Tick: tick(s.count); break;
            case ScriptStep::Op::Down: form.Image1MouseDown(to_button(s.button), s.x, s.y); break;
            case ScriptStep::Op::Move: form.Image1MouseMove(s.x, s.y); break;
            case ScriptStep::Op::Up: form.Image1MouseUp(to_button(s.button), s.x, s.y); break;
            case ScriptStep::Op::Menu:
                if (const std::optional<MenuCommand> c = menu_command_named(s.arg)) form.run_menu_command(*c);
                break;
            case ScriptStep::Op::Slider: host.submarine->TrackBar1Change(s.count); break;
            case ScriptStep::Op::Close:
                // The close handler needs the dialog alive, so it runs before the reset; after
                // that, mouse and menu steps are accepted again.
                host.submarine->FormCloseQuery();
                host.submarine.reset();
                break;
            case ScriptStep::Op::Frame: ok = save_frame(form.canvas, s.arg, req.outputs, error); break;
            case ScriptStep::Op::State: ok = save_state(form, s.arg, req.outputs, error); break;
        }
        form.flush_messages();
    }
    // The final frame and state are written even when the player has exited, but not after a
    // failed step, so `error` keeps the first failure.
    if (ok && !req.framePath.empty()) ok = save_frame(form.canvas, req.framePath, req.outputs, error);
    if (ok && !req.statePath.empty()) ok = save_state(form, req.statePath, req.outputs, error);
    // Failures in the script loop break instead of returning, so that control still gets here and
    // the directory is removed.
    remove_private_dir(dir);
    return ok;
}

// An empty TMPDIR counts as unset and gives /tmp. The result is empty when mkdtemp fails, with the
// reason in errno; otherwise the caller owns the directory and must remove it.
std::string make_private_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/labkit-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return {};
    return name.data();
}

void remove_private_dir(const std::string& dir) {
    std::error_code ec;
    // The error_code form does not throw on file system errors, and the code is ignored: a
    // directory that cannot be removed does not change render's result.
    std::filesystem::remove_all(dir, ec);
}
