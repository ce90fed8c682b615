/*
 * Turns an edited scene into a playable program and back. Pictures become BMPs through
 * picture_to_bmp; scene_payload writes the document and its blocks, and pack_scene appends them to
 * the player's bytes. unpack_player finds them again from the end of the file, and read_experiment
 * fills a SceneFile from the result. Blocks carry no names, so packing and unpacking both rely on
 * select_blocks giving the same list in the same order for the same document.
 */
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
#include "authoring/picture_kit.h"
#include "authoring/scene_file.h"
#include "scene_json/sound_kit.h"
#include "document/document_io.h"
#include "document/kinds.h"
#include "platform/bitmap.h"
#include "platform/bmp_decode.h"

namespace {

// Reads four bytes, lowest first, without a bounds check: the caller must have made sure that at +
// 4 does not pass the end.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// The player's pictures have no alpha: see-through parts become white, the
// see-through colour of nearly every picture. PNGs and BMPs with alpha take
// the same path, so that one drawing saved either way packs the same.
QImage flattened_on_white(const QImage& img) {
    // The image has no alpha, so it must be filled before drawing: half-transparent pixels blend
    // with this white and fully transparent ones leave it as it is.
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
    // Run-length packed files and files with alpha are let in here; whatever the player does not
    // take as it stands is written anew below as a plain BMP.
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
    // A bitmap of another size than asked for means that it could not be made; copying rows into
    // it would write outside its memory.
    if (b.width() != pic->width || b.height() != pic->height) {
        problem = "the picture could not be held in memory";
        return false;
    }
    // The decoded pixels lie row after row without padding, so in a picture 3 pixels wide row 2
    // starts at pixel 6. The target is addressed through row(y) and need not be laid out the same
    // way.
    const std::size_t w = std::size_t(pic->width);
    for (int y = 0; y < pic->height; ++y)
        std::memcpy(b.row(y), pic->pixels.data() + std::size_t(y) * w, w * sizeof(std::uint32_t));
    if (pic->alpha) {
        // Our pixel words are QImage's non-premultiplied ARGB32.
        const QImage argb(reinterpret_cast<const uchar*>(pic->pixels.data()), pic->width, pic->height,
                          qsizetype(w * sizeof(std::uint32_t)), QImage::Format_ARGB32);
        // argb only borrows the decoder's pixels, so pic must live until this call is done. The
        // flattened copy replaces the rows copied above.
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

// The first two bytes choose the decoder, not a file name. The PNG path reads `file` in place
// without copying it, so the span must stay valid during the call. On false, `problem` says why
// and `out` may be partly filled.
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
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // decoded. If the header gives no size, the invalid size passes this test and read() reports
    // the failure.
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

// A negative index means a block that is not part of a list, so the key is the bare name; index 3
// gives name[3]. The same key finds an author's picture when packing and stores it when reading.
std::string block_key(const BlockRef& b) {
    std::string key(b.name);
    if (b.index >= 0) key += "[" + std::to_string(b.index) + "]";
    return key;
}

std::vector<std::uint8_t> scene_document(const SceneFile& sf) { return write_document(sf.scene, sf.files); }

// Gives one block for each entry of select_blocks, in that order, as a reader can match them by
// position only. The scene file's own sound or picture goes before the kit's.
std::vector<std::vector<std::uint8_t>> scene_blocks(const SceneFile& sf) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const BlockRef& b : select_blocks(sf.scene)) {
        if (b.type == BlockRef::Type::Sound) {
            auto it = sf.sounds.find(std::string(b.name));
            blocks.push_back(it != sf.sounds.end() ? it->second : sound_kit::sound(b.name));
            continue;
        }
        auto it = sf.pictures.find(block_key(b));
        if (it != sf.pictures.end())
            blocks.push_back(it->second);
        else
            blocks.push_back(encode_bmp(kit_picture(b.name, b.index, sf.scene)));
    }
    // Must come last: unpack_player looks for a size block only after the blocks the document
    // names, and only at the very end.
    if (sf.size) blocks.push_back(size_block(*sf.size));
    return blocks;
}

ScenePayload scene_payload(const SceneFile& sf) { return {scene_document(sf), scene_blocks(sf)}; }

// Returns an empty text when the payload fits. The payload must have been made from this same sf,
// since its blocks are paired by position with the entries of select_blocks.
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
    // A size block has no entry in refs, so the loop ends before it and it is not taken for a
    // picture.
    for (std::size_t i = 0; i < refs.size() && i < payload.blocks.size(); ++i)
        if (refs[i].type == BlockRef::Type::Picture)
            pictures.push_back({"pictures." + block_key(refs[i]), payload.blocks[i].size()});
    // Stable, so pictures of equal size stay in the order they were gathered and the message is
    // the same each time.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.bytes > b.bytes; });

    auto mb = [](std::uint64_t bytes) {
        // Rounds to the nearest tenth of 2^20 bytes in whole numbers: 1,200,000 bytes give
        // 12,524,288 >> 20 = 11, shown as 1.1 MB.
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
    // With 5 MB too much and pictures of 4, 2 and 1 MB, the first two are named: 4 is not enough,
    // 6 is.
    for (; n < pictures.size() && n < kMostNamed && named < excess; ++n) {
        if (n) text += ", ";
        text += pictures[n].name + " (" + mb(pictures[n].bytes) + ")";
        named += pictures[n].bytes;
    }
    // Reached only when the cap of eight stopped the list early: ten pictures of 1 MB with 9 MB
    // too much name eight "and 2 more".
    if (named < excess && n < pictures.size())
        text += " and " + std::to_string(pictures.size() - n) + " more";
    return text;
}

// A caller that already holds the payload, say to measure it with payload_size_problem, can use
// the other overload and spare encoding everything twice.
std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const SceneFile& sf) {
    return pack_scene(player, scene_payload(sf));
}

