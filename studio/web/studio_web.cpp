// The studio in a page: the studio's core compiled to WebAssembly. The page
// (studio.js) forwards the teacher's gestures and keys through the exported
// st_* functions and shows the canvas they leave; every rule is the core's.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "app/web/web_text.h"
#include "document/kinds.h"
#include "document/picture_check.h"
#include "platform/bitmap.h"
#include "platform/bmp_decode.h"
#include "scene_json/encodings.h"
#include "scene_json/picture_kit.h"
#include "studio/studio.h"

namespace {

// A PNG picture as the page decoded it: RGBA rows, straight or already
// premultiplied (the page premultiplies a 16-bit picture before it rounds
// it to 8 bits, as labkit does).
struct DecodedPng {
    std::vector<std::uint8_t> file;
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    std::vector<std::uint8_t> rgba;
};

// The PNG's pixels as labkit packs them: see-through parts flattened onto
// white (the source premultiplied, then drawn over white, rounded as Qt's
// painter rounds), as 24-bit BMP.
std::vector<std::uint8_t> png_bmp(const DecodedPng& png) {
    Bitmap b(png.width, png.height);
    if (b.width() != png.width || b.height() != png.height) return {};
    auto div255 = [](unsigned t) { return (t + (t >> 8) + 0x80u) >> 8; };
    for (int y = 0; y < png.height; ++y) {
        const std::uint8_t* src = png.rgba.data() + std::size_t(y) * std::size_t(png.width) * 4;
        std::uint32_t* dst = b.row(y);
        for (int x = 0; x < png.width; ++x, src += 4) {
            const unsigned a = src[3];
            const unsigned under = div255(255u * (255u - a));
            auto over = [&](unsigned c) { return (png.premultiplied ? c : div255(c * a)) + under; };
            dst[x] = 0xFF000000u | (over(src[0]) << 16) | (over(src[1]) << 8) | over(src[2]);
        }
    }
    return encode_bmp(b);
}

// What the page gives the reader: data: URIs only (a page reads no files by
// name), BMP pictures that the player takes as they are, and PNG pictures
// that the page has decoded beforehand (the reader cannot wait for the
// browser's decoder).
class PageAccess : public SceneFileAccess {
public:
    std::vector<DecodedPng> pngs;

    bool decode_base64(std::string_view text, std::vector<std::uint8_t>& out) override {
        return base64_decode(text, out);
    }
    Read read_relative(std::string_view, std::vector<std::uint8_t>&, std::string&) override { return Read::NotFound; }
    bool picture_bmp(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& bmp,
                     std::string& problem) override {
        static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (file.size() >= 8 && std::equal(kPng, kPng + 8, file.begin())) return png_picture(file, bmp, problem);
        std::string why;
        const auto pic = bmp::decode(file, kMaxPictureSide, bmp::Options{}, &why);
        if (!pic || pic->alpha || !bmp_header_ok(file)) {
            problem = pic ? "the studio page takes BMP pictures that the player reads as they are; "
                            "labkit converts this one"
                          : why;
            return false;
        }
        bmp.assign(file.begin(), file.end());
        return true;
    }

    bool png_picture(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& bmp, std::string& problem) {
        // The size from the header first, as labkit reads it before decoding.
        if (file.size() >= 24) {
            auto be32 = [&](std::size_t at) {
                return (std::uint32_t(file[at]) << 24) | (std::uint32_t(file[at + 1]) << 16) |
                       (std::uint32_t(file[at + 2]) << 8) | std::uint32_t(file[at + 3]);
            };
            const std::uint32_t w = be32(16), h = be32(20);
            if (w > std::uint32_t(kMaxPictureSide) || h > std::uint32_t(kMaxPictureSide)) {
                problem = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                          " px, larger than the player accepts (" + std::to_string(kMaxPictureSide) + " px a side)";
                return false;
            }
        }
        for (const auto& png : pngs)
            if (png.file.size() == file.size() && std::equal(file.begin(), file.end(), png.file.begin())) {
                bmp = png_bmp(png);
                if (!bmp.empty()) return true;
                problem = "the picture could not be encoded as BMP";
                return false;
            }
        problem = "the PNG file cannot be decoded (the browser could not read it)";
        return false;
    }
    bool sound_wav(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& wav, std::string&) override {
        wav.assign(file.begin(), file.end());
        return true;
    }
};

PageAccess access;
Studio* studio = nullptr;
std::string answer;                       // the last text answer, alive for the page to read
std::vector<std::uint32_t> rgba;          // the canvas as ImageData wants it
std::vector<std::uint8_t> bytes;          // the last byte answer

void append_object(std::string& out, const StudioObject& o, Rect b) {
    out += "{\"code\":" + std::to_string(o.code) + ",\"slot\":" + std::to_string(o.slot) + ",\"box\":[" +
           std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + "]}";
}

std::string objects_json(const std::vector<StudioObject>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        append_object(out, list[i], studio->bounds(list[i]));
    }
    return out + "]";
}

