// The document reader on any bytes: it reads inside its input and the tables
// only, what it keeps writes back to a document that reads back the same,
// and the scene it leaves starts up and runs.
#include <cstdint>
#include <cstdlib>

#include "document/document_io.h"
#include "document/scene.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::init_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> doc(data, size);
    auto s = std::make_unique<Scene>();
    DocumentFiles files;
    const ReadResult r = read_document(doc, *s, files);
    if (r.consumed > size) std::abort();
    if (!r.complete && r.messages.empty()) std::abort();  // a short read is always reported

    // Writing what was read, then reading and writing that again, gives the
    // same bytes.
    const auto once = write_document(*s, files);
    auto s2 = std::make_unique<Scene>();
    DocumentFiles files2;
    const ReadResult r2 = read_document(once, *s2, files2);
    if (!r2.complete || r2.consumed != once.size()) std::abort();
    if (write_document(*s2, files2) != once) std::abort();

    harness::RunOptions o;
    o.width = 320;
    o.height = 240;
    o.ticks = 10;
    harness::run_player(harness::player_for_document(doc), o);
    return 0;
}
