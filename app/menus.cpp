#include "app/tform1.h"
#include "heat/beaker.h"
#include "interaction/selection.h"

namespace {

// Tilting and righting re-copy the matching picture into the container's
// work bitmap. The bitmap object itself is kept (the beaker's bubble set
// draws on it); a slot without a work bitmap or picture keeps what it has.
void recopy(std::optional<Bitmap>& work, const std::optional<Bitmap>& picture) {
    if (work && picture) work->assign(*picture);
}

// Toggles upright (1) and tilted (2); other states stay.
template <class R, std::size_t NP>
void tilt_or_right(R& r, std::optional<Bitmap>& work, const std::array<std::optional<Bitmap>, NP>& pictures) {
    static_assert(NP >= 2);
    if (r.state == 1) {
        r.state = 2;
        recopy(work, pictures[1]);
    } else if (r.state == 2) {
        r.state = 1;
        recopy(work, pictures[0]);
    }
}

}  // namespace

void TForm1::PopupMenu1Popup() {
    const int k = scene.selKind;
    N12Visible = k == kind::Cylinder || k == kind::Beaker;
    propertyVisible = k == kind::SubmarineTank || k == kind::Submarine;
}

void TForm1::N4Click() {
    // Any value but 1 counts as static and switches to dynamic.
    if (scene.dynamicMode == 1) {
        scene.dynamicMode = 0;
        N4Checked = false;
    } else {
        scene.dynamicMode = 1;
        N4Checked = true;
    }
}

void TForm1::N12Click() {
    const int i = selected_slot(scene);
    if (scene.selKind == kind::Cylinder && i >= 0) {
        auto& m = scene.LiangTong[i];
        if (m.contentKind != 0) {
            platform.message(say(Text::CylinderNotEmpty));
            return;
        }
        tilt_or_right(m, assets.LiangTongBitmaps[i], assets.LiangTongPictures);
    } else if (scene.selKind == kind::Beaker && i >= 0) {
        auto& b = scene.ShaoBei[i];
        if (b.contentKind != 0) {
            platform.message(say(Text::BeakerNotEmpty));
            return;
        }
        tilt_or_right(b, assets.ShaoBeiBitmaps[i], assets.ShaoBeiPictures);
        // The bubbles rise in the glass the work bitmap now holds.
        if (assets.ShaoBeiBitmaps[i] && assets.ShaoBeiBubbles[i])
            assets.ShaoBeiBubbles[i]->area = beaker_bubble_area(*assets.ShaoBeiBitmaps[i]);
    }
    redraw();
}

void TForm1::PopupMenu_propertyClick() {
    scene.runAllowed = 0;
    if (scene.selKind == kind::SubmarineTank || scene.selKind == kind::Submarine) host.show_submarine_dialog();
    scene.runAllowed = 1;
    redraw();
}

void TForm1::N8Click() {
    scene.runAllowed = 0;
    // The process ends at once, without destructors.
    extractFolder.leave();
    host.exit_process(1);
}

void TForm1::N1Click() {
    // The lamp menu opens only over a lamp; its commands act on that slot.
    if (scene.selKind == kind::Lamp && selected_slot(scene) >= 0) scene.JiuJingDeng[scene.selIndex].lit = 1;
}

void TForm1::N2Click() {
    if (scene.selKind == kind::Lamp && selected_slot(scene) >= 0) scene.JiuJingDeng[scene.selIndex].lit = 0;
}
