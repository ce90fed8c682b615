// Damaged experiments through the real start-up path. Every sample
// experiment's document is cut at every length, has single bits flipped and
// bytes overwritten at random, and its packed player file is damaged where
// the structure lives (trailer, lengths, block headers). Each result is
// packed, started from its own bytes and run for 100 ticks: none may crash,
// trip a sanitizer or hang. The generator is seeded, so a run repeats
// exactly; when a case dies its input is written to sweep-failure.bin (in
// $LAB_SWEEP_FAILURE_DIR, else the working directory) for the regressions,
// and the case's text names it for LAB_SWEEP_DUMP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/payload.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "document/document_io.h"
#include "document/scene.h"
#include "fuzz/harness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAB_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LAB_ASAN 1
#endif
#ifdef LAB_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr int kTicks = 100;
// Budgets over all samples together, so that the sweep's time stays bounded
// as samples are added; a sample gets a share by how cheap it is to run
// (see share), and at least the minimum.
constexpr int kBitFlips = 1600;
constexpr int kOverwrites = 400;
constexpr int kRandomDocuments = 100;
constexpr int kPlayerDamages = 200;
// Distinct truncated scenes run in a sanitizer build, and a sample's least.
constexpr int kTruncationRuns = 1000;
constexpr int kMinTruncationRuns = 20;
constexpr int kMinPerSample = 10;
// A case that takes longer than this is a hang.
constexpr unsigned kCaseSeconds = 60;

// ---- what is running, for the report when the process dies ----

struct CurrentCase {
    char what[256] = {};
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    char path[512] = {};
} g_case;

void dump_case() {
    const char* head = "\nrobustness sweep: the process died in case: ";
    (void)!::write(2, head, std::strlen(head));
    (void)!::write(2, g_case.what, std::strlen(g_case.what));
    (void)!::write(2, "\n", 1);
    if (!g_case.bytes) return;
    const int fd = ::open(g_case.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < g_case.size) {
        const ssize_t n = ::write(fd, g_case.bytes + done, g_case.size - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    const char* tail = "its input (the whole player file) was written to ";
    (void)!::write(2, tail, std::strlen(tail));
    (void)!::write(2, g_case.path, std::strlen(g_case.path));
    (void)!::write(2, "\n", 1);
}

void on_signal(int sig) {
    if (sig == SIGALRM) {
        const char* m = "\nrobustness sweep: a case ran past its time limit (hang)";
        (void)!::write(2, m, std::strlen(m));
    }
    dump_case();
    ::signal(sig, SIG_DFL);
    ::raise(sig == SIGALRM ? SIGABRT : sig);
}

void install_death_report() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* dir = std::getenv("LAB_SWEEP_FAILURE_DIR");
    std::snprintf(g_case.path, sizeof g_case.path, "%s/sweep-failure.bin", dir && *dir ? dir : ".");
#ifdef LAB_ASAN
    // The sanitizers own the fault signals; they call this before aborting.
    __sanitizer_set_death_callback(dump_case);
    ::signal(SIGALRM, on_signal);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) ::signal(sig, on_signal);
#endif
}

// ---- samples ----

struct Sample {
    std::string name;
    std::vector<std::uint8_t> document;
    mutable std::vector<std::uint8_t> player;  // see packed()
    bool replacements = false;                 // the scene replaces kit pictures
    std::string error;                         // why the scene file did not load
};

// Listed once per process, so that the shares below stay the same while
// samples are being added.
const std::vector<std::string>& sample_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : harness::experiment_files(LAB_EXPERIMENTS_DIR)) out.push_back(entry.first);
        return out;
    }();
    return names;
}

