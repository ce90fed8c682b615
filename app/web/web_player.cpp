// The browser host: the window logic (TForm1) in a page. Everything the
// player does is the core's; this file only carries events in from the page
// (page.js calls the exported lab_* functions) and pixels, boxes, menus and
// sounds out to it (the EM_JS functions call the page's host object).
#include <emscripten/emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_place.h"
#include "app/tform1.h"
#include "app/web/web_text.h"
#include "mechanics/submarine_dialog.h"
#include "platform/geometry.h"
#include "platform/seeded_random.h"
#include "scene_json/scene_file.h"

// The page's side of the seams, in page.js (Module.labHost).
EM_JS(void, js_message, (const char* text, const char* caption, int okCancel, int fromTick, const char* buttons), {
    Module.labHost.message(UTF8ToString(text), UTF8ToString(caption), okCancel !== 0, fromTick !== 0,
                           JSON.parse(UTF8ToString(buttons)));
});
// The browser's language ("en-GB"), into a buffer of `size` bytes.
EM_JS(void, js_locale, (char* out, int size), { stringToUTF8(String(navigator.language || ""), out, size); });
EM_JS(void, js_play_sound, (const char* path), { Module.labHost.playSound(UTF8ToString(path)); });
EM_JS(double, js_now_ms, (), { return performance.now(); });
// `items`: the menu's items as they show, a JSON array (menu_items_json).
EM_JS(void, js_popup_menu, (int menu, int x, int y, const char* items), {
    Module.labHost.popupMenu(menu, x, y, JSON.parse(UTF8ToString(items)));
});
EM_JS(void, js_layout, (int canvasWidth, int canvasHeight, int left, int top, int width, int height, int whole), {
    Module.labHost.layout(canvasWidth, canvasHeight, left, top, width, height, whole !== 0);
});
EM_JS(void, js_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, js_full_screen, (int on), { Module.labHost.fullScreen(on !== 0); });
EM_JS(void, js_submarine_dialog, (), { Module.labHost.submarineDialog(); });
EM_JS(void, js_exit, (int status), { Module.labHost.exit(status); });
// `boxes`: x, y, width, height of each of `count` rectangles to put.
EM_JS(void, js_present, (const std::uint8_t* rgba, int width, int height, const int* boxes, int count), {
    Module.labHost.present(rgba, width, height, boxes, count);
});

namespace {

// A JSON string literal of a UTF-8 text (the table's texts hold no control
// characters).
std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The captions the page writes itself, in a language, as a JSON object.
std::string captions_json(Language l) {
    const std::pair<const char*, Text> keys[] = {
        {"ok", Text::ButtonOk},
        {"cancel", Text::ButtonCancel},
        {"submarineTitle", Text::SubmarineTitle},
        {"submarineSection", Text::SubmarineSection},
        {"submarineFill", Text::SubmarineFill},
        {"submarineEmpty", Text::SubmarineEmpty},
        {"title", Text::WindowTitle},
    };
    std::string out = "{";
    for (const auto& [key, t] : keys) {
        if (out.size() > 1) out += ",";
        out += json_string(key) + ":" + json_string(text_in(t, l));
    }
    return out + "}";
}

// A menu's items as they show now, for the page to draw: separators, and
// each item shown with its handler's name, caption and check mark.
std::string menu_items_json(const TForm1& form, int menu) {
    std::string out = "[";
    for (const MenuItem& item : menu_items(menu)) {
        std::string entry;
        if (item.separator) {
            entry = "{\"separator\":true}";
        } else {
            const MenuItemState s = form.menu_item_state(item.command);
            if (!s.shown) continue;
            entry = "{\"command\":" + json_string(menu_command_name(item.command)) +
                    ",\"caption\":" + json_string(s.caption) + ",\"checkable\":" + (item.checkable ? "true" : "false") +
                    ",\"checked\":" + (s.checked ? "true" : "false") + "}";
        }
        if (out.size() > 1) out += ",";
        out += entry;
    }
    return out + "]";
}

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
        const std::string t(text), c(text_in(Text::AppTitle, language)), b = captions_json(language);
        js_message(t.c_str(), c.c_str(), 0, inTick ? 1 : 0, b.c_str());
    }
    void message_ok_cancel(std::string_view text, std::string_view caption) override {
        const std::string t(text), c(caption), b = captions_json(language);
        js_message(t.c_str(), c.c_str(), 1, inTick ? 1 : 0, b.c_str());
    }
    Language system_language() override {
        char locale[64] = {};
        js_locale(locale, int(sizeof locale));
        return language_from_locale(locale);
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
    void set_title(std::string_view title) override { js_title(std::string(title).c_str()); }
    void set_full_screen(bool on) override { js_full_screen(on ? 1 : 0); }
    // The page only scales the canvas's pixels to where the window put them.
    void view_changed() override {
        const SceneFit& f = form->fit;
        js_layout(f.canvasWidth, f.canvasHeight, f.left, f.top, f.width, f.height, f.whole ? 1 : 0);
    }

    TForm1* form = nullptr;
    bool exited = false;

private:
    bool closing = false;
};

