// picture_sheet OUT_DIR [--demo FRAME.png]
//
// Writes each picture of the picture kit as OUT_DIR/<table>[<i>].bmp and
// .png, and OUT_DIR/sheet.png with all of them on a grey ground (the
// see-through colour shows as grey, so stray pale or tinted edge pixels
// stand out). With --demo it also packs a scene holding every kind of
// apparatus and writes the frame that the player's own drawing code makes.
#include <QGuiApplication>
#include <QImage>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/qt_image.h"
#include "app/qt/qt_text.h"
#include "authoring/packer.h"
#include "scene_json/picture_kit.h"
#include "scene_json/pictures/kit.h"
#include "authoring/scene_file.h"
#include "document/scene.h"
#include "tools/labkit/render.h"

namespace {

struct Item {
    std::string name;
    Bitmap bmp;
};

std::string item_name(std::string_view table, int index) {
    std::string n(table);
    if (index >= 0) n += "[" + std::to_string(index) + "]";
    return n;
}

// A scene whose wood blocks show the size rule: the default block and two
// sized by their `width`.
Scene sample_scene() {
    Scene s;
    resetScene(s);
    for (int i = 0; i < 3; ++i) s.MuKuai[std::size_t(i)].used = 1;
    s.MuKuai[1].width = 3.0f;
    s.MuKuai[2].width = 8.0f;
    s.MuKuai[2].reserved40 = 0;
    return s;
}

QImage to_qimage(const Bitmap& b, QColor ground) {
    QImage img = qt_image(b);
    const std::uint32_t key = color::to_pixel(b.transparentColor);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] | 0xFF000000u) == key) row[x] = ground.rgb();
    }
    return img;
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string caption(const Item& it) {
    return it.name + "  " + std::to_string(it.bmp.width()) + "x" + std::to_string(it.bmp.height());
}

QImage contact_sheet(const std::vector<Item>& items, int maxWidth) {
    const int pad = 14, label = 16;
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    const QFontMetrics fm(f);
    // Shelf packing in the given order.
    struct Place {
        int x, y;
    };
    std::vector<Place> at;
    int x = pad, y = pad, shelf = 0, width = 0;
    for (const Item& it : items) {
        const int w = std::max(it.bmp.width(), fm.horizontalAdvance(QString::fromStdString(caption(it))));
        if (x + w + pad > maxWidth && x > pad) {
            x = pad;
            y += shelf + label + pad;
            shelf = 0;
        }
        at.push_back({x, y});
        x += w + pad;
        width = std::max(width, x);
        shelf = std::max(shelf, it.bmp.height());
    }
    const int height = y + shelf + label + pad;
    QImage sheet(width, height, QImage::Format_RGB32);
    const QColor ground(214, 218, 222);
    sheet.fill(ground);
    QPainter p(&sheet);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    for (std::size_t i = 0; i < items.size(); ++i) {
        p.drawImage(at[i].x, at[i].y, to_qimage(items[i].bmp, ground));
        p.drawText(at[i].x, at[i].y + items[i].bmp.height() + 12, QString::fromStdString(caption(items[i])));
    }
    p.end();
    return sheet;
}