std::string strings_json(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + json_quote(list[i]);
    return out + "]";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void st_start() {
    install_web_text();
    if (!studio) studio = new Studio(access);
}

// A PNG picture of the scene about to be opened, with the pixels the
// page decoded (width x height RGBA, premultiplied or not); forgotten with
// st_forget_pngs once the scene is read.
EMSCRIPTEN_KEEPALIVE void st_decoded_png(const std::uint8_t* file, int size, int width, int height,
                                         const std::uint8_t* rgba, int premultiplied) {
    DecodedPng png;
    png.file.assign(file, file + size);
    png.width = width;
    png.height = height;
    png.premultiplied = premultiplied != 0;
    png.rgba.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    access.pngs.push_back(std::move(png));
}
EMSCRIPTEN_KEEPALIVE void st_forget_pngs() { access.pngs.clear(); }

EMSCRIPTEN_KEEPALIVE int st_new(int width, int height) { return studio->new_scene(width, height) ? 1 : 0; }

// The reader's messages as a JSON array; `ok` says whether the scene opened.
EMSCRIPTEN_KEEPALIVE const char* st_open(const char* json, int* ok) {
    std::vector<std::string> messages;
    *ok = studio->open_json(json, messages) ? 1 : 0;
    answer = strings_json(messages);
    return answer.c_str();
}

// An experiment page or packed player, as bytes.
EMSCRIPTEN_KEEPALIVE const char* st_open_experiment(const std::uint8_t* data, int size, int* ok) {
    std::vector<std::string> messages;
    *ok = studio->open_experiment(std::span(data, std::size_t(size)), messages) ? 1 : 0;
    answer = strings_json(messages);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* st_save() {
    answer = studio->save_json();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void st_mark_saved() { studio->mark_saved(); }
EMSCRIPTEN_KEEPALIVE void st_mark_unsaved() { studio->mark_unsaved(); }
EMSCRIPTEN_KEEPALIVE int st_modified() { return studio->modified() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int st_width() { return studio->width(); }
EMSCRIPTEN_KEEPALIVE int st_height() { return studio->height(); }

// The canvas as RGBA words, width x height.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* st_canvas() {
    const Bitmap& c = studio->canvas();
    rgba.resize(std::size_t(c.width()) * std::size_t(c.height()));
    for (int y = 0; y < c.height(); ++y) {
        const std::uint32_t* src = c.row(y);
        std::uint32_t* dst = rgba.data() + std::size_t(y) * std::size_t(c.width());
        for (int x = 0; x < c.width(); ++x) {
            const std::uint32_t p = src[x];
            dst[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    return reinterpret_cast<const std::uint8_t*>(rgba.data());
}
EMSCRIPTEN_KEEPALIVE int st_canvas_width() { return studio->canvas().width(); }
EMSCRIPTEN_KEEPALIVE int st_canvas_height() { return studio->canvas().height(); }

// The palette as [{"key","what","code"}].
EMSCRIPTEN_KEEPALIVE const char* st_palette() {
    answer = "[";
    bool first = true;
    for (const PaletteEntry& p : studio_palette()) {
        answer += std::string(first ? "" : ",") + "{\"key\":" + json_quote(p.key) + ",\"what\":" + json_quote(p.what) +
                  ",\"code\":" + std::to_string(p.code) + "}";
        first = false;
    }
    answer += "]";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* st_objects() {
    answer = objects_json(studio->objects());
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* st_selection() {
    answer = objects_json(studio->selection());
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* st_hit(int x, int y) {
    const StudioObject o = studio->hit(x, y);
    answer = o.code ? objects_json({o}) : "[]";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* st_band(int x1, int y1, int x2, int y2) {
    answer = objects_json(studio->objects_in(Rect{x1, y1, x2, y2}));
    return answer.c_str();
}

// The links of the selection: [[from, to], ...] with their boxes.
EMSCRIPTEN_KEEPALIVE const char* st_links() {
    answer = "[";
    bool first = true;
    for (const auto& [from, to] : studio->links_of_selection()) {
        answer += std::string(first ? "" : ",") + "[";
        append_object(answer, from, studio->bounds(from));
        answer += ",";
        append_object(answer, to, studio->bounds(to));
        answer += "]";
        first = false;
    }
    answer += "]";
    return answer.c_str();
}

// What the held object's release would put it in, on or under: [] or [object].
EMSCRIPTEN_KEEPALIVE const char* st_snap() {
    const StudioObject o = studio->snap_target();
    answer = o.code ? objects_json({o}) : "[]";
    return answer.c_str();
}

// What labkit check finds: [{"code", "slot", "box", "error", "check", "message"}].
EMSCRIPTEN_KEEPALIVE const char* st_findings() {
    answer = "[";
    bool first = true;
    for (const StudioFinding& f : studio->findings()) {
        const Rect b = f.object.code ? studio->bounds(f.object) : Rect{0, 0, 0, 0};
        answer += std::string(first ? "" : ",") + "{\"code\":" + std::to_string(f.object.code) +
                  ",\"slot\":" + std::to_string(f.object.slot) + ",\"box\":[" + std::to_string(b.left) + "," +
                  std::to_string(b.top) + "," + std::to_string(b.right) + "," + std::to_string(b.bottom) +
                  "],\"error\":" + (f.error ? "true" : "false") + ",\"check\":" + json_quote(f.code) +
                  ",\"message\":" + json_quote(f.message) + "}";
        first = false;
    }
    answer += "]";
    return answer.c_str();
}

// What placing a palette entry at (x, y) would put it in: [] or [object].
EMSCRIPTEN_KEEPALIVE const char* st_place_target(const char* key, int x, int y) {
    const StudioObject o = studio->place_target(key, x, y);
    answer = o.code ? objects_json({o}) : "[]";
    return answer.c_str();
}

// Selection by a list of code, slot pairs.
EMSCRIPTEN_KEEPALIVE void st_select(const int* pairs, int count) {
    std::vector<StudioObject> list;
    for (int i = 0; i < count; ++i) list.push_back({pairs[2 * i], pairs[2 * i + 1]});
    studio->select(list);
}

// "" when placed, else why not.
EMSCRIPTEN_KEEPALIVE const char* st_place(const char* key, int x, int y) {
    std::string message;
    answer = studio->place(key, x, y, message) ? "" : message;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* st_place_picture(const char* key, int x, int y, const std::uint8_t* file, int size) {
    std::string message;
    answer = studio->place_picture(key, x, y, std::span(file, std::size_t(size)), message) ? "" : message;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int st_press(int x, int y) { return studio->press(x, y) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void st_drag(int x, int y) { studio->drag_to(x, y); }
EMSCRIPTEN_KEEPALIVE void st_release() { studio->release(); }
EMSCRIPTEN_KEEPALIVE void st_nudge(int dx, int dy) { studio->nudge(dx, dy); }
EMSCRIPTEN_KEEPALIVE void st_delete() { studio->delete_selection(); }
EMSCRIPTEN_KEEPALIVE void st_duplicate() { studio->duplicate_selection(); }
EMSCRIPTEN_KEEPALIVE int st_undo() { return studio->undo() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int st_redo() { return studio->redo() ? 1 : 0; }

// The inspector of an object: [{"name","type","value","default","meaning","recomputed"}].
EMSCRIPTEN_KEEPALIVE const char* st_fields(int code, int slot) {
    answer = "[";
    bool first = true;
    for (const InspectorField& f : studio->fields({code, slot})) {
        answer += std::string(first ? "" : ",") + "{\"name\":" + json_quote(f.name) + ",\"type\":" +
                  json_quote(f.type) + ",\"value\":" + json_quote(f.value) + ",\"default\":" +
                  json_quote(f.defaultValue) + ",\"meaning\":" + json_quote(f.meaning) +
                  ",\"recomputed\":" + (f.recomputed ? "true" : "false") +
                  ",\"unused\":" + (f.unused ? "true" : "false") + "}";
        first = false;
    }
    answer += "]";
    return answer.c_str();
}

// "" when taken, else the reader's message.
EMSCRIPTEN_KEEPALIVE const char* st_set_field(int code, int slot, const char* name, const char* text) {
    std::string message;
    answer = studio->set_field({code, slot}, name, text, message) ? "" : message;
    return answer.c_str();
}

// The experiment page of the scene, filled into the player page the page
// carries; its length through `size`, null with the problem in st_problem.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* st_export(const std::uint8_t* page, int pageSize, int* size) {
    std::string problem;
    auto filled = studio->export_page(std::span(page, std::size_t(pageSize)), problem);
    if (!filled) {
        answer = problem;
        *size = 0;
        return nullptr;
    }
    bytes = std::move(*filled);
    *size = int(bytes.size());
    return bytes.data();
}
EMSCRIPTEN_KEEPALIVE const char* st_problem() { return answer.c_str(); }

EMSCRIPTEN_KEEPALIVE void st_play() { studio->play(); }
EMSCRIPTEN_KEEPALIVE void st_tick() { studio->tick(); }
EMSCRIPTEN_KEEPALIVE void st_stop() { studio->stop(); }
EMSCRIPTEN_KEEPALIVE int st_playing() { return studio->playing() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void st_pupil_mouse(int kind, int x, int y) { studio->pupil_mouse(kind, x, y); }

// The running scene's tables, as `labkit render --state` writes them.
EMSCRIPTEN_KEEPALIVE const char* st_state() {
    answer = scene_state_json(studio->form().scene);
    return answer.c_str();
}

}  // extern "C"

int main() { return 0; }
