#include "authoring/scene_file_internal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QString>

#include <cstring>
#include <vector>

#include "scene_json/json_value.h"
#include "authoring/packer.h"
#include "authoring/sound_file.h"

using namespace scene_file_internal;

namespace {

// Files from disk relative to the scene file, base64 and PNGs through Qt.
class DiskAccess : public SceneFileAccess {
public:
    explicit DiskAccess(std::string baseDir) : baseDir_(std::move(baseDir)) {}

    bool decode_base64(std::string_view text, std::vector<std::uint8_t>& out) override {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return false;
        out.assign((*decoded).begin(), (*decoded).end());
        return true;
    }
    Read read_relative(std::string_view name, std::vector<std::uint8_t>& out, std::string& where) override {
        const QString file =
            QDir(QString::fromStdString(baseDir_)).filePath(QString::fromUtf8(name.data(), qsizetype(name.size())));
        QFileInfo fi(file);
        if (!fi.exists() || !fi.isFile()) return Read::NotFound;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return Read::Unreadable;
        const QByteArray bytes = f.readAll();
        out.assign(bytes.begin(), bytes.end());
        where = file.toStdString();
        return Read::Ok;
    }
    bool picture_bmp(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& bmp,
                     std::string& problem) override {
        PictureFile pic;
        if (!picture_to_bmp(file, pic, problem)) return false;
        bmp = std::move(pic.bmp);
        return true;
    }
    bool sound_wav(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& wav, std::string& problem) override {
        return sound_to_wav(file, wav, problem);
    }

private:
    std::string baseDir_;
};

std::string utf8(const QString& s) { return s.toStdString(); }

// The size of a scene file that is too large; `size` 0 where it is not
// known (a pipe read up to one byte past the limit).
std::string too_large(std::uint64_t size, std::uint64_t limit = kMaxSceneFileBytes) {
    const std::string most = limit % (1u << 20) == 0 ? num(static_cast<long long>(limit >> 20)) + " MB"
                                                     : num(static_cast<long long>(limit)) + " bytes";
    return "the scene file is " + (size ? num(static_cast<long long>(size)) + " bytes, larger" : std::string("larger")) +
           " than the " + most + " a scene file may be";
}

}  // namespace

Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out) {
    Diagnostics d;
    std::memset(out.files.header.data(), 0, out.files.header.size());
    std::memcpy(out.files.header.data(), kHeaderText.data(), kHeaderText.size());
    if (json.size() > kMaxSceneFileBytes) {
        d.errors.push_back("(top): " + too_large(json.size()));
        return d;
    }
    QJsonParseError pe{};
    const QByteArray bytes(json.data(), qsizetype(json.size()));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        int line = 1, column = 1;
        for (int i = 0; i < pe.offset && i < int(bytes.size()); ++i) {
            if (bytes[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        d.errors.push_back("line " + num(line) + ", column " + num(column) + ": " + utf8(pe.errorString()));
        return d;
    }
    if (!doc.isObject()) {
        d.errors.push_back("(top): a scene file is one JSON object { ... }");
        return d;
    }
    // Qt's parser has found the text well formed and named where it is not;
    // the tables are read from the tree that every host reads.
    check_json_text(json, d);
    json::Value top;
    json::ParseError jpe;
    if (!json::parse(json, top, jpe)) {
        d.errors.push_back("(top): " + jpe.message);
        return d;
    }
    DiskAccess access(baseDir);
    read_scene_tables(top, access, out, d);
    return d;
}

Diagnostics load_scene_file(const std::string& path, SceneFile& out, std::uint64_t maxBytes) {
    QFile f(QString::fromStdString(path));
    auto refuse = [&](const std::string& why) {
        Diagnostics d;
        d.errors.push_back(path + ": " + why);
        return d;
    };
    // Refused before it is read: a file's size is known beforehand; a pipe
    // or a device is read no further than one piece past the limit.
    const QFileInfo info(f);
    if (info.isFile() && std::uint64_t(info.size()) > maxBytes)
        return refuse(too_large(std::uint64_t(info.size()), maxBytes));
    if (!f.open(QIODevice::ReadOnly)) return refuse("cannot read the scene file");
    QByteArray bytes;
    char piece[1 << 16];
    for (qint64 n; (n = f.read(piece, sizeof piece)) > 0;) {
        bytes.append(piece, qsizetype(n));
        if (std::uint64_t(bytes.size()) > maxBytes) return refuse(too_large(0, maxBytes));
    }
    if (f.error() != QFileDevice::NoError) return refuse("cannot read the scene file");
    Diagnostics d = parse_scene(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                QFileInfo(f).absolutePath().toStdString(), out);
    if (d.ok()) complete_scene(out, d);
    return d;
}
