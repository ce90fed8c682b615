// The browser host: the window logic (TForm1) in a page. Everything the
// player does is the core's; this file only carries events in from the page
// (page.js calls the exported lab_* functions) and pixels, boxes, menus and
// sounds out to it (the EM_JS functions call the page's host object).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "app/web/web_size.h"
#include "app/web/web_text.h"
#include "mechanics/submarine_dialog.h"
#include "platform/geometry.h"
#include "platform/seeded_random.h"
#include "scene_json/scene_file.h"

// The page's side of the seams, in page.js (Module.labHost).
EM_JS(void, js_message, (const char* text, const char* caption, int okCancel, int fromTick), {
    Module.labHost.message(UTF8ToString(text), UTF8ToString(caption), okCancel !== 0, fromTick !== 0);
});
EM_JS(void, js_play_sound, (const char* path), { Module.labHost.playSound(UTF8ToString(path)); });
EM_JS(double, js_now_ms, (), { return performance.now(); });
EM_JS(void, js_popup_menu, (int menu, int x, int y, int n4Checked, int n12Visible, int propertyVisible), {
    Module.labHost.popupMenu(menu, x, y, n4Checked !== 0, n12Visible !== 0, propertyVisible !== 0);
});
EM_JS(void, js_submarine_dialog, (), { Module.labHost.submarineDialog(); });
EM_JS(void, js_exit, (int status), { Module.labHost.exit(status); });
EM_JS(void, js_present, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    Module.labHost.present(rgba, width, height, x, y, w, h);
});

namespace {

const char* kAppTitle = "Voskel——初中模块";

// The page's clock: milliseconds since start-up began, plus the moment a
// player takes to start (as the tools count it, so that a first frame is the
// same). While the page holds the timer (tests, an embedding page), each tick
// it runs by hand moves the clock on by one period instead.
class PageClock {
public:
    void start() { origin_ = js_now_ms(); }
    std::int32_t now() const {
        const double run = paused_ ? pausedAt_ : js_now_ms() - origin_;
        return std::int32_t(kStartMs + run + manual_);
    }
    void pause() {
        if (paused_) return;
        pausedAt_ = js_now_ms() - origin_;
        paused_ = true;
    }
    void resume() {
        if (!paused_) return;
        origin_ = js_now_ms() - pausedAt_;
        paused_ = false;
    }
    void advance(int ms) { manual_ += ms; }
    bool paused() const { return paused_; }

private:
    static constexpr double kStartMs = 100;
    double origin_ = 0;
    double pausedAt_ = 0;
    double manual_ = 0;
    bool paused_ = false;
};

class WebPlatform : public Platform {
public:
    WebPlatform(std::uint32_t seed, PageClock& clock) : rng_(seed), clock_(clock) {}

    void message(std::string_view text) override {
        const std::string t(text);
        js_message(t.c_str(), kAppTitle, 0, inTick ? 1 : 0);
    }
    void message_ok_cancel(std::string_view text, std::string_view caption) override {
        const std::string t(text), c(caption);
        js_message(t.c_str(), c.c_str(), 1, inTick ? 1 : 0);
    }
    void play_sound(const std::string& path) override { js_play_sound(path.c_str()); }
    std::int32_t clock_ms() override { return clock_.now(); }
    int random(int n) override { return rng_.next(n); }

    // A box opened while a tick runs holds the timer until it closes.
    bool inTick = false;

private:
    SeededRandom rng_;
    PageClock& clock_;
};

class WebHost : public WindowHost {
public:
    void popup_menu(int menu, int x, int y) override;
    void show_submarine_dialog() override { js_submarine_dialog(); }
    void exit_process(int status) override {
        exited = true;
        js_exit(status);
    }
    void close_window() override {
        if (closing || !form) return;
        closing = true;
        form->FormClose();
    }

    TForm1* form = nullptr;
    bool exited = false;

private:
    bool closing = false;
};

void WebHost::popup_menu(int menu, int x, int y) {
    // Opening the general menu is when its items are shown or hidden.
    if (menu == 1) form->PopupMenu1Popup();
    js_popup_menu(menu, x, y, form->N4Checked, form->N12Visible, form->propertyVisible);
}

// The one player of the page.
struct Player {
    PageClock clock;
    std::unique_ptr<WebPlatform> platform;
    WebHost host;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<SubmarineDialogLogic> submarine;
    std::vector<std::uint32_t> rgba;  // the canvas as the page's ImageData wants it
    std::string state;               // the last state() answer, alive for the page to read
    std::string lastHint;
    bool hintKnown = false;
};

Player* player = nullptr;

bool running() { return player && player->form && !player->host.exited; }

// Copies a rectangle of the canvas (B,G,R,X words) into the RGBA buffer
// and hands it to the page.
void present(Rect r) {
    Bitmap& c = player->form->canvas;
    const int w = c.width(), h = c.height();
    r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    // R,G,B,A bytes are the little-endian word 0xAABBGGRR: one word a pixel.
    auto& out = player->rgba;
    if (out.size() != std::size_t(w) * std::size_t(h)) out.assign(std::size_t(w) * std::size_t(h), 0xFF000000u);
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* src = c.row(y) + r.left;
        std::uint32_t* dst = out.data() + std::size_t(y) * std::size_t(w) + std::size_t(r.left);
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = *src++;
            *dst++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    js_present(reinterpret_cast<const std::uint8_t*>(out.data()), w, h, r.left, r.top, r.right - r.left,
               r.bottom - r.top);
}

// Only what changed since the last copy goes to the page.
void present_changes() { present(player->form->take_changed_rect()); }

// After any forwarded event, as the desktop window does: the queued
// messages, then the canvas.
void after_event() {
    if (!running()) return;
    player->form->flush_messages();
    if (running()) present_changes();
}

MouseButton to_button(int b) { return b == 1 ? MouseButton::Right : b == 2 ? MouseButton::Middle : MouseButton::Left; }

}  // namespace

