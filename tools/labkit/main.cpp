// labkit: the authoring command. Packs scene files into players, reads
// players and documents back as scene files, and runs scenes headless.

#include <QGuiApplication>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/qt/qt_text.h"
#include "authoring/packer.h"
#include "authoring/player_image.h"
#include "authoring/scene_checks.h"
#include "authoring/scene_file.h"
#include "scene_json/sound_kit.h"
#include "tools/labkit/outputs.h"
#include "tools/labkit/render.h"
#include "scene_json/web_page.h"

namespace {

// Runs one labkit command per process: main picks it by the first argument, and the command parses
// the rest into Args. Inputs are read through read_input or load_scene, which note every path in
// an OutputRules; write_out and check_out consult the same object, so inputs have to be read
// before outputs are judged. Scenes, packed players and pages are brought down to a payload, which
// is then put into a player or a page, or rendered. Any step gives up by calling fail, whose
// Failure unwinds to main and becomes a message and exit status 1. main also saves the caller's Qt
// platform in g_start before forcing its own, because cmd_run must hand it back to the player.
const char* kHelp = R"(labkit: make, inspect and preview experiments for the player.

usage:
  labkit pack SCENE.json|PLAYER -o OUT [--player PATH | --bare | --web] [--force]
      Packs the scene into a copy of the player: OUT is executable (0755).
      The default player is the labplayer next to labkit (or in the build
      tree's app/ folder); --player names another, which must be a
      labplayer (a packed one is repacked from its own program). --bare
      writes the payload alone. --web writes one HTML page that plays the
      experiment in a browser, offline: the browser player's page
      (labplayer.html, made by scripts/build-web.sh; --player names another)
      with the payload inline. A packed player or page given instead of a
      scene file is repacked with its own payload.
  labkit studio -o OUT.html [--studio PATH] [--player PATH] [--force]
      Writes the studio: one HTML page, offline, in which a teacher
      composes an experiment by placing apparatus, saves its scene file
      and exports its page. The studio page (labstudio.html) and the
      player's page it exports into are the browser build's
      (scripts/build-web.sh); --studio and --player name others.
  labkit dump FILE [-o OUT.json] [--force]
      Prints the scene file of a packed player, a player page or of a bare document.
      Pictures are written inline as data: URIs; dump and pack round-trip.
  labkit render SCENE.json|PLAYER -o FRAME.png [--size WxH] [--ticks N]
                [--seed S] [--state STATE.json] [--script FILE] [--force]
      Runs the scene without a window: start-up, N running ticks of 50 ms
      (fake clock), then the script; writes the last frame as PNG and, with
      --state, the tables as scene JSON. Messages, sounds and menus the
      player would show go to stderr in order. Default size: the scene's
      own ("size"), else 1024x700; ticks 0, seed 1.
      Script lines: tick N | down left|right|middle X Y | move X Y |
      up left|right|middle X Y | menu ITEM | slider N | close |
      frame FILE.png | state FILE.json      ('#' starts a comment)
      Menu items: light-lamp (N1), put-out-lamp (N2), pour (N12),
      static-dynamic (N4), properties (PopupMenu_property), exit (N8);
      the lamp items act on the lamp last clicked, pour and properties on
      the object last clicked. The properties menu of a submarine opens its
      dialog: slider N moves its track bar (0..28), close closes it; the
      clock runs behind it, the mouse and the menus wait.
  labkit run SCENE.json [--player PATH]
      Packs the scene into a temporary player and starts it on the display
      (DISPLAY or WAYLAND_DISPLAY, or the Qt platform QT_QPA_PLATFORM names).
  labkit check SCENE.json [--run N] [--json]
      Reads and checks the scene: its errors, warnings and the recomputed
      fields a pack fills in, then one summary line. --run N also runs it
      headless for N ticks and reports what the pupil would meet (message
      boxes, spills, objects leaving the scene, values that stop being
      numbers). --json prints the findings as JSON instead. Exits with 1
      when there are errors.
  labkit reference
      Prints the reference of every table and field (markdown).
  labkit sounds DIR [--force]
      Writes the five sounds of the sound kit into DIR, making it if needed.
  labkit --help

Outputs: "-" is the standard output; a device or FIFO is written as it is.
No output replaces a file that the same command reads, and none replaces a
file of another kind (a scene file with a player, a player with JSON, a
PNG over either) unless --force is given. A file is replaced only once it
is written whole.

Every failure prints a message on stderr and exits with status 1; a scene
with errors writes nothing.
)";

// Carries the message from fail to the handler in main, which puts "labkit: " before it. The text
// therefore needs neither the program name nor a line end.
struct Failure {
    std::string text;
};

// Being noreturn, it lets cmd_run and the try block in main end with a call to it instead of a
// return value. It throws, so plain handles and temporary folders must be released before the
// call.
[[noreturn]] void fail(const std::string& text) { throw Failure{text}; }

// The most labkit reads of a player or document (a payload the player opens
// and room for its program) and of a script, so that a device or a wrong
// name never has it read without end.
struct InputLimit {
    // An input of exactly this many bytes is still accepted.
    std::uint64_t bytes;
    // Ends the sentence "larger than the N MB that labkit reads of ...", so it is worded with its
    // article.
    const char* what;
};
constexpr InputLimit kPlayerInput{kMaxPayloadBytes + (256ull << 20), "a player or document"};
constexpr InputLimit kScriptInput{16ull << 20, "a script"};

// Reads an input of the command, within its limit, and remembers it so that
// no output of the command replaces it.
std::vector<std::uint8_t> read_input(const std::string& path, const char* role, const InputLimit& limit,
                                     OutputRules& rules) {
    // O_CLOEXEC keeps the descriptor out of any program started later, and O_NOCTTY keeps a
    // terminal given as the input from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(path + ": cannot read (" + std::strerror(errno) + ")");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal that arrives before any data is no failure, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, so the reason for the failed read is kept first.
            const int e = errno;
            ::close(fd);
            fail(path + ": cannot read (" + std::strerror(e) + ")");
        }
        if (n == 0) break;
        // Comparing with the room left avoids an overflowing sum. The subtraction cannot wrap,
        // since bytes never grows past the limit, and n is positive here, so the cast keeps its
        // value.
        if (std::uint64_t(n) > limit.bytes - bytes.size()) {
            ::close(fd);
            // The shift turns bytes into whole MB: the script limit of 16 << 20 is reported as 16.
            fail(path + ": larger than the " + std::to_string(limit.bytes >> 20) + " MB that labkit reads of " +
                 limit.what);
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    // Only an input that was read to its end is registered; the failures above leave the command
    // anyway.
    rules.add_input(path, role);
    return bytes;
}

// Options after the command: positional arguments, --name value pairs and
// flags.
struct Args {
    std::vector<std::string> positional;
    // Kept in command-line order, with repeated names side by side; get decides between them.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;