void WebHost::popup_menu(int menu, int x, int y) {
    // Opening the general menu is when its items are shown or hidden.
    if (menu == 1) form->PopupMenu1Popup();
    // The page opens it at the view point showing that canvas pixel.
    int vx = 0, vy = 0;
    form->fit.to_view(x, y, vx, vy);
    js_popup_menu(menu, vx, vy, menu_items_json(*form, menu).c_str());
}

// The one player of the page.
struct Player {
    PageClock clock;
    std::unique_ptr<WebPlatform> platform;
    WebHost host;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<SubmarineDialogLogic> submarine;
    std::vector<std::uint32_t> rgba;  // the canvas as the page's ImageData wants it
    std::vector<int> boxes;           // the rectangles of the last copy
    std::vector<std::uint32_t> frame;  // lab_frame's answer
    std::string state;               // the last state() answer, alive for the page to read
};

Player* player = nullptr;

bool running() { return player && player->form && !player->host.exited; }

// Canvas pixels (B,G,R,X words) of `r`, which lies on the canvas, as the
// page's ImageData wants them: R,G,B,A bytes, the little-endian word
// 0xAABBGGRR, one word a pixel, in `out` of the canvas's size.
void to_rgba(const Bitmap& c, const Rect& r, std::vector<std::uint32_t>& out) {
    const int w = c.width();
    if (out.size() != std::size_t(w) * std::size_t(c.height()))
        out.assign(std::size_t(w) * std::size_t(c.height()), 0xFF000000u);
    const auto swap = [](std::uint32_t p) {
        return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    };
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* src = c.row(y) + r.left;
        std::uint32_t* dst = out.data() + std::size_t(y) * std::size_t(w) + std::size_t(r.left);
        int n = r.right - r.left;
#ifdef __wasm_simd128__
        // Four pixels a step, their bytes reordered by one shuffle.
        for (; n >= 4; n -= 4, src += 4, dst += 4) {
            const v128_t q = wasm_v128_load(src);
            wasm_v128_store(dst, wasm_v128_or(wasm_i8x16_shuffle(q, q, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
                                              wasm_i32x4_splat(std::int32_t(0xFF000000u))));
        }
#endif
        // Two pixels a step in one 64-bit word: half the work in WebAssembly
        // without vectors, which has 64-bit integers.
        for (; n >= 2; n -= 2, src += 2, dst += 2) {
            std::uint64_t q;
            std::memcpy(&q, src, sizeof q);
            q = 0xFF000000FF000000ull | ((q & 0x000000FF000000FFull) << 16) | (q & 0x0000FF000000FF00ull) |
                ((q >> 16) & 0x000000FF000000FFull);
            std::memcpy(dst, &q, sizeof q);
        }
        if (n > 0) *dst = swap(*src);
    }
}

