#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/packer.h"
#include "authoring/sound_file.h"
#include "scene_json/encodings.h"
#include "scene_json/scene_file.h"

// The files a scene names, for the reader every host runs, from one folder:
// base64 by the project's own decoder, pictures and sounds converted as
// labkit converts them (PNGs through Qt).
class FolderAccess : public SceneFileAccess {
public:
    explicit FolderAccess(std::string dir) : dir_(std::move(dir)) {}
    bool decode_base64(std::string_view text, std::vector<std::uint8_t>& out) override {
        return base64_decode(text, out);
    }
    Read read_relative(std::string_view name, std::vector<std::uint8_t>& out, std::string& where) override {
        where = dir_ + "/" + std::string(name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(where, ec)) return Read::NotFound;
        std::ifstream in(where, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
        return Read::Ok;
    }
    bool picture_bmp(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& bmp,
                     std::string& problem) override {
        PictureFile pic;
        if (!picture_to_bmp(file, pic, problem)) return false;
        bmp = pic.bmp;
        return true;
    }
    bool sound_wav(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& wav, std::string& problem) override {
        return sound_to_wav(file, wav, problem);
    }

private:
    std::string dir_;
};
