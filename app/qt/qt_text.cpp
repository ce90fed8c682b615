#include "app/qt/qt_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "app/qt/qt_image.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/text.h"

// Text goes through Qt (font matching through fontconfig, shaping, CJK); the
// rest of the canvas stays with our own GDI-rule rasteriser.

namespace {

constexpr const char* kCjkFace = "WenQuanYi Micro Hei";
// Covers the symbols the Chinese face maps to empty glyphs (U+2103 "℃").
constexpr const char* kSymbolFace = "DejaVu Sans";

QString first_installed(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (QFontDatabase::hasFamily(QString::fromUtf8(n))) return QString::fromUtf8(n);
    return QString();
}

// The faces the drawings ask for, mapped to installed faces of the same
// kind. Each list ends with the symbol face and the Chinese face, so that
// captions never fall back to boxes or blanks when the Latin face lacks a
// character.
QStringList families_for(const std::string& face) {
    const QString name = QString::fromUtf8(face.data(), qsizetype(face.size()));
    const QString key = name.trimmed().toLower();
    static const QStringList cjkNames = {
        QString::fromUtf8("宋体"), QString::fromUtf8("新宋体"), QString::fromUtf8("黑体"),
        QString::fromUtf8("楷体"), QString::fromUtf8("楷体_gb2312"), QString::fromUtf8("仿宋"),
        QString::fromUtf8("仿宋_gb2312"), QString::fromUtf8("微软雅黑"), "simsun", "nsimsun",
        "simhei", "kaiti", "fangsong", "microsoft yahei"};
    static const QStringList sansNames = {"ms sans serif", "microsoft sans serif", "arial",
                                          "tahoma", "verdana", "helvetica", "system",
                                          "ms shell dlg", "ms shell dlg 2"};
    static const QStringList serifNames = {"times new roman", "ms serif", "times"};
    static const QStringList monoNames = {"courier new", "courier", "fixedsys", "terminal"};
    QStringList out;
    if (cjkNames.contains(key) || sansNames.contains(key)) {
        // Chinese faces too: their Latin half-width glyphs are narrow, like
        // an Arial-metric face, and the Chinese ones come from kCjkFace.
        out << first_installed({"Nimbus Sans", "Liberation Sans", "DejaVu Sans"});
    } else if (serifNames.contains(key)) {
        out << first_installed({"Nimbus Roman", "Liberation Serif", "DejaVu Serif"});
    } else if (monoNames.contains(key)) {
        out << first_installed({"Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono"});
    } else if (!name.isEmpty()) {
        out << name;  // asked for by name
    }
    out << QString::fromUtf8(kSymbolFace) << QString::fromUtf8(kCjkFace);
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

// The last few fonts resolved: drawings switch between a handful of fonts on
// every frame, and matching plus the cell-height fit are not free.
struct FontEntry {
    std::string name;
    int height = 0;
    int style = 0;
    std::optional<QFont> font;
    std::optional<QFontMetrics> metrics;
};

const FontEntry& resolve(const FontState& fs) {
    // Never destroyed: fonts must not outlive the application object's teardown.
    static auto& cache = *new std::array<FontEntry, 8>;
    static std::size_t next = 0;
    for (const FontEntry& e : cache)
        if (e.font && e.height == fs.height && e.style == fs.style && e.name == fs.name) return e;

    QFont f;
    f.setFamilies(families_for(fs.name));
    f.setBold(fs.style & 1);
    f.setItalic(fs.style & 2);
    f.setUnderline(fs.style & 4);
    f.setStrikeOut(fs.style & 8);
    // Hinted outlines at full pixels; see text_out for the anti-aliasing choice.
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    int h = fs.height;
    if (h == 0) h = -11;  // GDI's "default height" for a zero request, at 96 dpi
    if (h < 0) {
        f.setPixelSize(-h);  // character (em) height
    } else {
        // Cell height: choose the em size whose ascent + descent fits the cell.
        f.setPixelSize(h);
        const int cell = QFontMetrics(f).height();
        if (cell > 0 && cell != h) f.setPixelSize(std::max(1, (h * h + cell / 2) / cell));
    }

    FontEntry& e = cache[next];
    next = (next + 1) % cache.size();
    e.name = fs.name;
    e.height = fs.height;
    e.style = fs.style;
    e.font = f;
    e.metrics.emplace(f);
    return e;
}

QString to_qstring(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QColor to_qcolor(Color c) { return QColor(color::red(c), color::green(c), color::blue(c)); }

class QtTextEngine final : public TextEngine {
public:
    TextExtent measure(const FontState& font, std::string_view utf8) override {
        const FontEntry& fe = resolve(font);
        TextExtent e;
        if (!utf8.empty()) e.width = fe.metrics->horizontalAdvance(to_qstring(utf8));
        e.height = fe.metrics->height();
        e.ascent = fe.metrics->ascent();
        return e;
    }

    void draw(Bitmap& target, const FontState& font, int x, int y, std::string_view utf8) override {
        if (target.empty() || utf8.empty()) return;
        const FontEntry& fe = resolve(font);
        // The image over the target's pixels is kept while they stay where
        // they are: its paint engine is made once, not for every text.
        const void* bits = target.row(0);
        if (bits != imageBits_ || target.width() != image_.width() || target.height() != image_.height()) {
            image_ = qt_paint_target(target);
            imageBits_ = bits;
        }
        QImage& image = image_;
        QPainter painter(&image);
        // Anti-aliased glyphs: on the white scenes and light apparatus pictures
        // they read better than the ragged outlines that unsmoothed TrueType gives
        // at 11..16 px, and the Chinese face carries no bitmap strikes to fall
        // back on.
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(*fe.font);
        painter.setPen(to_qcolor(font.color));
        painter.drawText(x, y + fe.metrics->ascent(), to_qstring(utf8));
    }

    Rect ink_box(const FontState& font, std::string_view utf8, int x, int y) override {
        const FontEntry& fe = resolve(font);
        const int ascent = fe.metrics->ascent();
        const int cellW = utf8.empty() ? 0 : fe.metrics->horizontalAdvance(to_qstring(utf8));
        Rect box{x, y, x + cellW, y + fe.metrics->height()};
        if (!utf8.empty()) {
            // The glyphs' own box, from the baseline; anti-aliasing may shade
            // a pixel beyond it, and underline and strike-out lie in the cell.
            const QRect r = fe.metrics->boundingRect(to_qstring(utf8));
            box.left = std::min(box.left, x + r.left());
            box.top = std::min(box.top, y + ascent + r.top());
            box.right = std::max(box.right, x + r.left() + r.width());
            box.bottom = std::max(box.bottom, y + ascent + r.top() + r.height());
        }
        constexpr int kSpread = 2;
        return Rect{box.left - kSpread, box.top - kSpread, box.right + kSpread, box.bottom + kSpread};
    }

private:
    // Never destroyed, like the fonts: its paint engine must not outlive the
    // application object's teardown.
    QImage& image_ = *new QImage;
    const void* imageBits_ = nullptr;
};

}  // namespace

void install_qt_text() {
    static QtTextEngine engine;
    install_text_engine(&engine);
}