const Sample& sample(const std::string& name) {
    static std::map<std::string, Sample> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    harness::init_process();
    Sample s;
    s.name = name;
    SceneFile sf;
    const Diagnostics d = load_scene_file(std::string(LAB_EXPERIMENTS_DIR) + "/" + name, sf);
    if (!d.ok()) {
        s.error = d.errors.front();
    } else {
        s.document = scene_document(sf);
        s.replacements = !sf.pictures.empty();
        if (s.replacements) {
            // The scene's own pictures in place of some of the kit's.
            auto blocks = scene_blocks(sf);
            const auto standIn = harness::kit_blocks_for(s.document);
            for (std::size_t i = 0; i < blocks.size() && i < standIn.size(); ++i)
                if (blocks[i].empty()) blocks[i] = standIn[i];
            s.player = build_payload(harness::stub_image(), s.document, blocks);
        }
    }
    return loaded.emplace(name, std::move(s)).first->second;
}

// The sample as labkit packs it. Without replacement pictures that is the
// harness's packing (the same kit blocks), made when first asked for.
const std::vector<std::uint8_t>& packed(const Sample& s) {
    if (s.player.empty()) s.player = harness::player_for_document(s.document);
    return s.player;
}

// How much a sample costs to run: the records it has in use. A run's ticks
// step and draw every object, so a scene of many objects (the benchmark
// scene has every kind at once) costs many times a classroom scene.
int cost(const Sample& s) {
    auto scene = std::make_unique<Scene>();
    DocumentFiles files;
    read_document(s.document, *scene, files);
    int used = 1;
    for (const TableInfo& t : scene_tables()) {
        const FieldInfo* presence = nullptr;
        for (const FieldInfo& f : t.layout->fields)
            if (f.name == t.presence) presence = &f;
        if (!presence) continue;
        for (int slot = 0; slot < t.slotCount; ++slot) {
            std::int32_t v = 0;
            std::memcpy(&v, static_cast<const char*>(t.record(*scene, slot)) + presence->offset, sizeof v);
            if (v != 0) ++used;
        }
    }
    return used;
}

// A sample's share of a budget that holds for all samples together: in
// inverse proportion to its cost, so that every sample takes about the same
// time, and at least `least`.
int share(const Sample& s, int budget, int least = kMinPerSample) {
    static std::map<std::string, double> weight;
    if (weight.empty())
        for (const auto& name : sample_names()) {
            const Sample& other = sample(name);
            if (other.error.empty()) weight[name] = 1.0 / cost(other);
        }
    double total = 0;
    for (const auto& entry : weight) total += entry.second;
    const auto it = weight.find(s.name);
    if (it == weight.end() || total <= 0) return least;
    return std::max(least, int(budget * it->second / total + 0.5));
}

// A generator per sample and sweep, the same on every run and every build.
std::mt19937 generator(const std::string& name, std::uint32_t sweep) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return std::mt19937(h ^ (sweep * 0x9E3779B9u));
}

std::size_t below(std::mt19937& g, std::size_t n) {
    return n == 0 ? 0 : std::size_t(std::uniform_int_distribution<std::uint64_t>(0, n - 1)(g));
}

// ---- running cases ----

struct Tally {
    int cases = 0;
    int runs = 0;
    int maxMessages = 0;
    std::string maxMessagesCase;
};

// Starts the player file and runs it; a case that dies takes the test with it.
void run_case(const std::string& what, const std::vector<std::uint8_t>& player, Tally& t,
              const harness::RunOptions& o) {
    std::snprintf(g_case.what, sizeof g_case.what, "%s", what.c_str());
    g_case.bytes = player.data();
    g_case.size = player.size();
    // To look at one case closely: LAB_SWEEP_DUMP="<case text>" writes its
    // input as if it had died.
    if (const char* want = std::getenv("LAB_SWEEP_DUMP"); want && *want && what == want) dump_case();
    ::alarm(kCaseSeconds);
    const harness::RunResult r = harness::run_player(player, o);
    ::alarm(0);
    g_case.bytes = nullptr;
    ++t.runs;
    if (r.messages > t.maxMessages) {
        t.maxMessages = r.messages;
        t.maxMessagesCase = what;
    }
    // A player whose own file opens always finishes start-up and ticks.
    EXPECT_TRUE(r.started) << what;
}