    // Returns null when the option was not given. The pointer leads into options, so it is good
    // only while this Args lives and is not changed.
    const std::string* get(const std::string& name) const {
        const std::string* found = nullptr;
        // The loop runs to the end on purpose, so the last of several wins: "-o a -o b" gives b.
        for (const auto& [k, v] : options)
            if (k == name) found = &v;
        return found;
    }
    bool has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
};

// Sorts argv from index `from` on; the commands pass 2, which skips the program name and the
// command word. `known` lists the options that take a value and `knownFlags` those that do not, so
// each command refuses the options it does not list.
Args parse_args(int argc, char** argv, int from, const std::vector<std::string>& known,
                const std::vector<std::string>& knownFlags = {}) {
    Args a;
    for (int i = from; i < argc; ++i) {
        const std::string s = argv[i];
        // A lone "-" is not an option but a positional argument.
        if (s.size() > 1 && s[0] == '-') {
            if (std::find(knownFlags.begin(), knownFlags.end(), s) != knownFlags.end()) {
                a.flags.push_back(s);
                continue;
            }
            if (std::find(known.begin(), known.end(), s) == known.end())
                fail("unknown option " + s + " (see labkit --help)");
            if (i + 1 >= argc) fail("option " + s + " needs a value");
            // The next argument is taken as the value whatever it looks like, which is how "-o -"
            // can name the standard output.
            a.options.emplace_back(s, argv[++i]);
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// Starts a command's rules with nothing but the force flag. The inputs are added as they are read,
// so this object must be passed by reference to every reader.
OutputRules rules_of(const Args& a) {
    OutputRules rules;
    rules.force = a.has("--force");
    return rules;
}

// Turns a refused or failed write into a Failure, so a caller that gets control back knows that
// write_output reported success.
void write_out(const std::string& path, std::span<const std::uint8_t> bytes, OutputKind kind,
               const OutputRules& rules) {
    std::string error;
    if (!write_output(path, bytes, kind, rules, error)) fail(error);
}

// Asks the question of the output rules without writing anything; an empty answer means the path
// may be written. Commands with several outputs call it for all of them before they start.
void check_out(const std::string& path, OutputKind kind, const OutputRules& rules) {
    if (const std::string error = output_refusal(path, kind, rules); !error.empty()) fail(error);
}

// Writes results to the standard output and makes a failed write a Failure, so a broken output
// does not end with status 0.
void print(std::string_view text) {
    std::string error;
    if (!write_stdout(text, error)) fail(error);
}

// Findings go to stderr, which leaves stdout to results that may be piped into another program.
void print_diagnostics(const std::string& file, const Diagnostics& d) {
    for (const auto& e : d.errors) std::cerr << file << ": error: " << e << "\n";
    for (const auto& w : d.warnings) std::cerr << file << ": warning: " << w << "\n";
}

// What the environment held before labkit made its own Qt headless: the
// player it starts must see the display the teacher has.
struct StartEnvironment {
    bool qtPlatformSet = false;
    std::string qtPlatform;
};
// Filled once in main, before the platform variable is overwritten, and read by cmd_run.
StartEnvironment g_start;

// A variable that is set but empty counts as not set, the same rule main applies to
// QT_QPA_PLATFORM.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Fills sf or fails. Warnings are printed even when the scene is good, and all errors are printed
// before the one Failure that counts them, such as "2 errors, nothing written".
void load_scene(const std::string& path, SceneFile& sf, OutputRules& rules) {
    const Diagnostics d = load_scene_file(path, sf);
    print_diagnostics(path, d);
    if (!d.ok())
        fail(path + ": " + std::to_string(d.errors.size()) + (d.errors.size() == 1 ? " error" : " errors") +
             ", nothing written");
    rules.add_input(path, "the scene file");
    // The files that the scene names are inputs too, so an output path that names one of them is
    // judged like the scene file itself.
    for (const std::string& f : sf.sourceFiles) rules.add_input(f, "a file the scene file names");
}

// Finds the folder of the running program through /proc, which does not depend on how labkit was
// called or on the current folder. If the link cannot be read, the current folder stands in.
std::string self_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The program image to pack into: the labplayer named or found, or nothing
// for --bare.
std::vector<std::uint8_t> player_bytes(const Args& a, OutputRules& rules) {
    if (a.has("--bare")) {
        if (a.get("--player")) fail("--bare packs no player: give --player or --bare, not both");
        // An empty image is how pack_scene is asked for the payload alone; cmd_pack_web and
        // cmd_render pass {} for the same purpose.
        return {};
    }
    std::string path;
    if (const std::string* p = a.get("--player")) {
        path = *p;
    } else {
        const std::string dir = self_dir();
        // The first match wins, so a player beside labkit is preferred to those in the app folders
        // one and two levels up.
        for (const char* rel : {"/labplayer", "/../app/labplayer", "/../../app/labplayer"}) {
            // With an error code, a missing or unreachable candidate is merely not a file and the
            // search goes on, where the other overload could throw.
            std::error_code ec;
            if (std::filesystem::is_regular_file(dir + rel, ec)) {
                path = dir + rel;
                break;
            }
        }
        if (path.empty()) fail("no labplayer found next to labkit; name one with --player PATH");
    }
    const auto bytes = read_input(path, "the player", kPlayerInput, rules);
    std::string problem;
    const auto image = player_image(bytes, problem);
    // player_image reports through `problem`, so its result may be used only after this test.
    if (!problem.empty()) fail(path + ": not a labplayer: " + problem + " (name the labplayer with --player PATH)");
    // The caller gets a copy that does not depend on the file buffer, which goes away on return.
    return std::vector<std::uint8_t>(image.begin(), image.end());
}

// The payload of a scene that the player will open; a failure otherwise.
ScenePayload checked_payload(const std::string& path, const SceneFile& sf) {
    ScenePayload payload = scene_payload(sf);
    if (const std::string problem = payload_size_problem(sf, payload); !problem.empty())
        fail(path + ": " + problem + ", nothing written");
    return payload;
}

int cmd_pack_web(const Args& a);

// The scene is loaded and its payload checked before the player is looked for, so errors in the
// scene are what the user hears about first.
int cmd_pack(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"-o", "--player"}, {"--force", "--bare", "--web"});
    if (a.has("--web")) return cmd_pack_web(a);
    if (a.positional.size() != 1 || !a.get("-o"))
        fail("usage: labkit pack SCENE.json -o OUT [--player PATH | --bare] [--force]");
    OutputRules rules = rules_of(a);
    SceneFile sf;
    load_scene(a.positional[0], sf, rules);
    const ScenePayload payload = checked_payload(a.positional[0], sf);
    // player_bytes registers the player in rules while the arguments are evaluated, before
    // write_out runs. As write_out takes rules by reference, it already knows the player as an
    // input.
    write_out(*a.get("-o"), pack_scene(player_bytes(a, rules), payload), OutputKind::Player, rules);
    return 0;
}

void refuse_program_without_payload(const std::string& path, std::span<const std::uint8_t> bytes);
bool looks_like_json(const std::vector<std::uint8_t>& bytes);

// The bare payload inside a player page, or a failure saying why there is none.
std::vector<std::uint8_t> payload_of_page(const std::string& path, const std::vector<std::uint8_t>& page) {
    std::string problem;
    auto payload = web_page_payload(page, problem);
    if (!payload) fail(path + ": " + problem);
    return std::move(*payload);
}

// The first of `candidates` that is a file, or "" when none is.
std::string first_file(const std::vector<std::string>& candidates) {
    for (const std::string& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

// The browser player's empty or filled page to pack into: the one named, the
// one beside labkit, or the one the browser build made in this source tree.
std::vector<std::uint8_t> page_bytes(const Args& a, OutputRules& rules) {
    std::string path;
    if (const std::string* p = a.get("--player")) {
        path = *p;
    } else {
        // The page beside labkit comes first; the path fixed at build time is a fallback and
        // exists only when the build defines it.
        std::vector<std::string> candidates{self_dir() + "/labplayer.html"};
#ifdef LAB_WEB_PAGE
        candidates.push_back(LAB_WEB_PAGE);
#endif
        path = first_file(candidates);
        if (path.empty())
            fail("no browser player page (labplayer.html) found: make it with scripts/build-web.sh, or name one "
                 "with --player PATH");
    }
    auto bytes = read_input(path, "the player page", kPlayerInput, rules);
    if (!is_web_page(bytes)) fail(path + ": not a labplayer page (name the page with --player PATH)");
    return bytes;
}

// Reduces three kinds of input to one bare payload: a scene file is loaded and packed, a page
// gives up the payload it holds, and anything else is tried as a packed player or a bare payload.
// Only then is the empty page fetched and filled.
int cmd_pack_web(const Args& a) {
    if (a.has("--bare")) fail("--web and --bare make different files: give one of them");
    OutputRules rules = rules_of(a);
    const std::string& input = a.positional[0];
    std::vector<std::uint8_t> payload;
    const auto bytes = read_input(input, "the file to pack", kPlayerInput, rules);
    // The bytes serve only to tell the kind here; load_scene goes back to the path, because it
    // needs it for its messages and its list of inputs.
    if (looks_like_json(bytes)) {
        SceneFile sf;
        load_scene(input, sf, rules);
        payload = pack_scene({}, checked_payload(input, sf));
    } else if (looks_like_web_page(bytes)) {
        payload = payload_of_page(input, bytes);
    } else {
        // Comes first so that a program without a usable payload gets its own explanation; other
        // unknown files fall through to the general message below.
        refuse_program_without_payload(input, bytes);
        auto bare = bare_payload_of(bytes);
        if (!bare) fail(input + ": neither a scene file, a packed player nor a player page");
        payload = std::move(*bare);
    }
    const auto page = page_bytes(a, rules);
    std::string problem;
    const auto filled = fill_web_page(page, payload, problem);
    if (!filled) fail(problem);
    write_out(*a.get("-o"), *filled, OutputKind::Page, rules);
    return 0;
}

// Calls load_scene_file directly, not load_scene, because errors in the scene are the result here
// and must be reported in full instead of ending the command.
int cmd_check(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"--run"}, {"--json"});
    if (a.positional.size() != 1) fail("usage: labkit check SCENE.json [--run N] [--json]");
    const std::string& path = a.positional[0];
    RunOptions run;
    if (const std::string* n = a.get("--run")) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old value would look like a
        // failure.
        errno = 0;
        const long v = std::strtol(n->c_str(), &end, 10);
        // *end catches trailing text such as "12x", and errno catches numbers too large for a
        // long. The upper bound also makes the cast to int exact.
        if (n->empty() || *end || errno || v < 1 || v > 1000000) fail("--run must be a whole number from 1 to 1000000");
        run.ticks = int(v);
    }
    SceneFile sf;
    Diagnostics d = load_scene_file(path, sf);
    // A scene that could not be read has nothing to run.
    if (run.ticks > 0 && d.checked) {
        // Without a size of its own, the scene runs at the size RunOptions starts with.
        if (sf.size) {
            run.width = sf.size->width;
            run.height = sf.size->height;
        }
        std::string problem;
        if (!check_run(sf, run, d, problem)) fail(path + ": " + problem);
    }
    // The count, the findings and the exit status are all taken after the optional run, so
    // whatever check_run added to d is part of them.
    const int objects = scene_object_count(sf.scene);
    if (a.has("--json")) {
        print(findings_json(path, objects, d));
    } else {
        print_diagnostics(path, d);
        for (const auto& n : d.notes) std::cerr << path << ": note: " << n << "\n";
        // Only the summary goes to stdout in this form; the findings themselves went to stderr.
        print(check_summary(path, objects, d) + "\n");
    }
    return d.ok() ? 0 : 1;
}

// The one thing wrong with a file that was to be read as an experiment and is
// a program that does not unpack: said once, without the document reader's
// notes on bytes that were never a document.
void refuse_program_without_payload(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string why;
    // Returns quietly in two cases, when the player unpacks and when the bytes are no program at
    // all. Callers go on with their own reading or message, so coming back from here does not mean
    // the file is good.
    if (!unpack_player(bytes, &why) && is_program_image(bytes)) fail(path + ": " + program_without_payload(bytes, why));
}

// Writes one experiment as scene JSON, whichever container it came in. A page is first replaced by
// the payload inside it, so the reading after that handles just players and documents.
int cmd_dump(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"-o"}, {"--force"});
    if (a.positional.size() != 1) fail("usage: labkit dump FILE [-o OUT.json] [--force]");
    const std::string& path = a.positional[0];
    OutputRules rules = rules_of(a);
    auto bytes = read_input(path, "the file to dump", kPlayerInput, rules);
    if (looks_like_web_page(bytes)) bytes = payload_of_page(path, bytes);
    refuse_program_without_payload(path, bytes);
    SceneFile sf;
    const ReadExperiment r = read_experiment(bytes, sf);
    // An incomplete document fails before any output is opened; the two messages tell a damaged
    // packed player from a file of some other kind.
    if (!r.complete)
        fail(path + (r.packed ? ": a packed player whose document is incomplete (it ends before its tables do)"
                              : ": neither a packed player nor a complete document"));
    for (const auto& m : r.messages) std::cerr << path << ": note: " << m << "\n";
    std::vector<std::string> warnings;
    JsonOptions opt;
    // scene_to_json is given this list for its warnings, which are printed before the JSON is
    // written.
    opt.warnings = &warnings;
    const std::string json = scene_to_json(sf, opt);
    for (const auto& w : warnings) std::cerr << path << ": warning: " << w << "\n";
    const std::span<const std::uint8_t> out(reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    // Without -o the JSON goes to the standard output, under the same rules as a file.
    write_out(a.get("-o") ? *a.get("-o") : std::string("-"), out, OutputKind::Json, rules);
    return 0;
}

