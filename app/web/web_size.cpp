/*
 * Works out how large a scene is, first from the player file's bytes alone and later from a form
 * whose pictures are loaded. Both paths end in scene_extent, the second adding a table of sizes
 * for each kind of picture. The first returns the payload's declared size instead when there is
 * one.
 */
#include "app/web/web_size.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/tform1.h"
#include "document/document_io.h"
#include "document/payload.h"
#include "document/scene.h"

IntendedSize intended_scene_size(const char* playerPath) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(playerPath, "rb")) {
        std::uint8_t chunk[65536];
        std::size_t n;
        // The limit is tested after each read, so bytes can pass kMaxPayloadBytes by up to 65535
        // before the loop ends.
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < kMaxPayloadBytes)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    // Read apart from start-up, which reads the same payload again and says
    // what is wrong with it; a damaged one gives the empty scene's extent.
    auto scene = std::make_unique<Scene>();
    resetScene(*scene);
    if (const auto payload = split_payload(bytes)) {
        DocumentFiles files;
        read_document(payload->document, *scene, files);
        if (const auto declared = payload_scene_size(*payload, *scene)) return IntendedSize{*declared, true};
    }
    return IntendedSize{scene_extent(*scene), false};
}

SceneSize loaded_scene_extent(const TForm1& form) {
    const Assets& a = form.assets;
    std::array<PictureSize, kStillSlots> still{};
    std::array<PictureSize, kMovingSlots> moving{};
    std::array<PictureSize, kSlots> wood{};
    for (std::size_t i = 0; i < still.size(); ++i)
        still[i] = {a.picObjBitmaps[i].width(), a.picObjBitmaps[i].height()};
    for (std::size_t i = 0; i < moving.size(); ++i)
        moving[i] = {a.movingObjBitmaps[i].width(), a.movingObjBitmaps[i].height()};
    // A null wood picture keeps the 0 x 0 its entry was initialised with, so indices still match
    // the form's slots.
    for (std::size_t i = 0; i < wood.size(); ++i)
        if (a.MuKuaiPictures[i]) wood[i] = {a.MuKuaiPictures[i]->width(), a.MuKuaiPictures[i]->height()};
    return scene_extent(form.scene, ExtentPictures{still, moving, wood});
}