// The damaged cases run on a small scene view: the steps do all their work
// whatever the view's size, and drawing is clipped the same way at any
// size, at a fraction of the cost of a full view under the sanitizers.
harness::RunOptions damaged_run() {
    harness::RunOptions o;
    o.width = 320;
    o.height = 240;
    o.ticks = kTicks;
    return o;
}

// The scene a document leaves, in the writer's canonical form: two inputs
// that read to the same bytes start and run the same way (the pictures come
// from the same table entries, the generator and clock start the same), so
// the run is made once per distinct scene.
std::uint64_t scene_key(std::span<const std::uint8_t> doc) {
    auto s = std::make_unique<Scene>();
    DocumentFiles files;
    read_document(doc, *s, files);
    const auto bytes = write_document(*s, files);
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h ^ bytes.size();
}

// Reads a damaged document; starts and runs it when its scene is new.
void document_case(const std::string& what, std::span<const std::uint8_t> doc,
                   std::set<std::uint64_t>& seen, Tally& t) {
    ++t.cases;
    if (!seen.insert(scene_key(doc)).second) return;
    run_case(what, harness::player_for_document(doc), t, damaged_run());
}

void report(const char* sweep, const std::string& name, const Tally& t) {
    std::printf("%s, %s: %d cases, %d distinct runs of %d ticks, at most %d messages in one run%s%s\n",
                name.c_str(), sweep, t.cases, t.runs, kTicks, t.maxMessages,
                t.maxMessages ? " (" : "", t.maxMessages ? (t.maxMessagesCase + ")").c_str() : "");
}

class Sweep : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        install_death_report();
        const Sample& s = sample(GetParam());
        if (!s.error.empty()) GTEST_SKIP() << "does not load (see SweepSamples): " << s.error;
    }
    const Sample& s() const { return sample(GetParam()); }
};

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string out;
    for (char c : info.param.substr(0, info.param.rfind('.')))
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

}  // namespace

// Every sample is there to be swept: a scene file that does not load would
// silently drop out of the sweeps below. Each starts as packed, on a full
// scene view, and runs.
TEST(SweepSamples, EverySampleLoadsAndStarts) {
    install_death_report();
    ASSERT_FALSE(sample_names().empty()) << "no experiments in " << LAB_EXPERIMENTS_DIR;
    Tally t;
    for (const auto& name : sample_names()) {
        const Sample& s = sample(name);
        EXPECT_TRUE(s.error.empty()) << name << ": " << s.error;
        if (s.error.empty()) run_case(name + " as packed", packed(s), t, harness::RunOptions{});
    }
}

// Every length is read. Cuts that read to the same scene are run once; in
// a sanitizer build a sample that is costly to run (the benchmark scene)
// runs its share of them, spread evenly over the document, so that the
// sweep's time stays bounded; other builds run them all.
TEST_P(Sweep, EveryTruncationOfTheDocument) {
    const std::size_t size = s().document.size();
    std::vector<std::size_t> firstOfScene;  // the shortest cut of each distinct scene
    {
        std::set<std::uint64_t> seen;
        for (std::size_t len = 0; len <= size; ++len)
            if (seen.insert(scene_key(std::span(s().document).first(len))).second) firstOfScene.push_back(len);
    }
    std::size_t runs = firstOfScene.size();
#ifdef LAB_ASAN
    runs = std::min(runs, std::size_t(share(s(), kTruncationRuns, kMinTruncationRuns)));
#endif
    Tally t;
    t.cases = int(size + 1);
    for (std::size_t k = 0; k < runs; ++k) {
        const std::size_t len = firstOfScene[k * firstOfScene.size() / runs];
        run_case(s().name + ": document cut to " + std::to_string(len) + " bytes",
                 harness::player_for_document(std::span(s().document).first(len)), t, damaged_run());
    }
    report("truncations", s().name, t);
    if (runs < firstOfScene.size())
        std::printf("%s: %zu of %zu distinct truncated scenes run (sanitizer build)\n", s().name.c_str(), runs,
                    firstOfScene.size());
}