// Tells the kind of a file by its first character that is not blank: "  {" is JSON, while "[" is
// not. It does not check the syntax, and an empty or blank file gives false.
bool looks_like_json(const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t c : bytes) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        return c == '{';
    }
    return false;
}

// Gathers everything into one RenderRequest: options, script, payload and size in turn. The
// outputs are checked last, when req.outputs knows every input, and then render is called once.
int cmd_render(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"-o", "--size", "--ticks", "--seed", "--state", "--script"}, {"--force"});
    // The frame, the state and the script can each be the reason for a run, so one of the three is
    // enough.
    if (a.positional.size() != 1 || !(a.get("-o") || a.get("--script") || a.get("--state")))
        fail("usage: labkit render SCENE.json|PLAYER -o FRAME.png [--size WxH] [--ticks N] [--seed S] "
             "[--state STATE.json] [--script FILE] [--force]");
    RenderRequest req;
    req.outputs = rules_of(a);
    if (const std::string* s = a.get("--size")) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        std::istringstream in(*s);
        // Reading `extra` must fail, or text follows the height: "1024x700" passes, while
        // "1024x700a" and "1024X700" are refused.
        if (!(in >> w >> x >> h) || x != 'x' || (in >> extra) || w < 1 || h < 1 || w > 8192 || h > 8192)
            fail("--size must be WxH, e.g. 1024x700 (1..8192)");
        req.width = w;
        req.height = h;
    }
    // Reads a whole-number option within lo..hi. The default is returned as it is, without the
    // range check, so it has to be a fitting value itself.
    auto number = [&](const char* name, long lo, long hi, long def) {
        const std::string* s = a.get(name);
        if (!s) return def;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(s->c_str(), &end, 10);
        if (s->empty() || *end || errno || v < lo || v > hi)
            fail(std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    };
    req.ticks = int(number("--ticks", 0, 1000000, 0));
    // The upper bound is the largest 32-bit unsigned value, so the cast loses nothing.
    req.seed = std::uint32_t(number("--seed", 0, 4294967295L, 1));
    if (const std::string* s = a.get("--script")) {
        // Reading the script through req.outputs makes it an input, so a frame or state line
        // inside it cannot quietly name the script as its own output.
        const auto text = read_input(*s, "the script", kScriptInput, req.outputs);
        std::string error;
        if (!parse_script(std::string(text.begin(), text.end()), req.script, error)) fail(*s + ": " + error);
    }
    if (const std::string* s = a.get("-o")) req.framePath = *s;
    if (const std::string* s = a.get("--state")) req.statePath = *s;

    const std::string& input = a.positional[0];
    auto bytes = read_input(input, "the file to render", kPlayerInput, req.outputs);
    if (looks_like_web_page(bytes)) bytes = payload_of_page(input, bytes);
    if (looks_like_json(bytes)) {
        SceneFile sf;
        load_scene(input, sf, req.outputs);
        // The window logic reads only the payload, so no player image is needed.
        req.packed = pack_scene({}, checked_payload(input, sf));
    } else if (unpack_player(bytes)) {
        // A packed player is handed over whole, since the payload is found by unpacking it again.
        req.packed = bytes;
    } else {
        refuse_program_without_payload(input, bytes);
        SceneFile sf;
        const ReadExperiment r = read_experiment(bytes, sf);
        if (!r.complete) fail(input + ": neither a scene file, a packed player nor a complete document");
        // A bare document has no payload form yet, so the scene read from it is packed like one
        // from a scene file.
        req.packed = pack_scene({}, sf);
    }
    // Without --size, the size the scene was made for.
    if (!a.get("--size"))
        if (const auto u = unpack_player(req.packed); u && u->size) {
            // Reading the size back from the payload serves all kinds of input with one rule. If
            // it holds none, the request keeps its default size.
            req.width = u->size->width;
            req.height = u->size->height;
        }
    // Every output is looked at before the run, so that a refusal leaves
    // nothing half done.
    if (!req.framePath.empty()) check_out(req.framePath, OutputKind::Png, req.outputs);
    if (!req.statePath.empty()) check_out(req.statePath, OutputKind::Json, req.outputs);
    // The script's own frame and state lines write files too, so a bad path on its last line is
    // refused before the first tick.
    for (const ScriptStep& step : req.script)
        if (step.op == ScriptStep::Op::Frame || step.op == ScriptStep::Op::State)
            check_out(step.arg, step.op == ScriptStep::Op::Frame ? OutputKind::Png : OutputKind::Json, req.outputs);
    std::string error;
    if (!render(req, std::cerr, error)) fail(error);
    return 0;
}

