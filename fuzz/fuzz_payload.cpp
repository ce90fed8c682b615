// A whole player file as the player and labkit read it: the player's own
// start-up (trailer, document, blocks, extraction, pictures, a few running
// ticks) and the authoring kit's unpacker, which must agree on where the
// document lies. labkit's judgement of a player file (its program image, its
// marker, why it holds no experiment) reads the same untrusted bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "document/document_io.h"
#include "document/payload.h"
#include "document/scene.h"
#include "authoring/packer.h"
#include "authoring/player_image.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::init_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);

    const auto view = split_payload(file);
    std::string problem;
    const auto unpacked = unpack_player(file, &problem);
    if (!unpacked && problem.empty()) std::abort();  // every refusal says why
    if (!unpacked) program_without_payload(file, problem);
    player_image(file, problem);
    if (unpacked) {
        // labkit accepts only what fills the payload exactly; the player must
        // find the same document in it.
        if (!view || view->document.data() != unpacked->document.data() ||
            view->document.size() != unpacked->document.size())
            std::abort();
    }
    if (view && (view->document.data() < data || view->document.data() + view->document.size() > data + size))
        std::abort();
    if (unpacked) {
        // The size a host reads from the payload is the one labkit dumps.
        auto scene = std::make_unique<Scene>();
        DocumentFiles files;
        read_document(view->document, *scene, files);
        if (payload_scene_size(*view, *scene) != unpacked->size) std::abort();
    }

    harness::RunOptions o;
    o.width = 320;
    o.height = 240;
    o.ticks = 5;
    harness::run_player(file, o);
    return 0;
}