// Every kind of apparatus at once, arranged on a 1600 x 1100 scene.
SceneFile demo_scene() {
    SceneFile sf;
    Scene& s = sf.scene;
    resetScene(s);
    std::memcpy(sf.files.header.data(), kHeaderText.data(), kHeaderText.size());

    s.Ting_Biao = {1, 130, 150, 0, 0, 0, 12300.0f, 0, 0};
    s.wen_du_card.used = 1;
    s.wen_du_card.x = 380;
    s.wen_du_card.y = 150;
    s.QiYaJi.used = 1;
    s.QiYaJi.x = 560;
    s.QiYaJi.y = 140;
    s.ReQiQiu[0].used = 1;
    s.ReQiQiu[0].x = 1540;
    s.ReQiQiu[0].y = 780;
    s.ReQiQiu[0].mass = 200;
    s.ReQiQiu[0].volume = 440;  // hovers: buoyancy just balances the weight
    s.QianShuiTing.used = 1;
    s.QianShuiTing.x = 860;
    s.QianShuiTing.y = 140;
    s.QianShuiTing.subDy = 60;

    // Iron stand with a beaker of water on the ring, a lit lamp below and a
    // thermometer in the water.
    auto& st = s.TieJiaTai[0];
    st.state = 1;
    st.x = 150;
    st.y = 560;
    auto& bk = s.ShaoBei[0];
    bk.state = 1;
    bk.x = 163;
    bk.y = 560 + 181 - 130 + 8 - 59;
    bk.liquidMass = 70;
    bk.temperature = 60;
    auto& lamp = s.JiuJingDeng[0];
    lamp.state = 1;
    lamp.x = 163;
    lamp.y = 560 + 181 - 57;
    lamp.lit = 1;
    auto& th = s.WenDuJi[0];
    th.state = 1;
    th.x = 190;
    th.y = bk.y + 40 - 177;
    th.reading = 60;
    // A second lamp, unlit, and a tilted beaker.
    s.JiuJingDeng[1] = lamp;
    s.JiuJingDeng[1].x = 330;
    s.JiuJingDeng[1].lit = 0;
    auto& bk2 = s.ShaoBei[1];
    bk2.state = 2;
    bk2.x = 360;
    bk2.y = 480;
    bk2.liquidMass = 40;
    bk2.liquidVolume = 40;

    // Cylinder with a stone, an overflow cup with water, a free wood block.
    auto& cy = s.LiangTong[0];
    cy.state = 1;
    cy.x = 470;
    cy.y = 760;
    cy.liquidMass = 60;
    auto& cup = s.JiaoBei[0];
    cup.state = 1;
    cup.x = 1160;
    cup.y = 1010;
    cup.liquidMass = 200;
    auto& cy2 = s.LiangTong[1];
    cy2.state = 2;
    cy2.x = 1400;
    cy2.y = 1050;
    cy2.liquidMass = 30;
    cy2.liquidVolume = 30;

    // Gauge with its probe in the tilted beaker's neighbour: a beaker of
    // salt water.
    auto& bk3 = s.ShaoBei[2];
    bk3.state = 1;
    bk3.x = 700;
    bk3.y = 420;
    bk3.liquidMass = 90;
    bk3.liquid.color = 0x00C08040;
    auto& g = s.LianTongQi[0];
    g.used = 1;
    g.x = 640;
    g.y = 180;
    g.probeX = 700;
    g.probeY = 430;

    // Balance with a stone on the left pan and the 100 g weight on the right.
    auto& tp = s.TianPing;
    tp.used = 1;
    tp.x = 900;
    tp.y = 560;
    s.FaMaHe.used = 1;
    s.FaMaHe.x = 760;
    s.FaMaHe.y = 760;
    auto& stone = s.ShiKuai[0];
    stone.used = 1;
    stone.mass = 100;
    stone.x = float(tp.x - 123);
    stone.y = float(tp.y - 50);
    stone.containerKind = kind::OnPan;
    stone.containerIndex = 0;
    tp.leftPan[0] = {1, kind::StoneBlock, 0};
    auto& w0 = s.FaMa[0];
    w0.outOfBox = 1;
    w0.pan = 1;
    w0.panDx = 123;
    w0.panDy = -23 - 40;
    tp.rightPan[0] = {1, kind::Weight, 0};
    tp.riderPos = 60;
    s.MuKuai[0].used = 1;
    s.MuKuai[0].x = 1000;
    s.MuKuai[0].y = 760;
    s.MuKuai[0].mass = 20;
    s.MuKuai[0].volume = 40;

    // Spring scale with a hook weight, lever with two weights, pulleys.
    auto& sc = s.TanHuangCheng[0];
    sc.used = 1;
    sc.x = 1120;
    sc.y = 110;
    sc.loadKind = kind::HookWeight;
    sc.loadIndex = 0;
    sc.oscTime = 30;
    sc.reading = 0.49f;
    auto& h0 = s.GouMa[0];
    h0.used = 1;
    h0.parentKind = kind::SpringScale;
    h0.parentIndex = 0;
    auto& lv = s.GangGan;
    lv.used = 1;
    lv.x = 1330;
    lv.y = 560;
    for (int i = 1; i <= 3; ++i) s.GouMa[std::size_t(i)].used = 1;
    lv.hooks[1] = {kind::HookWeight, 1};
    s.GouMa[1].parentKind = kind::Lever;
    s.GouMa[1].parentIndex = 1;
    s.GouMa[1].childKind = kind::HookWeight;
    s.GouMa[1].childIndex = 2;
    s.GouMa[2].parentKind = kind::HookWeight;
    s.GouMa[2].parentIndex = 1;
    lv.hooks[8] = {kind::HookWeight, 3};
    s.GouMa[3].parentKind = kind::Lever;
    s.GouMa[3].parentIndex = 8;
    auto& pu = s.HuaLunZu[0];
    pu.type = 1;
    pu.x = 1250;
    pu.y = 100;
    pu.loadDrop = 150;
    pu.ropeEndDx = 89;
    pu.ropeEndDy = 110;
    pu.efficiencyPct = 100;
    pu.builtinLoad = 2;
    auto& pm = s.HuaLunZu[1];
    pm.type = 2;
    pm.x = 1420;
    pm.y = 100;
    pm.loadDrop = 200;
    pm.ropeEndDx = 97;
    pm.ropeEndDy = 120;
    pm.efficiencyPct = 100;
    pm.ropeFactor = 2;
    pm.builtinLoad = 3;

    s.ZhiChi[0] = {1, 760, 1060, 0};
    s.dynamicMode = 1;
    return sf;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    install_qt_text();
    if (argc < 2) {
        std::cerr << "usage: picture_sheet OUT_DIR [--demo FRAME.png]\n";
        return 2;
    }
    const std::string out = argv[1];
    std::string demo;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--demo") demo = argv[i + 1];
    std::filesystem::create_directories(out);

    const Scene s = sample_scene();
    std::vector<Item> items;
    for (const KitPictureInfo& info : kit_picture_names()) {
        const int n = info.table == "MuKuaiPictures" ? 3 : info.count;
        if (n == 0) {
            items.push_back({item_name(info.table, -1), kit_picture(info.table, -1, s)});
            continue;
        }
        for (int i = 0; i < n; ++i) items.push_back({item_name(info.table, i), kit_picture(info.table, i, s)});
    }
    int failures = 0;
    for (const Item& it : items) {
        const std::string base = out + "/" + it.name;
        if (!write_bytes(base + ".bmp", encode_bmp(it.bmp)) || !qt_image_view(it.bmp).save(QString::fromStdString(base + ".png"))) {
            std::cerr << base << ": cannot write\n";
            ++failures;
        }
    }
    // Tallest first, so the shelves of the sheet pack tightly.
    std::vector<Item> byHeight = items;
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const Item& a, const Item& b) { return a.bmp.height() > b.bmp.height(); });
    if (!contact_sheet(byHeight, 1500).save(QString::fromStdString(out + "/sheet.png"))) {
        std::cerr << out << "/sheet.png: cannot write\n";
        ++failures;
    }
    std::cout << items.size() << " pictures; fringe pixels repaired: " << kit::fringe_repairs() << "\n";

    if (!demo.empty()) {
        const SceneFile sf = demo_scene();
        RenderRequest req;
        const std::vector<std::uint8_t> player(64, 0);
        req.packed = pack_scene(player, sf);
        req.width = 1600;
        req.height = 1100;
        req.ticks = 2;
        req.framePath = demo;
        std::ostringstream log;
        std::string error;
        if (!render(req, log, error)) {
            std::cerr << error << "\n";
            ++failures;
        }
        std::cout << log.str();
    }
    return failures ? 1 : 0;
}