std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const ScenePayload& payload) {
    return build_payload(player, payload.document, payload.blocks);
}

// The layout is the player, a four-byte document length, the document, then each block behind its
// own length, and last four bytes giving the player's size. The document and blocks returned are
// views into `bytes`, which must outlive them.
std::optional<Unpacked> unpack_player(std::span<const std::uint8_t> bytes, std::string* problem) {
    auto no = [&](std::string why) -> std::optional<Unpacked> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const std::size_t n = bytes.size();
    // Eight bytes are the least possible: one length and the trailer. This also keeps the
    // subtractions below from wrapping round.
    if (n < 8) return no("too short to hold a payload");
    const std::size_t end = n - 4;  // the trailer
    const std::size_t p = le32(bytes, end);
    if (p > end - 4) return no("its last four bytes do not point at a payload in the file");
    const std::size_t d = le32(bytes, p);
    // Compared by subtraction, so that a huge length cannot overflow a sum. In a file of 1000
    // bytes end is 996; with p at 900 the document may take at most 92 bytes.
    if (d > end - (p + 4))
        return no("the document's length (" + std::to_string(d) + " bytes) runs past the end of the payload");
    Unpacked u;
    u.playerSize = p;
    u.document = bytes.subspan(p + 4, d);
    // The blocks carry no tags: which ones follow is decided by the document.
    Scene s;
    DocumentFiles files;
    read_document(u.document, s, files);
    u.refs = select_blocks(s);
    std::size_t at = p + 4 + d;
    for (std::size_t i = 0; i < u.refs.size(); ++i) {
        const std::string which = "block " + std::to_string(i + 1) + " of " + std::to_string(u.refs.size()) + " (" +
                                  block_key(u.refs[i]) + ")";
        // `at` never passes `end`, so the difference cannot wrap; each length is checked before
        // the position moves on.
        if (4 > end - at) return no("the payload ends before " + which);
        const std::size_t len = le32(bytes, at);
        at += 4;
        if (len > end - at) return no(which + " runs past the end of the payload");
        u.blocks.push_back(bytes.subspan(at, len));
        at += len;
    }
    // A size block may follow, and then nothing else.
    if (at != end && 4 <= end - at) {
        const std::size_t len = le32(bytes, at);
        // The block must end exactly at the trailer and be recognised as a size block. Otherwise
        // `at` stays put and the bytes are reported as left over.
        if (len <= end - at - 4 && at + 4 + len == end && is_size_block(bytes.subspan(at + 4, len))) {
            u.hasSizeBlock = true;
            // The size can be empty although the block is there; hasSizeBlock keeps that case
            // apart, and read_experiment turns it into a message.
            u.size = read_size_block(bytes.subspan(at + 4, len));
            at = end;
        }
    }
    if (at != end)
        return no(std::to_string(end - at) + (end - at == 1 ? " byte follows" : " bytes follow") + " the " +
                  std::to_string(u.refs.size()) + " blocks that the document names");
    return u;
}

ReadExperiment read_experiment(std::span<const std::uint8_t> bytes, SceneFile& sf) {
    ReadExperiment r;
    std::span<const std::uint8_t> document = bytes;
    // A failure here is no error: the bytes are then read as a bare document, which has no blocks,
    // and the function returns before the loop over them.
    const auto u = unpack_player(bytes);
    if (u) {
        r.packed = true;
        document = u->document;
    }
    const ReadResult rr = read_document(document, sf.scene, sf.files);
    r.complete = rr.complete;
    r.messages = rr.messages;
    if (!u && rr.consumed < bytes.size())
        r.messages.push_back(std::to_string(bytes.size() - rr.consumed) + " bytes after the document were not read");
    if (!u) return r;
    sf.size = u->size;
    if (u->hasSizeBlock && !u->size)
        r.messages.push_back("the size block's size lies outside 1.." + std::to_string(kMaxSceneSide) +
                             " and was left out");
    for (std::size_t i = 0; i < u->refs.size(); ++i) {
        const BlockRef& b = u->refs[i];
        const auto block = u->blocks[i];
        if (b.type == BlockRef::Type::Sound) {
            // Only a sound that differs from the kit's is kept as the scene's own; scene_blocks
            // fills in the others from the kit when packing again.
            const auto kit = sound_kit::sound(b.name);
            if (!std::equal(block.begin(), block.end(), kit.begin(), kit.end()))
                sf.sounds[std::string(b.name)] = std::vector<std::uint8_t>(block.begin(), block.end());
            // A sound that will not play is reported but stays in the scene file, so its bytes are
            // not lost.
            if (const std::string why = wav_problem(block); !why.empty())
                r.messages.push_back("sound " + std::string(b.name) + " will not play: " + why);
            continue;
        }
        // The kit's picture may depend on the scene, so this comparison has to come after
        // read_document has filled sf.scene.
        const auto kit = encode_bmp(kit_picture(b.name, b.index, sf.scene));
        if (!std::equal(block.begin(), block.end(), kit.begin(), kit.end()))
            sf.pictures[block_key(b)] = std::vector<std::uint8_t>(block.begin(), block.end());
    }
    return r;
}
