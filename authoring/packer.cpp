#include "authoring/packer.h"

#include "app/qt/qt_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <string>

#include "document/picture_check.h"
#include "authoring/scene_file.h"
#include "scene_json/picture_kit.h"
#include "scene_json/sound_kit.h"
#include "document/document_io.h"
#include "document/kinds.h"
#include "platform/bitmap.h"
#include "platform/bmp_decode.h"

namespace {

// The player's pictures have no alpha: see-through parts become white, the
// see-through colour of nearly every picture. PNGs and BMPs with alpha take
// the same path, so that one drawing saved either way packs the same.
QImage flattened_on_white(const QImage& img) {
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    return flat;
}

std::string too_large(int width, int height) {
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " px, larger than the player accepts (" + std::to_string(kMaxPictureSide) + " px a side)";
}

// BMPs are read with the player's own decoder, never with a toolkit that
// fills in what a damaged file lacks: a file is taken whole or not at all.
bool bmp_to_bmp(std::span<const std::uint8_t> file, PictureFile& out, std::string& problem) {
    const bmp::Options kit{.runLength = true, .alpha = true};
    std::string why;
    const auto pic = bmp::decode(file, kMaxPictureSide, kit, &why);
    if (!pic) {
        problem = why;
        return false;
    }
    out.width = pic->width;
    out.height = pic->height;
    // Kept byte for byte when the player takes it as it is, so that a dumped
    // and re-packed experiment does not change.
    if (!pic->alpha && bmp_header_ok(file)) {
        out.bmp.assign(file.begin(), file.end());
        return true;
    }
    Bitmap b(pic->width, pic->height);
    if (b.width() != pic->width || b.height() != pic->height) {
        problem = "the picture could not be held in memory";
        return false;
    }
    const std::size_t w = std::size_t(pic->width);
    for (int y = 0; y < pic->height; ++y)
        std::memcpy(b.row(y), pic->pixels.data() + std::size_t(y) * w, w * sizeof(std::uint32_t));
    if (pic->alpha) {
        // Our pixel words are QImage's non-premultiplied ARGB32.
        const QImage argb(reinterpret_cast<const uchar*>(pic->pixels.data()), pic->width, pic->height,
                          qsizetype(w * sizeof(std::uint32_t)), QImage::Format_ARGB32);
        b = bitmap_from(flattened_on_white(argb));
    }
    out.bmp = encode_bmp(b);
    if (out.bmp.empty()) {
        problem = "the picture could not be encoded as BMP";
        return false;
    }
    return true;
}

}  // namespace

bool picture_to_bmp(std::span<const std::uint8_t> file, PictureFile& out, std::string& problem) {
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return bmp_to_bmp(file, out, problem);
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format().toLower() != "png") {
        problem = "not a BMP or PNG picture";
        return false;
    }
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        problem = too_large(size.width(), size.height());
        return false;
    }
    // Qt's PNG reader gives no image at all for a cut or damaged file (the
    // checksums and the compressed stream are checked), never part of one.
    QImage img = reader.read();
    if (img.isNull()) {
        problem = "the PNG file cannot be decoded (" + reader.errorString().toStdString() + ")";
        return false;
    }
    out.width = img.width();
    out.height = img.height();
    if (img.hasAlphaChannel()) img = flattened_on_white(img);
    out.bmp = encode_bmp(bitmap_from(img));
    if (out.bmp.empty()) {
        problem = "the picture could not be encoded as BMP";
        return false;
    }
    return true;
}

std::string payload_size_problem(const SceneFile& sf, const ScenePayload& payload, std::uint64_t limit) {
    const std::uint64_t total = payload_length(payload.document, payload.blocks);
    if (total <= limit) return {};
    // Every picture with the name an author finds in the scene file: the
    // picture lists live inside the document, the kit's pictures in blocks.
    struct Picture {
        std::string name;
        std::uint64_t bytes;
    };
    std::vector<Picture> pictures;
    for (int i = 0; i < kStillSlots; ++i)
        if (const auto& f = sf.files.stillFiles[std::size_t(i)]; !f.empty())
            pictures.push_back({"stillPictures[" + std::to_string(i) + "].file", f.size()});
    for (int i = 0; i < kMovingSlots; ++i)
        if (const auto& f = sf.files.movingFiles[std::size_t(i)]; !f.empty())
            pictures.push_back({"movingPictures[" + std::to_string(i) + "].file", f.size()});
    const auto refs = select_blocks(sf.scene);
    for (std::size_t i = 0; i < refs.size() && i < payload.blocks.size(); ++i)
        if (refs[i].type == BlockRef::Type::Picture)
            pictures.push_back({"pictures." + block_key(refs[i]), payload.blocks[i].size()});
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.bytes > b.bytes; });

    auto mb = [](std::uint64_t bytes) {
        const std::uint64_t tenths = (bytes * 10 + (1u << 19)) >> 20;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    };
    std::string text = "the experiment takes " + mb(total) + ", more than the " + std::to_string(limit >> 20) +
                       " MB the player opens";
    if (pictures.empty()) return text;
    // The largest first, until leaving them out would make it fit.
    text += "; the largest pictures: ";
    const std::uint64_t excess = total - limit;
    std::uint64_t named = 0;
    std::size_t n = 0;
    constexpr std::size_t kMostNamed = 8;
    for (; n < pictures.size() && n < kMostNamed && named < excess; ++n) {
        if (n) text += ", ";
        text += pictures[n].name + " (" + mb(pictures[n].bytes) + ")";
        named += pictures[n].bytes;
    }
    if (named < excess && n < pictures.size())
        text += " and " + std::to_string(pictures.size() - n) + " more";
    return text;
}

std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const SceneFile& sf) {
    return pack_scene(player, scene_payload(sf));
}

std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const ScenePayload& payload) {
    return build_payload(player, payload.document, payload.blocks);
}