// Copies rectangles of the canvas into the RGBA buffer and hands them to the
// page, which puts only those on its canvas.
void present(std::span<const Rect> boxes) {
    // Read only: a writable row would count as a change of the canvas, and
    // the next tick would redraw it whole.
    const Bitmap& c = player->form->canvas;
    const int w = c.width(), h = c.height();
    auto& list = player->boxes;
    list.clear();
    for (Rect r : boxes) {
        r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
        if (r.right <= r.left || r.bottom <= r.top) continue;
        to_rgba(c, r, player->rgba);
        list.insert(list.end(), {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    if (list.empty()) return;
    js_present(reinterpret_cast<const std::uint8_t*>(player->rgba.data()), w, h, list.data(), int(list.size() / 4));
}

// Only what changed since the last copy goes to the page.
void present_changes() { present(player->form->take_changed_rects()); }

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
// player carries it), with the clock running or held, in a view of the
// given size (device pixels above the status bar). Returns the canvas size
// through the two out values.
EMSCRIPTEN_KEEPALIVE void lab_start(const char* playerPath, std::uint32_t seed, int paused, int viewWidth,
                                    int viewHeight, int* width, int* height) {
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
    // A page starts in its tab, not over the screen.
    form.fullScreen = false;
    form.FormCreate();
    form.ViewResize(viewWidth, viewHeight);
    form.StartUp();
    *width = form.canvas.width();
    *height = form.canvas.height();
    after_event();
}

// The whole canvas to the page again: the browser dropped what its canvas
// showed (a lost context comes back blank).
EMSCRIPTEN_KEEPALIVE void lab_present_all() {
    if (!running()) return;
    const Rect whole{0, 0, player->form->canvas.width(), player->form->canvas.height()};
    present(std::span<const Rect>(&whole, 1));
}

// The view's size in device pixels, after the page's window was resized.
EMSCRIPTEN_KEEPALIVE void lab_view(int width, int height) {
    if (!running()) return;
    player->form->ViewResize(width, height);
    after_event();
}

// One timer period; the page never calls it while a box a tick opened is up.
EMSCRIPTEN_KEEPALIVE void lab_tick() {
    if (!running() || !player->form->timerEnabled) return;
    if (player->clock.paused()) player->clock.advance(50);
    player->platform->inTick = true;
    const bool ran = player->form->Tick();
    player->platform->inTick = false;
    if (ran && running()) present_changes();
}

// A key pressed (the order of Key: F1, F2, F5, F11, Space, Escape, Q);
// 1 when the window used it, so that the page keeps it from the browser.
EMSCRIPTEN_KEEPALIVE int lab_key(int key, int ctrl) {
    if (!running() || key < 0 || key >= int(Key::Other)) return 0;
    const bool used = player->form->FormKeyDown(Key(key), ctrl != 0);
    after_event();
    return used ? 1 : 0;
}

// The browser left or entered full screen by itself (its own Esc or F11):
// the window's menu and F11 go on from there.
EMSCRIPTEN_KEEPALIVE void lab_full_screen_changed(int on) {
    if (running()) player->form->fullScreen = on != 0;
}

// Where the submarine dialog (w x h device pixels) opens in the view: beside
// the tank, on the side with room. Written to out[0], out[1].
EMSCRIPTEN_KEEPALIVE void lab_dialog_place(int w, int h, int* out) {
    out[0] = out[1] = 0;
    if (!running()) return;
    const TForm1& form = *player->form;
    const Rect tank = form.submarine_view_rect();
    const Rect area{0, 0, form.viewWidth, form.viewHeight};
    const DialogPlace at = tank.right > tank.left ? place_beside(tank, w, h, area)
                                                  : DialogPlace{(area.right - w) / 2, (area.bottom - h) / 2};
    out[0] = at.x;
    out[1] = at.y;
}

EMSCRIPTEN_KEEPALIVE void lab_pause(int paused) {
    if (!player) return;
    if (paused)
        player->clock.pause();
    else
        player->clock.resume();
}

// kind: 0 down, 1 move, 2 up; button: 0 left, 1 right, 2 middle; at a view
// point in device pixels (the window maps it to the canvas).
EMSCRIPTEN_KEEPALIVE void lab_mouse(int kind, int button, int x, int y) {
    if (!running()) return;
    TForm1& form = *player->form;
    if (kind == 0)
        form.ViewMouseDown(to_button(button), x, y);
    else if (kind == 1)
        form.ViewMouseMove(x, y);
    else
        form.ViewMouseUp(to_button(button), x, y);
    after_event();
}

// The hint of the control under the pointer: "image1" over the scene, ""
// over the status bar, null (nothing) when the pointer left the page.
EMSCRIPTEN_KEEPALIVE void lab_hint(const char* text) {
    if (!running()) return;
    player->form->ControlHint(text);
    if (text) after_event();
}

// A chosen menu item, by the handler's name.
EMSCRIPTEN_KEEPALIVE void lab_menu(const char* item) {
    if (!running() || item == nullptr) return;
    TForm1& form = *player->form;
    if (const std::optional<MenuCommand> c = menu_command_named(item)) form.run_menu_command(*c);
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

// The captions of the page's menus and dialog in the scene's language (the
// system's before start-up), as a JSON object keyed by command.
EMSCRIPTEN_KEEPALIVE const char* lab_captions() {
    static std::string json;
    json = captions_json(player && player->platform ? player->platform->language : Language::Chinese);
    return json.c_str();
}

// The scene's tables as scene JSON, as the tools write them.
EMSCRIPTEN_KEEPALIVE const char* lab_state() {
    if (!player || !player->form) return "";
    player->state = scene_state_json(player->form->scene);
    return player->state.c_str();
}

// The whole canvas as the page's RGBA bytes, width x height words: the
// frame itself, beside what the page shows of it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* lab_frame() {
    if (!player || !player->form) return nullptr;
    const Bitmap& c = player->form->canvas;
    to_rgba(c, Rect{0, 0, c.width(), c.height()}, player->frame);
    return reinterpret_cast<const std::uint8_t*>(player->frame.data());
}

}  // extern "C"
