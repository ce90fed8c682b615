#include <memory>
#include <string>
#include <vector>

#include "platform/extract_dir.h"
#include "platform/read_file.h"
#include "document/payload.h"
#include "document/picture_check.h"
#include "app/tform1.h"
#include "document/document_io.h"

namespace {

constexpr const char* kCannotOpenProgram = "不能打开这个程序文件 ,请检查您的文件系统。";
constexpr const char* kPromptCaption = "提示";
constexpr const char* kOpenError = "打开时出错";
constexpr const char* kCannotOpenDocument = "不能打开这个文件，请检查这个文件是否存在。";
constexpr const char* kDocumentFile = "jhkemap.tmp";

// The open error with the limit named: a payload this large was made by an
// older kit or forged, and "打开时出错" alone would not say why.
std::string payload_too_large_message() {
    return "打开时出错：实验数据超过 " + std::to_string(kMaxPayloadBytes >> 20) + " MB 的上限。";
}

// Problems of one start-up that are shown once, however often they occur.
struct StartupNotes {
    bool openErrorShown = false;
    bool badPicture = false;
    bool extractProblemShown = false;
};

void open_error(TForm1& f, StartupNotes& n) {
    if (n.openErrorShown) return;
    n.openErrorShown = true;
    f.platform.message(kOpenError);
}

bool read_all_at(const ReadOnlyFile& file, std::uint64_t at, std::vector<std::uint8_t>& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t n = file.read_at(at + done, std::span(out).subspan(done));
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

enum class Region { Read, Missing, TooLarge };

// The bytes from the payload start up to the trailer: Missing when the file
// has no trailer pointing inside it or cannot be read.
Region read_payload_region(const ReadOnlyFile& file, std::vector<std::uint8_t>& region) {
    const auto fileSize = file.size();
    if (!fileSize || *fileSize < 4) return Region::Missing;
    const std::uint64_t size = *fileSize;
    std::vector<std::uint8_t> trailer(4);
    if (!read_all_at(file, size - 4, trailer)) return Region::Missing;
    ByteReader t(trailer);
    std::uint32_t p = 0;
    t.read_u32(p);
    const auto start = payload_start(size, p);
    if (!start) return Region::Missing;
    const std::uint64_t length = size - 4 - *start;
    if (length > kMaxPayloadBytes) return Region::TooLarge;
    region.resize(std::size_t(length));
    return read_all_at(file, *start, region) ? Region::Read : Region::Missing;
}

// Release of everything start-up makes, so that a start-up always begins
// from absent pictures (the scene reset's releases).
void release_pictures(Assets& a) {
    for (auto& b : a.ShaoBeiBubbles) b.reset();
    for (auto& p : a.ShaoBeiParticles) p.reset();
    a.ZhiChiPicture.reset();
    for (auto* arr : {&a.TianPingPictures, &a.FaMaHePictures, &a.FaMaPictures})
        for (auto& p : *arr) p.reset();
    for (auto& p : a.TanHuangChengPictures) p.reset();
    for (auto& p : a.LiangTongPictures) p.reset();
    a.WenDuJiPicture.reset();
    for (auto& p : a.QiYaJiPictures) p.reset();
    a.LianTongQiPicture.reset();
    a.TingBiaoPicture.reset();
    for (auto& p : a.GangGanPictures) p.reset();
    for (auto& p : a.HuaLunZuPictures) p.reset();
    a.GouMaPicture.reset();
    for (auto& p : a.ShaoBeiPictures) p.reset();
    a.JiaoBeiPicture.reset();
    for (auto& p : a.JiuJingDengPictures) p.reset();
    for (auto& p : a.TieJiaTaiPictures) p.reset();
    for (auto& p : a.MuKuaiPictures) p.reset();
    a.ShiKuaiPicture.reset();
    a.ReQiQiuPicture.reset();
    for (auto& p : a.QianShuiTingPictures) p.reset();
    a.WenDuCardPicture.reset();
    a.WenDuCardCopy.reset();
    for (auto* arr : {&a.LiangTongBitmaps, &a.ShaoBeiBitmaps, &a.JiaoBeiBitmaps})
        for (auto& p : *arr) p.reset();
}

// Picture settings by table: the container pictures are 24-bit, the
// barometer keys out red and the stopwatch blue, everything else white.
void apply_picture_settings(Bitmap& b, std::string_view table) {
    b.transparent = true;
    b.transparentColor = color::White;
    if (table == "LiangTongPictures" || table == "ShaoBeiPictures" || table == "JiaoBeiPicture")
        b.pixelFormatBits = 24;
    else if (table == "QiYaJiPictures")
        b.transparentColor = color::Red;
    else if (table == "TingBiaoPicture")
        b.transparentColor = color::Blue;
}

void write_extracted(TForm1& f, ExtractDir& dir, StartupNotes& n, std::string_view name,
                     std::span<const std::uint8_t> bytes) {
    if (dir.ok() && dir.write_file(name, bytes)) return;
    if (n.extractProblemShown) return;
    n.extractProblemShown = true;
    f.platform.message(dir.status() == ExtractDir::Status::Refused ? extract_msg::Refused
                                                                    : extract_msg::WriteFailed);
}

void extract_block(TForm1& f, std::vector<ExtractFile>& files, StartupNotes& n, const BlockRef& b,
                   std::span<const std::uint8_t> bytes) {
    if (b.type == BlockRef::Type::Sound) {
        // A sound that is not plain PCM is not handed to the sound player;
        // its folder holds no file of that name, so nothing plays instead.
        if (wav_ok(bytes)) files.push_back({b.name, bytes});
        return;
    }
    Assets::Pic* target = picture_target(f.assets, b.name, b.index);
    if (!target) return;
    auto pic = decode_bmp(bytes);
    if (!pic) {
        target->reset();
        n.badPicture = true;
        return;
    }
    apply_picture_settings(*pic, b.name);
    if (b.copyIndex >= 0)
        if (Assets::Pic* copy = picture_target(f.assets, b.name, b.copyIndex)) *copy = *pic;
    *target = std::move(*pic);
}

// Tables, annotations, picture lists, switches and constants from the bytes
// of a document; the picture lists' BMP files are decoded from memory.
void load_document(TForm1& f, std::span<const std::uint8_t> bytes, StartupNotes& n) {
    DocumentFiles files;
    const ReadResult r = read_document(bytes, f.scene, files);
    for (const auto& m : r.messages) f.platform.message(m);
    auto decode_list = [&](auto& bitmaps, auto& list, int count) {
        for (int k = 0; k < count && k < int(bitmaps.size()); ++k) {
            if (list[std::size_t(k)].empty()) continue;  // no file stored
            if (auto b = decode_bmp(list[std::size_t(k)]))
                bitmaps[std::size_t(k)] = std::move(*b);
            else
                n.badPicture = true;
        }
    };
    decode_list(f.assets.movingObjBitmaps, files.movingFiles, files.movingCount);
    decode_list(f.assets.picObjBitmaps, files.stillFiles, files.stillCount);
}

Bitmap& fresh(Assets::Pic& slot, const Assets::Pic& from) {
    Bitmap& b = slot.emplace();
    if (from) b.assign(*from);
    return b;
}

// Work bitmaps, bubble sets and particle systems of slots 0..9, stopping at
// the first unused slot; a slot that has its work bitmap already is kept.
void make_slot_objects(TForm1& f) {
    Scene& s = f.scene;
    Assets& a = f.assets;
    if (kind_present(s, kind::Cylinder)) {
        for (int i = 0; i < kScanSlots && used(s.LiangTong[i]); ++i) {
            if (a.LiangTongBitmaps[i]) continue;
            const int st = s.LiangTong[i].state;
            Bitmap& b = fresh(a.LiangTongBitmaps[i], st == 1   ? a.LiangTongPictures[0]
                                                     : st == 2 ? a.LiangTongPictures[1]
                                                               : Assets::Pic{});
            Canvas& c = b.canvas();
            c.penColor = color::White;
            c.brushColor = color::White;
            c.brushStyle = BrushStyle::Solid;
            c.rectangle(0, 0, b.width(), b.height());
        }
    }
    if (kind_present(s, kind::Beaker)) {
        for (int i = 0; i < kScanSlots && used(s.ShaoBei[i]); ++i) {
            if (a.ShaoBeiBitmaps[i]) continue;
            const int st = s.ShaoBei[i].state;
            Bitmap& b = fresh(a.ShaoBeiBitmaps[i], st == 1   ? a.ShaoBeiPictures[0]
                                                   : st == 2 ? a.ShaoBeiPictures[1]
                                                             : Assets::Pic{});
            a.ShaoBeiBubbles[i] = std::make_unique<TBuble>(
                &b, Rect{8, 0, b.width() - 3, b.height() - 1}, color::White, 0.6f);
            a.ShaoBeiParticles[i] =
                std::make_unique<TParticle>(Rect{0, 0, 96, 50}, f.backgroundColor, 0x00CDC8C8);
        }
    }
    if (kind_present(s, kind::Cup)) {
        for (int i = 0; i < kScanSlots && used(s.JiaoBei[i]); ++i) {
            if (!a.JiaoBeiBitmaps[i]) a.JiaoBeiBitmaps[i].emplace();
            if (a.JiaoBeiPicture) a.JiaoBeiBitmaps[i]->assign(*a.JiaoBeiPicture);
        }
    }
    if (kind_present(s, kind::Chart)) fresh(a.WenDuCardCopy, a.WenDuCardPicture);
}

}  // namespace

void TForm1::load_all_bitmap() {
    for (auto& b : assets.picObjBitmaps) b = Bitmap();
    for (auto& b : assets.movingObjBitmaps) b = Bitmap();
    for (auto& p : assets.ShaoBeiBubbles) p.reset();
    for (auto& p : assets.ShaoBeiParticles) p.reset();
    for (auto& p : assets.LiangTongBitmaps) p.reset();
    for (auto& p : assets.ShaoBeiBitmaps) p.reset();
    for (auto& p : assets.JiaoBeiBitmaps) p.reset();
    for (auto& p : assets.MuKuaiPictures) p.reset();
    for (auto& p : assets.FaMaPictures) p.reset();
}

void TForm1::open_file_by() {
    const ReadOnlyFile file = ReadOnlyFile::open(documentFileName);
    if (!file.ok()) {
        platform.message(kCannotOpenDocument);
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::int64_t n;
    while ((n = file.read_at(bytes.size(), chunk)) > 0 && bytes.size() < kMaxPayloadBytes)
        bytes.insert(bytes.end(), chunk, chunk + n);
    StartupNotes notes;
    load_document(*this, bytes, notes);
    if (notes.badPicture) platform.message(kBadPictureMessage);
}

void TForm1::FormShow() {
    canvas.set_size(imageWidth, imageHeight);
    release_pictures(assets);
    resetScene(scene);
    backgroundColor = color::White;
    load_all_bitmap();

    ReadOnlyFile program = ReadOnlyFile::open(exePath);
    if (!program.ok()) {
        platform.message_ok_cancel(kCannotOpenProgram, kPromptCaption);
        host.close_window();
        return;
    }
    StartupNotes notes;
    std::vector<std::uint8_t> region;
    const Region read = read_payload_region(program, region);
    program = ReadOnlyFile();
    const bool haveRegion = read == Region::Read;
    if (read == Region::TooLarge) {
        notes.openErrorShown = true;
        platform.message(payload_too_large_message());
    } else if (!haveRegion) {
        open_error(*this, notes);
    }

    ExtractDir dir = open_extract_dir();
    ExtractDir folder;

    const auto payload = haveRegion ? split_payload_region(region) : std::nullopt;
    if (haveRegion && !payload) open_error(*this, notes);
    if (payload) {
        std::vector<ExtractFile> files{{kDocumentFile, payload->document}};
        load_document(*this, payload->document, notes);

        ByteReader blocks(payload->blocks);
        for (const BlockRef& b : select_blocks(scene)) {
            std::span<const std::uint8_t> bytes;
            if (!next_block(blocks, bytes)) {
                open_error(*this, notes);
                break;
            }
            extract_block(*this, files, notes, b, bytes);
        }
        // The folder named by exactly these files: a player whose files
        // differ writes elsewhere, one whose files are the same writes the
        // same bytes.
        folder = ExtractDir::open_folder(dir, folder_name(files));
        for (const ExtractFile& file : files) write_extracted(*this, folder, notes, file.name, file.bytes);
    }
    // The folder of an earlier start-up is left only now, so that the same
    // files are not removed and written again.
    extractFolder = std::move(folder);
    dir.remove_unused_folders(&extractFolder);
    tempDir = extractFolder.ok() ? extractFolder.path() : std::string();
    documentTempPath = extractFolder.ok() ? tempDir + "/" + kDocumentFile : std::string();
    if (payload) documentFileName = documentTempPath;
    make_slot_objects(*this);
    if (notes.badPicture) platform.message(kBadPictureMessage);

    if (scene.dynamicMode == 0)
        N4Checked = false;
    else if (scene.dynamicMode == 1)
        N4Checked = true;
    redraw();
    scene.runAllowed = 1;
    timerEnabled = true;
    scene.sceneShown = 1;
}