// Packs the scene into a private folder, starts that copy as a child process and waits for it. The
// exit status is the player's own, so a status of 1 can be an ordinary end here.
int cmd_run(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"--player"});
    if (a.positional.size() != 1) fail("usage: labkit run SCENE.json [--player PATH]");
    // Without a display the player would start where no one sees it and
    // never end.
    if (!g_start.qtPlatformSet && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
        fail("no display to show the player on: neither DISPLAY nor WAYLAND_DISPLAY is set; run labkit run on the "
             "desktop, or look at the scene with labkit render (QT_QPA_PLATFORM names another Qt platform)");
    // There is no --force here, as the only file written is in a fresh private folder; the rules
    // are needed because the readers take them.
    OutputRules rules;
    SceneFile sf;
    load_scene(a.positional[0], sf, rules);
    const auto packed = pack_scene(player_bytes(a, rules), checked_payload(a.positional[0], sf));
    const std::string dir = make_private_dir();
    if (dir.empty()) fail(std::string("cannot make a private temporary directory: ") + std::strerror(errno));
    const std::string exe = dir + "/labplayer";
    std::string error;
    if (!write_file(exe, packed, 0755, error)) {
        // Nothing removes the folder automatically, so each way out after its creation has to do
        // it before failing or returning.
        remove_private_dir(dir);
        fail(error);
    }
    // Empties labkit's buffer first, so its text comes before anything the player prints.
    std::cout.flush();
    const pid_t pid = fork();
    if (pid < 0) {
        remove_private_dir(dir);
        fail(std::string("cannot start the player: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // The player gets the Qt platform the teacher's environment had, not
        // labkit's own offscreen one.
        if (g_start.qtPlatformSet)
            ::setenv("QT_QPA_PLATFORM", g_start.qtPlatform.c_str(), 1);
        else
            ::unsetenv("QT_QPA_PLATFORM");
        // execv wants pointers to non-const characters but does not change them; the null ends the
        // list.
        char* const args[] = {const_cast<char*>(exe.c_str()), nullptr};
        execv(exe.c_str(), args);
        // Reached only when execv failed, since on success it does not return.
        std::cerr << "labkit: cannot start " << exe << ": " << std::strerror(errno) << "\n";
        // _exit ends the child without running the exit handlers and static destructors copied
        // from the parent. cmd_run returns the 127 as its own status.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the player still runs; going on then would remove the
    // folder under it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    remove_private_dir(dir);
    // The player always ends with status 1 when its window closes.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by a signal has no exit status to pass on, so this becomes an ordinary
    // Failure.
    fail("the player ended by signal " + std::to_string(WTERMSIG(status)));
}

// The studio page the browser build made: the one named, the one beside
// labkit, or the one in this source tree's browser build.
std::vector<std::uint8_t> studio_page_bytes(const Args& a, OutputRules& rules) {
    std::string path;
    if (const std::string* p = a.get("--studio")) {
        path = *p;
    } else {
        std::vector<std::string> candidates{self_dir() + "/labstudio.html"};
#ifdef LAB_STUDIO_PAGE
        candidates.push_back(LAB_STUDIO_PAGE);
#endif
        path = first_file(candidates);
        if (path.empty())
            fail("no studio page (labstudio.html) found: make it with scripts/build-web.sh, or name one with "
                 "--studio PATH");
    }
    // The kind of the page is not tested here; cmd_studio learns of an unsuitable one from
    // fill_studio_page.
    return read_input(path, "the studio page", kPlayerInput, rules);
}

// Reads two pages, the studio and the empty player page it exports into, and writes the first with
// the second inside. Both reads go through rules before the output is judged.
int cmd_studio(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {"-o", "--player", "--studio"}, {"--force"});
    if (!a.positional.empty() || !a.get("-o"))
        fail("usage: labkit studio -o OUT.html [--studio PATH] [--player PATH] [--force]");
    OutputRules rules = rules_of(a);
    const auto studio = studio_page_bytes(a, rules);
    const auto page = page_bytes(a, rules);
    std::string problem;
    const auto filled = fill_studio_page(studio, page, problem);
    if (!filled) fail(problem);
    write_out(*a.get("-o"), *filled, OutputKind::Page, rules);
    return 0;
}

int cmd_sounds(int argc, char** argv) {
    const Args a = parse_args(argc, argv, 2, {}, {"--force"});
    if (a.positional.size() != 1) fail("usage: labkit sounds DIR [--force]");
    const std::string& dir = a.positional[0];
    std::error_code ec;
    // A missing path is fine, since the folder is made next; only something that exists and is not
    // a folder is refused.
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) fail(dir + ": not a folder");
    std::filesystem::create_directories(dir, ec);
    if (ec) fail(dir + ": cannot make the folder (" + ec.message() + ")");
    const OutputRules rules = rules_of(a);
    // Checks all the names before writing the first, so a refusal of the last one does not leave a
    // half-replaced set.
    for (auto name : sound_kit::kNames) check_out(dir + "/" + std::string(name), OutputKind::Wav, rules);
    for (auto name : sound_kit::kNames)
        write_out(dir + "/" + std::string(name), sound_kit::sound(name), OutputKind::Wav, rules);
    return 0;
}

// Qt's own notes (no runtime directory, font substitutions, ...) mean
// nothing to a teacher packing a scene; only its real failures are shown.
void quiet_qt(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    // Other message types are dropped. After a fatal message Qt ends the program once this handler
    // returns, so this line may be the only explanation given.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "labkit: " << msg.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before the application object is made, so that notes from Qt's start-up are caught
    // too. Setting LABKIT_QT_DEBUG, even to nothing, keeps Qt's own handler.
    if (!std::getenv("LABKIT_QT_DEBUG")) qInstallMessageHandler(quiet_qt);
    // Headless always: the picture kit and the renderer draw text, which
    // needs a GUI application, but never a display.
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); p && *p) {
        // Must happen before the variable is overwritten below, or cmd_run would pass "offscreen"
        // on to the player and no window would appear.
        g_start.qtPlatformSet = true;
        g_start.qtPlatform = p;
    }
    // Qt chooses its platform while QGuiApplication is constructed, so this has to come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so it cannot take options meant for labkit. It keeps a
    // reference to this count, which therefore has to outlive app.
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    install_qt_text();

    // With no argument the command is empty, which matches none of the tests below and ends in its
    // own message.
    const std::string cmd = argc > 1 ? argv[1] : "";
    try {
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            print(kHelp);
            return 0;
        }
        if (cmd == "pack") return cmd_pack(argc, argv);
        if (cmd == "dump") return cmd_dump(argc, argv);
        if (cmd == "render") return cmd_render(argc, argv);
        if (cmd == "run") return cmd_run(argc, argv);
        if (cmd == "check") return cmd_check(argc, argv);
        if (cmd == "reference") {
            print(scene_reference_markdown());
            return 0;
        }
        if (cmd == "sounds") return cmd_sounds(argc, argv);
        if (cmd == "studio") return cmd_studio(argc, argv);
        fail(cmd.empty() ? "no command given (see labkit --help)" : "unknown command \"" + cmd + "\" (see labkit --help)");
    } catch (const Failure& f) {
        std::cerr << "labkit: " << f.text << "\n";
        return 1;
    }
}