TEST_P(Sweep, SingleBitFlipsInTheDocument) {
    Tally t;
    auto g = generator(s().name, 1);
    std::set<std::uint64_t> seen;
    for (int i = 0, n = share(s(), kBitFlips); i < n; ++i) {
        std::vector<std::uint8_t> doc = s().document;
        const std::size_t bit = below(g, doc.size() * 8);
        doc[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        document_case(s().name + ": bit " + std::to_string(bit % 8) + " of byte " +
                          std::to_string(bit / 8) + " flipped",
                      doc, seen, t);
    }
    report("bit flips", s().name, t);
}

TEST_P(Sweep, RandomBytesInTheDocument) {
    Tally t;
    auto g = generator(s().name, 2);
    std::set<std::uint64_t> seen;
    for (int i = 0, n = share(s(), kOverwrites); i < n; ++i) {
        std::vector<std::uint8_t> doc = s().document;
        const std::size_t at = below(g, doc.size());
        const std::size_t len = std::min<std::size_t>(1 + below(g, 8), doc.size() - at);
        for (std::size_t k = 0; k < len; ++k) doc[at + k] = std::uint8_t(g());
        document_case(s().name + ": " + std::to_string(len) + " random bytes at " + std::to_string(at),
                      doc, seen, t);
    }
    // Whole documents of noise, up to twice the sample's length.
    for (int i = 0, n = share(s(), kRandomDocuments, 1); i < n; ++i) {
        std::vector<std::uint8_t> doc(below(g, 2 * s().document.size() + 1));
        for (auto& b : doc) b = std::uint8_t(g());
        document_case(s().name + ": random document #" + std::to_string(i) + " of " +
                          std::to_string(doc.size()) + " bytes",
                      doc, seen, t);
    }
    report("random bytes", s().name, t);
}

// The packed file itself: the trailer, the document length, every block's
// length and the start of every block (where the BMP and WAV headers are)
// take bit flips and random bytes; the file is also cut at and around every
// block boundary.
TEST_P(Sweep, DamagedPlayerFile) {
    const std::vector<std::uint8_t>& file = packed(s());
    const auto view = split_payload(file);
    ASSERT_TRUE(view);
    std::vector<std::size_t> zone;
    const std::size_t p = harness::stub_image().size();
    std::vector<std::size_t> boundaries = {p, p + 4, p + 4 + view->document.size()};
    for (std::size_t k = 0; k < 4; ++k) zone.push_back(file.size() - 4 + k);
    for (std::size_t k = 0; k < 4; ++k) zone.push_back(p + k);
    ByteReader blocks(view->blocks);
    std::span<const std::uint8_t> block;
    for (std::size_t at = boundaries.back(); next_block(blocks, block);) {
        for (std::size_t k = 0; k < 4 + std::min<std::size_t>(64, block.size()); ++k) zone.push_back(at + k);
        at += 4 + block.size();
        boundaries.push_back(at);
    }
    Tally t;
    auto g = generator(s().name, 3);
    for (int i = 0, n = share(s(), kPlayerDamages); i < n; ++i) {
        std::vector<std::uint8_t> damaged = file;
        const std::size_t at = zone[below(g, zone.size())];
        std::string what;
        if (i % 2 == 0) {
            const int bit = int(below(g, 8));
            damaged[at] ^= std::uint8_t(1u << bit);
            what = "bit " + std::to_string(bit) + " of file byte " + std::to_string(at) + " flipped";
        } else {
            damaged[at] = std::uint8_t(g());
            what = "file byte " + std::to_string(at) + " set to " + std::to_string(damaged[at]);
        }
        ++t.cases;
        run_case(s().name + ": " + what, damaged, t, damaged_run());
    }
    for (std::size_t b : boundaries) {
        for (std::size_t cut : {b - 1, b, b + 1}) {
            if (cut > file.size()) continue;
            ++t.cases;
            run_case(s().name + ": file cut to " + std::to_string(cut) + " bytes",
                     std::vector<std::uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(cut)), t,
                     damaged_run());
        }
    }
    report("player file", s().name, t);
}

INSTANTIATE_TEST_SUITE_P(Samples, Sweep, ::testing::ValuesIn(sample_names()), test_name);

