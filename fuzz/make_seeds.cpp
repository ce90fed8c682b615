// make_fuzz_seeds EXPERIMENTS_DIR OUT_DIR
//
// Writes seed corpora for the fuzz targets from the sample experiments, so
// that the corpora follow the samples instead of being committed: per target
// a folder under OUT_DIR (document, payload, bmp, wav, scene_file), plus the
// dictionary of the scene-file keys and field names (scene_file.dict).
#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "document/payload.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "scene_json/sound_kit.h"
#include "document/document_io.h"
#include "fuzz/harness.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const void* data, std::size_t n) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(n));
}
void write(const fs::path& p, const std::vector<std::uint8_t>& b) { write(p, b.data(), b.size()); }
void write(const fs::path& p, const std::string& s) { write(p, s.data(), s.size()); }

std::vector<std::uint8_t> qt_bmp(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// BMP files of the pixel formats Qt's writer produces: palette, mono, 24
// and 32 bits, so that the picture target starts from every row layout.
void format_seeds(const fs::path& dir) {
    QImage rgb(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) rgb.setPixel(x, y, qRgb(x * 30, y * 50, 200));
    write(dir / "qt-rgb32.bmp", qt_bmp(rgb));
    write(dir / "qt-indexed8.bmp", qt_bmp(rgb.convertToFormat(QImage::Format_Indexed8)));
    write(dir / "qt-mono.bmp", qt_bmp(rgb.convertToFormat(QImage::Format_Mono)));
    write(dir / "qt-argb32.bmp", qt_bmp(rgb.convertToFormat(QImage::Format_ARGB32)));
}

void dictionary(const fs::path& file) {
    std::set<std::string> words;
    for (const auto& t : scene_tables()) {
        words.insert(std::string(t.key));
        for (const auto& f : t.layout->fields) {
            words.insert(std::string(f.name));
            if (f.nested)
                for (const auto& g : f.nested->fields) words.insert(std::string(g.name));
        }
    }
    for (const char* k : {"comment", "header", "gridOn", "dynamicMode", "constants", "annotations",
                          "pictures", "ambientTemperature", "airDensity", "atmosphericPressure",
                          "gravity", "lines", "fontName", "file", "data:image/bmp;base64,"})
        words.insert(k);
    std::string out;
    for (const auto& w : words) out += "\"\\\"" + w + "\\\"\"\n";
    // Tokens as libFuzzer dictionary entries (already quoted and escaped).
    for (const char* entry : {R"("{")", R"("}")", R"("[")", R"("]")", R"(":")", R"(",")", R"("null")",
                              R"("true")", R"("false")", R"("-1")", R"("1e39")", R"("2147483648")",
                              R"("\"#FFFFFF\"")", R"("\\u0000")"})
        out += std::string(entry) + "\n";
    write(file, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds EXPERIMENTS_DIR OUT_DIR\n");
        return 2;
    }
    harness::init_process();
    const fs::path out(argv[2]);
    for (const char* t : {"document", "payload", "bmp", "wav", "scene_file"}) fs::create_directories(out / t);

    std::set<std::vector<std::uint8_t>> pictures;
    int experiments = 0;
    for (const auto& [name, json] : harness::experiment_files(argv[1])) {
        const std::string stem = fs::path(name).stem().string();
        write(out / "scene_file" / name, json);
        SceneFile sf;
        const Diagnostics d = load_scene_file((fs::path(argv[1]) / name).string(), sf);
        if (!d.ok()) {
            std::fprintf(stderr, "%s: %s (skipped)\n", name.c_str(), d.errors.front().c_str());
            continue;
        }
        ++experiments;
        const auto doc = scene_document(sf);
        write(out / "document" / (stem + ".doc"), doc);

        // The scene's own blocks; a picture the kit cannot draw yet is
        // replaced by the harness's stand-in.
        auto blocks = scene_blocks(sf);
        const auto standIn = harness::kit_blocks_for(doc);
        for (std::size_t i = 0; i < blocks.size() && i < standIn.size(); ++i)
            if (blocks[i].empty()) blocks[i] = standIn[i];
        write(out / "payload" / (stem + ".bin"), build_payload(harness::stub_image(), doc, blocks));
        const auto refs = select_blocks(sf.scene);
        for (std::size_t i = 0; i < refs.size() && i < blocks.size(); ++i)
            if (refs[i].type == BlockRef::Type::Picture) pictures.insert(blocks[i]);
        for (const auto& f : sf.files.stillFiles)
            if (!f.empty()) pictures.insert(f);
        for (const auto& f : sf.files.movingFiles)
            if (!f.empty()) pictures.insert(f);
    }
    int k = 0;
    for (const auto& p : pictures) write(out / "bmp" / ("picture-" + std::to_string(k++) + ".bmp"), p);
    format_seeds(out / "bmp");
    for (auto n : sound_kit::kNames) write(out / "wav" / std::string(n), sound_kit::sound(n));
    {
        // A document of the empty scene.
        Scene s;
        DocumentFiles files;
        write(out / "document" / "empty-scene.doc", write_document(s, files));
    }
    dictionary(out / "scene_file.dict");
    std::fprintf(stderr, "seeds from %d experiments, %zu pictures\n", experiments, pictures.size());
    return 0;
}
