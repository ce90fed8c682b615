// Every sample experiment with a thermometer, packed with the kit's pictures
// and started as the player starts it, at every whole degree from 20 to
// 100 °C: nothing is drawn over a thermometer's reading. The check draws the
// thermometers once more over the finished frame; where a label already lies
// on top, that changes no pixel beside the thermometer's own column.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "render/draw_plan.h"
#include "tests/support/headless_session.h"

namespace {

std::vector<std::string> samples_with_thermometers() {
    std::vector<std::string> out;
    // Every language's samples, in experiments/ and its folders.
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(LAB_SOURCE_DIR) + "/experiments")) {
        if (e.path().extension() != ".json") continue;
        SceneFile sf;
        if (!load_scene_file(e.path().string(), sf).ok()) continue;
        if (used(sf.scene.WenDuJi[0])) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(SampleFrames, NothingCoversAThermometersReadingFrom20To100Degrees) {
    const auto samples = samples_with_thermometers();
    ASSERT_FALSE(samples.empty());
    QTemporaryDir dir;
    for (const std::string& path : samples) {
        const std::string name =
            std::filesystem::relative(path, std::string(LAB_SOURCE_DIR) + "/experiments").replace_extension().string();
        SceneFile sf;
        const Diagnostics d = load_scene_file(path, sf);
        ASSERT_TRUE(d.ok()) << name;
        // Started cold: no steam yet.
        for (auto& b : sf.scene.ShaoBei) b.temperature = 20;
        for (auto& t : sf.scene.WenDuJi) t.reading = 20;
        const std::string exe = dir.path().toStdString() + "/player";
        {
            const auto packed = pack_scene({}, sf);
            std::ofstream out(exe, std::ios::binary);
            out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        }
        headless::SessionPlatform platform(1);
        headless::SessionHost host;
        TForm1 form(platform, host);
        form.exePath = exe;
        form.FormCreate();
        const SceneSize size = sf.size.value_or(SceneSize{1024, 700});
        form.FormResize(size.width, size.height);
        form.FormShow();
        form.flush_messages();
        Scene& s = form.scene;
        // The water warms with the thermometers, so that steam only rises
        // from water near its boiling point, as it does in a running scene.
        const auto warm = [&s](float t) {
            for (int i = 0; i < kScanSlots && used(s.WenDuJi[i]); ++i) s.WenDuJi[i].reading = t;
            for (int i = 0; i < kScanSlots && used(s.ShaoBei[i]); ++i) s.ShaoBei[i].temperature = t;
        };

        int bad = 0;
        for (int reading = 20; reading <= 100 && bad < 5; ++reading) {
            warm(float(reading));
            form.redraw();
            const Bitmap frame = form.canvas;
            for (int i = 0; i < kScanSlots && used(s.WenDuJi[i]); ++i) {
                DrawPlan again;
                again.add(DrawItem::Thermometers, -1, i);
                form.draw_plan(again);
                // The label is written from x + 7 to the right, somewhere
                // between the thermometer's ends.
                const WenDuJiRecord& t = s.WenDuJi[i];
                const int x0 = std::max(0, t.x + 6), x1 = std::min(frame.width(), t.x + 90);
                const int y0 = std::max(0, t.y - 180), y1 = std::min(frame.height(), t.y + 181);
                for (int y = y0; y < y1 && bad < 5; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (frame.pixel(x, y) != form.canvas.pixel(x, y)) {
                            ADD_FAILURE() << name << ": thermometer " << i << " at " << reading
                                          << " °C: its label is covered at (" << x << ", " << y << ")";
                            ++bad;
                            break;
                        }
            }
        }
    }
}
