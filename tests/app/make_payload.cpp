// Packs an experiment for the whole-program test: an empty scene with the
// grid on, behind a copy of the player.
//
//   make_payload PLAYER OUTPUT
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "document/payload.h"
#include "document/document_io.h"
#include "document/scene.h"

// Exit status 2 means wrong usage, 1 a file that cannot be read or written or a scene that asks
// for blocks, and 3 a payload of the wrong size.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_payload PLAYER OUTPUT\n");
        return 2;
    }
    // Opening at the end makes tellg() give the file size; a failed open gives size 0 instead.
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> player(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(player.data()), std::streamsize(player.size()));
    // A short read sets the fail bit, so this catches a missing, truncated or empty player alike.
    if (!in || player.empty()) {
        std::fprintf(stderr, "make_payload: cannot read %s\n", argv[1]);
        return 1;
    }

    Scene scene;
    scene.gridOn = 1;
    if (!select_blocks(scene).empty()) {
        std::fprintf(stderr, "make_payload: an empty scene should need no blocks\n");
        return 1;
    }
    const auto document = write_document(scene, DocumentFiles{});
    // A 1000-byte player with a 200-byte document must give 1000 + 4 + 200 + 4 = 1208 bytes.
    const auto packed = build_payload(player, document, {});
    // player + u32 length + document + u32 trailer
    if (document.empty() || packed.size() != player.size() + 4 + document.size() + 4) {
        std::fprintf(stderr, "make_payload: the document or payload writer gave no payload\n");
        return 3;
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    // Closing flushes the buffer, so a late write error shows in the check below.
    out.close();
    if (!out || ::chmod(argv[2], 0755) != 0) {
        std::fprintf(stderr, "make_payload: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