extern "C" {

// Start-up from the player file the page wrote (its payload, as a native
// player carries it), with the clock running or held. Returns the canvas
// size through the two out values.
EMSCRIPTEN_KEEPALIVE void lab_start(const char* playerPath, std::uint32_t seed, int paused, int* width, int* height) {
    install_web_text();
    player = new Player;
    player->clock.start();
    // Held from the start, the clock reads as the tools' does: start-up at
    // its first moment, then one period a tick.
    if (paused) player->clock.pause();
    player->platform = std::make_unique<WebPlatform>(seed, player->clock);
    player->form = std::make_unique<TForm1>(*player->platform, player->host);
    player->host.form = player->form.get();
    TForm1& form = *player->form;
    form.exePath = playerPath;
    const IntendedSize intended = intended_scene_size(playerPath);
    form.FormCreate();
    form.FormResize(intended.size.width, intended.size.height);
    form.FormShow();
    // Without a declared size, the loaded pictures may reach further.
    if (!intended.declared) {
        const SceneSize full = loaded_scene_extent(form);
        if (!(full == intended.size)) form.FormResize(full.width, full.height);
    }
    *width = form.canvas.width();
    *height = form.canvas.height();
    after_event();
}

// One timer period; the page never calls it while a box a tick opened is up.
EMSCRIPTEN_KEEPALIVE void lab_tick() {
    if (!running() || !player->form->timerEnabled) return;
    if (player->clock.paused()) player->clock.advance(50);
    player->platform->inTick = true;
    player->form->Timer1Timer();
    player->platform->inTick = false;
    if (running()) present_changes();
}

EMSCRIPTEN_KEEPALIVE void lab_pause(int paused) {
    if (!player) return;
    if (paused)
        player->clock.pause();
    else
        player->clock.resume();
}

// kind: 0 down, 1 move, 2 up; button: 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void lab_mouse(int kind, int button, int x, int y) {
    if (!running()) return;
    TForm1& form = *player->form;
    if (kind == 0)
        form.Image1MouseDown(to_button(button), x, y);
    else if (kind == 1)
        form.Image1MouseMove(x, y);
    else
        form.Image1MouseUp(to_button(button), x, y);
    after_event();
}

// The hint of the control under the pointer: "image1" over the scene, ""
// over the status bar, null (nothing) when the pointer left the page.
EMSCRIPTEN_KEEPALIVE void lab_hint(const char* text) {
    if (!running()) return;
    if (!text) {
        player->hintKnown = false;
        return;
    }
    if (player->hintKnown && player->lastHint == text) return;
    player->hintKnown = true;
    player->lastHint = text;
    player->form->DisplayHint(text);
    after_event();
}

// A chosen menu item, by the handler's name.
EMSCRIPTEN_KEEPALIVE void lab_menu(const char* item) {
    if (!running()) return;
    TForm1& form = *player->form;
    const std::string_view name(item);
    if (name == "N4") form.N4Click();
    else if (name == "N12") form.N12Click();
    else if (name == "PopupMenu_property") form.PopupMenu_propertyClick();
    else if (name == "N8") form.N8Click();
    else if (name == "N1") form.N1Click();
    else if (name == "N2") form.N2Click();
    after_event();
}

// The submarine settings dialog: opened by the page when the host asked for
// it; returns the track bar position to show.
EMSCRIPTEN_KEEPALIVE int lab_submarine_open() {
    if (!running()) return 0;
    player->submarine = std::make_unique<SubmarineDialogLogic>(player->form->scene, player->form->timerEnabled);
    const int position = player->submarine->activate_bar();
    after_event();
    return position;
}

EMSCRIPTEN_KEEPALIVE void lab_submarine_change(int position) {
    if (!running() || !player->submarine) return;
    player->submarine->TrackBar1Change(std::clamp(position, 0, submarine_dialog::kTrackMax));
    after_event();
}

EMSCRIPTEN_KEEPALIVE void lab_submarine_close() {
    if (!player || !player->submarine) return;
    // Whichever button closed it, the ballast set last stays.
    player->submarine->FormCloseQuery();
    player->submarine.reset();
    after_event();
}

// The dialog's Image1 as RGBA (kPictureWidth x kPictureHeight), or null.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* lab_submarine_image() {
    if (!player || !player->submarine) return nullptr;
    static std::vector<std::uint8_t> rgba;
    const Bitmap& b = player->submarine->image1;
    rgba.assign(std::size_t(b.width()) * std::size_t(b.height()) * 4, 255);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const std::uint32_t p = b.row(y)[x];
            std::uint8_t* d = rgba.data() + (std::size_t(y) * std::size_t(b.width()) + std::size_t(x)) * 4;
            d[0] = std::uint8_t(p >> 16);
            d[1] = std::uint8_t(p >> 8);
            d[2] = std::uint8_t(p);
        }
    return rgba.data();
}

// The scene's tables as scene JSON, as the tools write them.
EMSCRIPTEN_KEEPALIVE const char* lab_state() {
    if (!player || !player->form) return "";
    player->state = scene_state_json(player->form->scene);
    return player->state.c_str();
}

}  // extern "C"
