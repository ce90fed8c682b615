// The player in English: over every sample, its English twin and the sample
// itself with its language set to English, what the player draws (the kit's
// pictures included, drawn at pack time) and the boxes it shows hold no
// Chinese but the scene's own texts. The Chinese samples draw Chinese, so
// the recording sees what it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "platform/gbk.h"
#include "platform/text.h"
#include "tests/support/form_rig.h"
#include "tests/support/headless_session.h"
#include "tests/support/cjk.h"
#include "tools/labkit/render.h"

namespace {

// Every text drawn through the seam, passed on to the engine underneath.
class RecordingText : public TextEngine {
public:
    RecordingText() : inner_(text_engine()) { install_text_engine(this); }
    ~RecordingText() override { install_text_engine(inner_); }
    TextExtent measure(const FontState& f, std::string_view s) override {
        return inner_ ? inner_->measure(f, s) : TextExtent{};
    }
    void draw(Bitmap& b, const FontState& f, int x, int y, std::string_view s) override {
        drawn.emplace(s);
        if (inner_) inner_->draw(b, f, x, y, s);
    }
    Rect ink_box(const FontState& f, std::string_view s, int x, int y) override {
        return inner_ ? inner_->ink_box(f, s, x, y) : TextEngine::ink_box(f, s, x, y);
    }
    std::set<std::string> drawn;

private:
    TextEngine* inner_;
};

const char* const kSamples[] = {"air",          "archimedes", "balance-density", "boiling-water",
                                "heavy",        "lever",      "liquid-pressure", "measuring-volume",
                                "pulleys",      "spring-scale", "submarine"};

enum class Variant { Chinese, Twin, SetToEnglish };

struct Played {
    std::set<std::string> drawn;     // texts drawn, at pack time and while playing
    std::vector<std::string> boxes;  // messages shown
    std::set<std::string> own;       // the scene's own texts (its annotations)
};

// Packs the sample, starts it, runs it and plays with it: every movable
// object dragged and right-clicked, every menu item chosen, the help shown.
Played play(const std::string& name, Variant v) {
    Played out;
    RecordingText text;
    SceneFile sf;
    const std::string dir = std::string(LAB_SOURCE_DIR) + (v == Variant::Twin ? "/experiments/en/" : "/experiments/");
    const Diagnostics d = load_scene_file(dir + name + ".json", sf);
    if (!d.ok()) {
        ADD_FAILURE() << d.errors.front();
        return out;
    }
    if (v == Variant::SetToEnglish) sf.settings.language = sf.scene.language = Language::English;
    for (const auto& a : sf.scene.zhu_shi)
        for (const auto& l : a.lines) {
            std::string u;
            gbk_to_utf8(l, u);  // the records keep the document's GBK
            out.own.insert(u);
        }
    const std::string tmp = make_private_dir();
    std::string error;
    if (tmp.empty() || !write_file(tmp + "/player", pack_scene({}, sf), 0700, error)) {
        ADD_FAILURE() << "cannot write the player: " << error;
        return out;
    }
    FakePlatform platform;
    RecordingHost host;
    TForm1 form(platform, host);
    host.scene = &form.scene;
    form.exePath = tmp + "/player";
    const SceneSize size = sf.size.value_or(SceneSize{1024, 700});
    form.FormCreate();
    form.FormResize(size.width, size.height);
    form.FormShow();
    auto run = [&](int ticks) {
        for (int t = 0; t < ticks; ++t) {
            platform.now += 50;
            form.Timer1Timer();
            form.flush_messages();
        }
    };
    run(200);
    form.FormKeyDown(Key::F1, false);  // the help, listing every kind present
    form.FormKeyDown(Key::Escape, false);
    for (const headless::Point p : headless::drag_points(form.scene)) {
        form.Image1MouseDown(MouseButton::Left, p.x, p.y);
        form.Image1MouseMove(p.x + 40, p.y + 25);
        form.Image1MouseUp(MouseButton::Left, p.x + 40, p.y + 25);
        form.flush_messages();
        run(2);
        form.Image1MouseDown(MouseButton::Right, p.x + 40, p.y + 25);
        form.Image1MouseUp(MouseButton::Right, p.x + 40, p.y + 25);
        form.PopupMenu1Popup();
        if (form.N12Visible) form.N12Click();
        form.N1Click();
        form.flush_messages();
        run(2);
    }
    form.N4Click();
    run(2);
    form.N4Click();
    run(20);
    remove_private_dir(tmp);
    out.drawn = std::move(text.drawn);
    out.boxes = platform.messages;
    return out;
}

class English : public ::testing::TestWithParam<const char*> {};

TEST_P(English, TheTwinShowsNoChinese) {
    const Played p = play(GetParam(), Variant::Twin);
    ASSERT_FALSE(p.drawn.empty());
    for (const auto& t : p.drawn) EXPECT_FALSE(has_cjk(t)) << "drawn: " << t;
    for (const auto& b : p.boxes) EXPECT_FALSE(has_cjk(b)) << "box: " << b;
}

TEST_P(English, AChineseSampleSetToEnglishShowsChineseOnlyInItsOwnTexts) {
    const Played p = play(GetParam(), Variant::SetToEnglish);
    for (const auto& t : p.drawn) {
        if (has_cjk(t)) {
            EXPECT_TRUE(p.own.count(t)) << "drawn: " << t;
        }
    }
    for (const auto& b : p.boxes) EXPECT_FALSE(has_cjk(b)) << "box: " << b;
}

INSTANTIATE_TEST_SUITE_P(Samples, English, ::testing::ValuesIn(kSamples),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// The recording sees Chinese where the player writes it: the Chinese samples
// draw Chinese beyond their own texts (the kit's labels, the pulleys' force).
TEST(English, TheChineseSamplesDrawTheirOwnChinese) {
    for (const char* name : {"balance-density", "pulleys", "boiling-water"}) {
        const Played p = play(name, Variant::Chinese);
        const bool kitChinese = std::any_of(p.drawn.begin(), p.drawn.end(),
                                            [&](const std::string& t) { return has_cjk(t) && !p.own.count(t); });
        EXPECT_TRUE(kitChinese) << name;
    }
}

// Every sample has its twin with the same apparatus: the tables but the
// texts are the same.
TEST(English, EveryTwinHasTheSamplesApparatus) {
    for (const char* name : kSamples) {
        SceneFile zh, en;
        ASSERT_TRUE(load_scene_file(std::string(LAB_SOURCE_DIR) + "/experiments/" + name + ".json", zh).ok()) << name;
        ASSERT_TRUE(load_scene_file(std::string(LAB_SOURCE_DIR) + "/experiments/en/" + name + ".json", en).ok()) << name;
        EXPECT_EQ(en.settings.language, Language::English) << name;
        EXPECT_FALSE(en.settings.title.empty()) << name;
        EXPECT_FALSE(zh.settings.language) << name;
        for (auto* f : {&zh, &en})
            for (auto& a : f->scene.zhu_shi) a = ZhuShiRecord{};
        zh.scene.language = en.scene.language;
        EXPECT_EQ(write_document(zh.scene, {}), write_document(en.scene, {})) << name;
        EXPECT_EQ(zh.size, en.size) << name;
    }
}

}  // namespace
