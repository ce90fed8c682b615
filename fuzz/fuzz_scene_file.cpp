// labkit's scene-file reader on any text: it reports instead of crashing,
// and a scene it accepts writes back to JSON that reads back to the same
// document.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "document/document_io.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::init_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    auto sf = std::make_unique<SceneFile>();
    // Picture names resolve against a directory with nothing in it.
    Diagnostics d = parse_scene(json, "/nonexistent-scene-dir", *sf);
    if (!d.ok()) return 0;
    check_scene(*sf, d);

    const auto doc = scene_document(*sf);
    const std::string back = scene_to_json(*sf);
    auto sf2 = std::make_unique<SceneFile>();
    const Diagnostics d2 = parse_scene(back, "/nonexistent-scene-dir", *sf2);
    if (!d2.ok()) std::abort();
    if (scene_document(*sf2) != doc) std::abort();
    return 0;
}
