#pragma once
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "authoring/scene_file.h"

#ifdef LABKIT_PATH
// The labkit program run with `args` (its standard output into `stdoutFile`
// when one is given): exit status (-1 when it did not exit normally) and
// what it printed.
struct LabkitOutcome {
    int status = -1;
    std::string out, err;
};
inline LabkitOutcome run_labkit(const QStringList& args, const QString& stdoutFile = {}) {
    QProcess p;
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    p.start(LABKIT_PATH, args);
    p.waitForFinished(60000);
    LabkitOutcome r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}
#endif

// Little-endian reads for checking bytes independently of the writer.
inline std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
inline float f32_at(std::span<const std::uint8_t> b, std::size_t at) {
    const std::uint32_t u = u32_at(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Parses scene JSON that must be free of errors.
inline Diagnostics parse_ok(const std::string& json, SceneFile& sf, const std::string& dir = ".") {
    Diagnostics d = parse_scene(json, dir, sf);
    if (d.ok()) check_scene(sf, d);
    return d;
}

// A small picture saved in the given format; returns the file's path.
inline std::string write_picture(const QTemporaryDir& dir, const std::string& name, int w, int h,
                                 const char* format, QColor fill = QColor(10, 200, 30)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    const std::string path = dir.path().toStdString() + "/" + name;
    img.save(QString::fromStdString(path), format);
    return path;
}
