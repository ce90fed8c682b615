// Windows players: labkit finds where a PE image ends, packs a lesson.exe
// into a PE labplayer and reads it back, from small PE files built here.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "authoring/packer.h"
#include "authoring/player_image.h"
#include "authoring/scene_file.h"
#include "document/payload.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tools/labkit/outputs.h"

// Named, not anonymous: the test programs may be built as one translation
// unit with the other labkit tests.
namespace pe_player_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Outcome = LabkitOutcome;

void put(Bytes& b, std::size_t at, std::uint64_t v, int width) {
    if (b.size() < at + std::size_t(width)) b.resize(at + std::size_t(width), 0);
    for (int i = 0; i < width; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// What a PE file of the fixture holds beyond its two sections.
struct PeShape {
    bool wide = true;              // PE32+ (64-bit) or PE32
    bool marker = true;            // the player's marker in its data section
    std::uint32_t symbols = 0;     // COFF symbols after the sections, then a string table
    std::uint32_t strings = 4;     // the string table's length (4: empty)
    std::uint32_t certificate = 0; // bytes of a certificate table after everything else
    Bytes tail;                    // the last bytes of the data section
};

// A PE image as a linker lays it out: DOS header, "PE\0\0", the COFF header,
// the optional header with 16 data directories, two section headers, then
// the sections' bytes at 0x200-byte file alignment: .text, 0x200 bytes at
// 0x200, and .data at 0x400, 0x400 bytes or what the tail needs.
std::size_t data_size(const PeShape& s) { return std::max<std::size_t>(0x400, (0x100 + s.tail.size() + 0x1FF) & ~std::size_t(0x1FF)); }
std::size_t sections_end(const PeShape& s) { return 0x400 + data_size(s); }

Bytes pe_file(const PeShape& s) {
    Bytes b(0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put(b, 0x3C, 0x80, 4);
    put(b, 0x80, 0x00004550, 4);
    const std::size_t coff = 0x84, optional = coff + 20;
    const std::size_t optionalSize = s.wide ? 240 : 224;
    put(b, coff, s.wide ? 0x8664 : 0x14C, 2);
    put(b, coff + 2, 2, 2);
    put(b, coff + 16, optionalSize, 2);
    put(b, optional, s.wide ? 0x20B : 0x10B, 2);
    put(b, optional + 60, 0x200, 4);                  // SizeOfHeaders
    put(b, optional + (s.wide ? 108 : 92), 16, 4);    // NumberOfRvaAndSizes
    const std::size_t table = optional + optionalSize;
    put(b, table + 16, 0x200, 4);
    put(b, table + 20, 0x200, 4);
    put(b, table + 40 + 16, data_size(s), 4);
    put(b, table + 40 + 20, 0x400, 4);
    b.resize(sections_end(s), 0x90);
    if (s.marker) {
        // Joined at run time, as has_player_marker does, so that this test's
        // own image never passes for a player.
        const std::string m = std::string(kPlayerMarkerHead) + std::string(kPlayerMarkerTail);
        std::copy(m.begin(), m.end(), b.begin() + 0x440);
    }
    std::copy(s.tail.begin(), s.tail.end(), b.end() - std::ptrdiff_t(s.tail.size()));
    if (s.symbols) {
        put(b, coff + 8, b.size(), 4);
        put(b, coff + 12, s.symbols, 4);
        b.resize(b.size() + std::size_t(s.symbols) * 18, 0x11);
        const std::size_t at = b.size();
        put(b, at, s.strings, 4);
        b.resize(at + std::max<std::size_t>(s.strings, 4), 'x');
    }
    if (s.certificate) {
        const std::size_t entry = optional + (s.wide ? 112 : 96) + 4 * 8;
        put(b, entry, b.size(), 4);
        put(b, entry + 4, s.certificate, 4);
        b.resize(b.size() + s.certificate, 0x22);
    }
    return b;
}

Bytes bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(PeImage, EndsAfterItsHeadersSectionsSymbolsAndSignature) {
    struct Case {
        const char* what;
        PeShape shape;
        std::int64_t cut;  // bytes taken off the end (a file cut short)
        std::optional<std::uint64_t> end;
    };
    const Case cases[] = {
        {"the sections alone (PE32+)", {}, 0, 0x800},
        {"PE32", {.wide = false}, 0, 0x800},
        {"COFF symbols and their string table", {.symbols = 3, .strings = 20}, 0, 0x800 + 3 * 18 + 20},
        {"an empty string table still has its length", {.symbols = 2, .strings = 0}, 0, 0x800 + 2 * 18 + 4},
        {"a certificate table", {.certificate = 0x30}, 0, 0x830},
        {"all of them", {.symbols = 1, .strings = 8, .certificate = 0x10}, 0, 0x800 + 18 + 8 + 0x10},
        {"cut inside the last section", {}, 0x100, 0x800},
        {"cut inside the string table", {.symbols = 3, .strings = 20}, 10, 0x800 + 3 * 18 + 20},
        {"cut inside the headers", {}, 0x800 - 0x100, 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = pe_file(c.shape);
        b.resize(b.size() - std::size_t(c.cut));
        EXPECT_EQ(pe_image_end(b), c.end);
        EXPECT_EQ(program_image_end(b), c.end);
    }
}

TEST(PeImage, OtherFilesHaveNoPeImage) {
    const Bytes pe = pe_file({});
    auto changed = [&](std::size_t at, std::uint64_t v, int width) {
        Bytes b = pe;
        put(b, at, v, width);
        return b;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"a DOS program without the PE signature", changed(0x80, 0x12345678, 4)},
        {"a signature offset past the end", changed(0x3C, 0xFFFFFFF0u, 4)},
        {"an optional header of neither kind", changed(0x84 + 20, 0x107, 2)},
        {"too short for its header", Bytes(pe.begin(), pe.begin() + 0x90)},
        {"an ELF", Bytes{0x7f, 'E', 'L', 'F', 2, 1, 1, 0}},
        {"not a program", Bytes{'M', 'Z'}},
    };
    for (const auto& [what, b] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(pe_image_end(b));
    }
    // An ELF's end is what it was; a PE has none as an ELF.
    const Bytes standIn = bytes_of(STAND_IN_PLAYER_PATH);
    ASSERT_TRUE(elf_image_end(standIn));
    EXPECT_EQ(program_image_end(standIn), elf_image_end(standIn));
    EXPECT_FALSE(elf_image_end(pe));
}

// labkit packs into a PE player and reads the lesson back, as it does with
// an ELF one: the same payload bytes after the program.
TEST(PePlayer, PackDumpAndRepackALessonExe) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    auto f = [&](const std::string& name) { return d + "/" + name; };
    // The data section ends in bytes that read as a packed player's payload
    // (a document and a trailer pointing into the file): only the image's
    // end tells that they are the program's own.
    SceneFile empty;
    const Bytes inner = pack_scene(Bytes(0x10, 0), empty);
    PeShape shape;
    shape.tail = Bytes(inner.begin() + 0x10, inner.end());
    put(shape.tail, shape.tail.size() - 4, sections_end(shape) - shape.tail.size(), 4);
    const Bytes player = pe_file(shape);
    ASSERT_EQ(player.size(), sections_end(shape));
    ASSERT_TRUE(unpack_player(player)) << "the fixture's tail should read as a payload";
    write_bytes(f("labplayer.exe"), player);
    std::ofstream(f("s.json")) << R"({"size": [800, 600], "stones": [{"used": 1, "x": 120, "y": 90}]})";

    const Outcome packed = run_labkit({"pack", QString::fromStdString(f("s.json")), "-o",
                                       QString::fromStdString(f("lesson.exe")), "--player",
                                       QString::fromStdString(f("labplayer.exe"))});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const Bytes lesson = bytes_of(f("lesson.exe"));
    SceneFile sf;
    ASSERT_TRUE(load_scene_file(f("s.json"), sf).ok());
    EXPECT_EQ(lesson, pack_scene(player, sf)) << "the whole PE, then the payload";
    const auto u = unpack_player(lesson);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->playerSize, player.size());
    EXPECT_EQ(content_kind(player), ContentKind::Program);
    EXPECT_EQ(content_kind(lesson), ContentKind::PackedPlayer);

    // dump reads the lesson as it reads one packed into the Linux player.
    const Outcome dumped = run_labkit({"dump", QString::fromStdString(f("lesson.exe"))});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    write_bytes(f("linux"), pack_scene(bytes_of(STAND_IN_PLAYER_PATH), sf));
    EXPECT_EQ(dumped.out, run_labkit({"dump", QString::fromStdString(f("linux"))}).out);
    EXPECT_NE(dumped.out.find("\"size\": [800, 600]"), std::string::npos) << dumped.out;

    // Packing again into the lesson takes its program, not the lesson.
    const Outcome again = run_labkit({"pack", QString::fromStdString(f("s.json")), "-o",
                                      QString::fromStdString(f("again.exe")), "--player",
                                      QString::fromStdString(f("lesson.exe"))});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(bytes_of(f("again.exe")), lesson);
}

TEST(PePlayer, RefusalsNameWhatThePeFileIs) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    auto path = [&](const std::string& name) { return QString::fromStdString(d + "/" + name); };
    std::ofstream(d + "/s.json") << "{}";
    const Bytes player = pe_file({.symbols = 2, .strings = 12});
    write_bytes(d + "/bare.exe", player);
    write_bytes(d + "/cut.exe", Bytes(player.begin(), player.end() - 5));
    write_bytes(d + "/other.exe", pe_file({.marker = false}));
    struct Case {
        QStringList args;
        std::string err;
    };
    const Case cases[] = {
        {{"dump", path("bare.exe")}, "labkit: " + d + "/bare.exe: a labplayer with no experiment packed in it\n"},
        {{"dump", path("cut.exe")},
         "labkit: " + d + "/cut.exe: a labplayer cut short: its image needs " + std::to_string(player.size()) +
             " bytes, the file has " + std::to_string(player.size() - 5) + " bytes\n"},
        {{"pack", path("s.json"), "-o", path("out.exe"), "--player", path("other.exe")},
         "labkit: " + d + "/other.exe: not a labplayer: a program without the player's marker (name the labplayer "
                          "with --player PATH)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(" ").toStdString());
        const Outcome r = run_labkit(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(d + "/out.exe"));
}

}  // namespace pe_player_test
