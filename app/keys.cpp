/*
 * Turns key presses into the window's commands and builds, lays out and paints the help panel.
 * FormKeyDown settles an open help first and then calls the handlers that the menu also uses. The
 * panel's text comes from the tables below, filtered by the apparatus present in the scene; it is
 * wrapped by measured width, split into columns and painted straight onto the canvas. Measuring
 * depends on the canvas's current font, so the font has to be set before each measurement.
 * helpShown is the shared state: show_help and hide_help change it, and closing redraws the scene
 * over the panel.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "app/texts.h"
#include "document/payload.h"

namespace {

// What the help says of each kind, in the order the kinds are listed.
struct KindHelp {
    int kind;
    Twin line;
    // A null zh means that the kind has no separate wording; help_lines tests just that pointer
    // before it chooses between the two.
    Twin withoutBalance{nullptr, nullptr};  // where the scene has no balance
};

// A kind that is present but has no row here gets no line in the help. The hook weight's row holds
// empty text and only fixes its place in the order, since help_lines puts the built sentence
// there.
constexpr KindHelp kKindHelp[] = {
    {kind::Balance,
     {"天平：从砝码盒拖出砝码放到右盘，拖回盒中收回；拖动游码和平衡螺母调节平衡；物体可放到左盘。",
      "Balance: drag weights from the box onto the right pan and back into the box; drag the rider and "
      "the nuts to balance it; objects go onto the left pan."}},
    {kind::Lever,
     {"杠杆：把钩码拖到杠杆的挂钩处挂上，拖开即取下。",
      "Lever: drag a hook weight to a hook point of the beam to hang it, drag it away to take it off."}},
    {kind::PulleyBlock,
     {"滑轮组：拖动绳端拉动，把钩码挂到下方的挂钩上。",
      "Pulleys: drag the rope's end to pull; hang hook weights on the hook below."}},
    {kind::SpringScale,
     {"弹簧测力计：拖动移动，把钩码挂到它的挂钩上读数。",
      "Spring scale: drag to move it; hang a hook weight on its hook to read the force."}},
    // Its holders are named from those present (hook_weight_line).
    {kind::HookWeight, {"", ""}},
    {kind::Beaker,
     {"烧杯：拖动移动，可放到天平盘上；右击后选“倾倒液体”倾倒或扶正。",
      "Beaker: drag to move it, or onto a balance pan; right-click it and choose Pour liquid to tilt or right it."},
     {"烧杯：拖动移动；右击后选“倾倒液体”倾倒或扶正。",
      "Beaker: drag to move it; right-click it and choose Pour liquid to tilt or right it."}},
    {kind::Cylinder,
     {"量筒：拖动移动；右击后选“倾倒液体”放倒或扶正。",
      "Measuring cylinder: drag to move it; right-click it and choose Pour liquid to lay it down or stand it up."}},
    {kind::Cup,
     {"杯子：拖动移动，可放到天平盘上。", "Cup: drag to move it, or onto a balance pan."},
     {"杯子：拖动移动。", "Cup: drag to move it."}},
    {kind::StoneBlock,
     {"石块：拖动，放进容器的口或天平盘上。", "Stone: drag it into a container's mouth or onto a balance pan."},
     {"石块：拖动，放进容器的口。", "Stone: drag it into a container's mouth."}},
    {kind::WoodBlock,
     {"木块：拖动，放进容器的口或天平盘上。", "Wood block: drag it into a container's mouth or onto a balance pan."},
     {"木块：拖动，放进容器的口。", "Wood block: drag it into a container's mouth."}},
    {kind::Lamp,
     {"酒精灯：拖动移动；右击后点燃或熄灭。", "Spirit lamp: drag to move it; right-click it to light or put it out."}},
    {kind::IronStand,
     {"铁架台：拖动移动，铁圈和铁夹可上下拖动。", "Iron stand: drag to move it; drag the ring and the clamp up and down."}},
    {kind::Thermometer,
     {"温度计：拖动，放进液体读温度。", "Thermometer: drag it into a liquid to read its temperature."}},
    {kind::Gauge,
     {"压强计：拖动探头放进液体。", "Pressure gauge: drag its probe into the liquid."}},
    {kind::Submarine,
     {"潜水艇：可拖动；右击水槽后选“属性”调节吸水、排水。",
      "Submarine: drag it; right-click the tank and choose Properties to let water in or out."}},
    {kind::Balloon, {"热气球：拖动移动。", "Hot-air balloon: drag to move it."}},
    {kind::Barometer, {"气压计：拖动移动。", "Barometer: drag to move it."}},
    {kind::Ruler, {"直尺：拖动，放到要量的物体旁。", "Ruler: drag it beside what you measure."}},
    {kind::Stopwatch,
     {"停表：单击它的按钮开始、停止和复位；拖动移动。",
      "Stopwatch: click its buttons to start, stop and reset it; drag to move it."}},
    {kind::Chart,
     {"温度图表：单击它的按钮开始或清除记录。", "Temperature chart: click its buttons to start or clear the record."}},
};

// The holders a hook weight can hang on, in the order the help names them.
struct Holder {
    int kind;
    Twin name;
};
constexpr Holder kHolders[] = {
    {kind::SpringScale, {"弹簧测力计", "a spring scale"}},
    {kind::PulleyBlock, {"滑轮组", "a pulley block"}},
    {kind::Lever, {"杠杆", "the lever"}},
};

// Names just the holders in the scene. With a spring scale and a lever but no pulley block, names
// becomes "a spring scale, the lever" and the sentence ends "onto the hook of a spring scale, the
// lever or another hook weight." With no holder at all, a sentence of its own avoids an empty gap.
std::string hook_weight_line(const Scene& s) {
    std::vector<const Holder*> present;
    for (const Holder& h : kHolders)
        if (kind_present(s, h.kind)) present.push_back(&h);
    const bool en = s.language == Language::English;
    std::string names;
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (i > 0) names += en ? ", " : "、";
        names += text(present[i]->name, s.language);
    }
    if (en)
        return present.empty() ? "Hook weight: drag it onto another hook weight to hang it below."
                               : "Hook weight: drag it onto the hook of " + names + " or another hook weight.";
    return present.empty() ? "钩码：拖动，挂到另一个钩码下。" : "钩码：拖动，放到" + names + "的挂钩或另一个钩码下挂上。";
}

}  // namespace

// Returns true when the key ran a command or closed the help with Esc. The ctrl flag matters for Q
// alone: F5 restarts with or without it.
bool TForm1::FormKeyDown(Key key, bool ctrl) {
    // Turned away before the help is touched, so an unknown key or a plain Q leaves an open help
    // on the screen.
    if (key == Key::Other || (key == Key::Q && !ctrl)) return false;
    // Handled ahead of the general closing below because HelpClick toggles: if the help were
    // closed first, F1 would open it again at once.
    if (key == Key::F1) {
        HelpClick();
        return true;
    }
    if (key == Key::Escape) {
        // Menus and the dialog close themselves on Esc; what is left is the help.
        if (!helpShown) return false;
        hide_help();
        return true;
    }
    // Any other command closes the help first.
    if (helpShown) hide_help();
    switch (key) {
        case Key::F2: FitClick(); break;
        case Key::F5: RestartClick(); break;
        case Key::F11: FullScreenClick(); break;
        case Key::Space: N4Click(); break;
        case Key::Q: N8Click(); break;
        default: return false;
    }
    return true;
}

void TForm1::FitClick() {
    fitToView = !fitToView;
    // The size is unchanged; passing the current one again makes the window work out its view
    // under the new mode.
    ViewResize(viewWidth, viewHeight);
}

void TForm1::RestartClick() {
    // Everything a player just opened starts from: the window's own state
    // as construction and FormCreate leave it, then the whole start-up.
    timerEnabled = false;
    chartPauseMark = 0;
    stopwatchPauseMark = 0;
    lastBoilSound = 0;
    N4Checked = false;
    N12Visible = false;
    propertyVisible = false;
    // The drag log and drawn region in frame, and the work bitmaps and drag snapshot in assets,
    // belong to the old scene, so both are replaced whole before the start-up fills them again.
    frame = FrameTrack{};
    assets = Assets{};
    FormCreate();
    StartUp();
}

void TForm1::FullScreenClick() {
    fullScreen = !fullScreen;
    host.set_full_screen(fullScreen);
}

void TForm1::HelpClick() {
    if (helpShown)
        hide_help();
    else
        show_help();
}

void TForm1::show_help() {
    // Before a scene is shown the request is dropped, not remembered: helpShown stays false, so a
    // following Esc is reported as unused.
    if (scene.sceneShown != 1) return;
    helpShown = true;
    draw_help();
}

void TForm1::hide_help() {
    if (!helpShown) return;
    // The panel is part of the canvas's pixels, so only a redraw removes it. The flag is cleared
    // first so that the redraw already finds the help closed.
    helpShown = false;
    redraw();
}

std::vector<TForm1::HelpLine> TForm1::help_lines() const {
    std::vector<HelpLine> out;
    out.push_back({text(texts::kHelpTitle, scene.language), true});
    out.push_back({text(texts::kHelpApparatusHeading, scene.language), true});
    // Looked up once, since several kinds word their line by it: with no balance a cup reads "Cup:
    // drag to move it." without mention of a pan.
    const bool balance = kind_present(scene, kind::Balance);
    for (const KindHelp& k : kKindHelp) {
        if (!kind_present(scene, k.kind)) continue;
        if (k.kind == kind::HookWeight)
            out.push_back({hook_weight_line(scene)});
        else
            out.push_back({text(!balance && k.withoutBalance.zh ? k.withoutBalance : k.line, scene.language)});
    }
    out.push_back({text(texts::kHelpMenu, scene.language)});
    out.push_back({text(texts::kHelpKeysHeading, scene.language), true});
    for (const Twin& k : texts::kHelpKeys) out.push_back({text(k, scene.language)});
    out.push_back({text(texts::kHelpClose, scene.language)});
    return out;
}

namespace {

// One row of the panel as it is painted. Both flags steer column_starts: a continued row cannot
// open a column, and neither can the row after a heading.
struct WrappedLine {
    std::string text;
    bool heading = false;
    bool continued = false;  // the rest of the line above
};

// A line broken where it may be (after Chinese punctuation or a space) into
// lines no wider than `width`; a piece wider on its own stays whole.
template <class Measure>
void wrap_into(const TForm1::HelpLine& line, int width, Measure measure, std::vector<WrappedLine>& out) {
    const std::string& text = line.text;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Steps by whole UTF-8 characters, whose length follows from the lead byte, because the
    // Chinese punctuation tested below takes three bytes and a cut inside a character would spoil
    // the text.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // The length is capped at what is left, so a character cut short at the end of the text
        // cannot carry i past it.
        const std::string_view ch(text.data() + i, std::min(n, text.size() - i));
        i += ch.size();
        if (ch == " " || ch == "，" || ch == "；" || ch == "、" || ch == "：" || ch == "。") {
            // The breaking character stays at the end of its piece, so joining the pieces gives
            // the text back: "a, b" becomes "a, " and "b".
            pieces.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    std::string current;
    bool continued = false;
    for (const std::string& p : pieces) {
        // Rows are filled greedily, and the joined string is measured, indent included. The test
        // for an empty row lets a first piece in even when it is too wide, instead of emitting a
        // blank row before it.
        if (!current.empty() && measure(current + p) > width) {
            out.push_back({current, line.heading, continued});
            current = "    ";  // a continued line is indented
            continued = true;
        }
        current += p;
    }
    // A line with empty text has no pieces and so yields no row at all.
    if (!current.empty()) out.push_back({current, line.heading, continued});
}

// Where the wrapped lines split into `columns` columns of about the same
// height: before a line that starts an entry, and never right after a
// heading. Each column is [starts[k], starts[k + 1]).
std::vector<std::size_t> column_starts(const std::vector<WrappedLine>& lines, int columns) {
    std::vector<std::size_t> starts{0};
    for (int k = 1; k < columns; ++k) {
        // The ideal start of column k: 20 rows in two columns give 10. If row 10 is a continuation
        // while 9 and 11 are allowed, both are one off and 9 wins, as a later row must be strictly
        // nearer.
        const std::size_t want = lines.size() * std::size_t(k) / std::size_t(columns);
        // Zero can stand for "none found" because the search begins after the previous start and
        // so never reaches row 0.
        std::size_t best = 0;
        for (std::size_t i = starts.back() + 1; i < lines.size(); ++i) {
            if (lines[i].continued || lines[i - 1].heading) continue;
            // The indices are unsigned, so the smaller is taken from the larger; a plain
            // difference would wrap around.
            const auto off = [&](std::size_t j) { return j > want ? j - want : want - j; };
            if (best == 0 || off(i) < off(best)) best = i;
        }
        // No row may open another column, so fewer columns than asked come back. Callers count
        // them as starts.size() - 1.
        if (best == 0) break;
        starts.push_back(best);
    }
    starts.push_back(lines.size());
    return starts;
}

}  // namespace

void TForm1::draw_help() {
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0) return;
    Canvas& c = canvas.canvas();
    // The font, pen and brush are all changed below; the saved state is put back at the end so
    // that later drawing does not inherit them.
    const Canvas::State before = c.state();
    // Characters of 15 view pixels whatever the scale, larger on a tall
    // screen (a 48th of it, to be read from the back of a classroom); lines
    // broken to the canvas's width. Where one column would not fit at that
    // size, two or three side by side, whichever lets the characters be
    // largest; smaller characters only where the panel would still not fit.
    const double scale = fit.width > 0 ? double(fit.width) / w : 1.0;
    const double onScreen = std::max(15.0, (viewHeight > 0 ? viewHeight : h) / 48.0);
    // Converts view pixels to canvas pixels. A view 960 high gives 20 on the screen; with the
    // canvas shown at half size (scale 0.5) that takes characters of 40.
    const int wanted = std::clamp(int(std::lround(onScreen / scale)), 8, 400);
    const std::vector<HelpLine> source = help_lines();
    struct Layout {
        int px = 0, pad = 0, gap = 0, lineH = 0, panelW = 0, panelH = 0;
        std::vector<WrappedLine> lines;
        std::vector<std::size_t> starts;
        std::vector<int> widths;  // of each column's text
    };
    auto set_font = [&c](int px, bool heading) {
        c.font.name = "宋体";
        c.font.charset = 134;  // GB2312
        c.font.pitch = 0;
        // Negative, as in Windows fonts, so that the number is the height of the characters
        // themselves and not of the whole cell.
        c.font.height = -px;
        c.font.style = heading ? 1 : 0;
    };
    // Lays the text out at the wanted size and shrinks it while the panel overshoots, for at most
    // six rounds. Each round wraps and splits afresh, because a new size changes every width and
    // so the breaks.
    auto lay_out = [&](int columns) {
        Layout l;
        l.px = wanted;
        for (int attempt = 0; attempt < 6; ++attempt) {
            l.pad = l.px;
            l.gap = 2 * l.px;
            // Text width for one column. A canvas 1000 wide with 20-pixel characters and two
            // columns leaves 960 - 40 - 40 = 880, so 440 each.
            const int room = (int(w * 0.96) - 2 * l.pad - (columns - 1) * l.gap) / columns;
            l.lines.clear();
            for (const HelpLine& line : source) {
                set_font(l.px, line.heading);
                wrap_into(line, room, [&c](const std::string& t) { return c.text_width(t); }, l.lines);
            }
            l.starts = column_starts(l.lines, columns);
            // Sized by the columns really made, which may be fewer than asked for.
            l.widths.assign(l.starts.size() - 1, 0);
            std::size_t tallest = 0;
            for (std::size_t k = 0; k + 1 < l.starts.size(); ++k) {
                tallest = std::max(tallest, l.starts[k + 1] - l.starts[k]);
                for (std::size_t i = l.starts[k]; i < l.starts[k + 1]; ++i) {
                    // Headings have another font style and so may measure differently; the width
                    // must be taken in the font the row is painted in.
                    set_font(l.px, l.lines[i].heading);
                    l.widths[k] = std::max(l.widths[k], c.text_width(l.lines[i].text));
                }
            }
            set_font(l.px, false);
            // A third more than the character's height, but at least two pixels over the nominal
            // size: a measured 20 gives 26.
            l.lineH = std::max(l.px + 2, c.text_height("国") * 4 / 3);
            l.panelW = 2 * l.pad + (int(l.widths.size()) - 1) * l.gap;
            for (int cw : l.widths) l.panelW += cw;
            l.panelH = int(tallest) * l.lineH + 2 * l.pad;
            // The worse of the two overshoots against 96% of the canvas; 1.0 or less means that
            // the panel fits both ways.
            const double over = std::max(double(l.panelW) / (w * 0.96), double(l.panelH) / (h * 0.96));
            if (over <= 1.0 || l.px <= 8) break;
            // Divides by the overshoot, by 1.05 at the least so that each round makes progress: 23
            // with an overshoot of 1.2 becomes 19, and with 1.01 it becomes 21. Eight is the
            // floor.
            l.px = std::max(8, int(l.px / std::max(over, 1.05)));
        }
        return l;
    };
    Layout l = lay_out(1);
    // More columns are tried only when fewer had to shrink the characters. The strict comparison
    // keeps the smaller number of columns on a tie: sizes 14, 19 and 19 end with two.
    for (int columns = 2; columns <= 3 && l.px < wanted; ++columns) {
        Layout more = lay_out(columns);
        if (more.px > l.px) l = std::move(more);
    }
    helpTextPx = l.px;
    // A panel larger than the canvas starts at its edge, so the beginning of the text stays in
    // sight.
    const int left = std::max(0, (w - l.panelW) / 2);
    const int top = std::max(0, (h - l.panelH) / 2);
    c.penColor = 0x00606060;
    c.penWidth = std::max(1, l.px / 8);
    c.brushColor = 0x00F4FAFF;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(left, top, left + l.panelW, top + l.panelH);
    c.brushStyle = BrushStyle::Clear;
    int x = left + l.pad;
    for (std::size_t k = 0; k + 1 < l.starts.size(); ++k) {
        int y = top + l.pad;
        for (std::size_t i = l.starts[k]; i < l.starts[k + 1]; ++i) {
            set_font(l.px, l.lines[i].heading);
            c.font.color = l.lines[i].heading ? Color(0x00800000) : color::Black;
            c.text_out(x, y, l.lines[i].text);
            y += l.lineH;
        }
        // Advances by this column's own text width, the same sum that panelW was built from, so
        // the last column ends one pad inside the frame.
        x += l.widths[k] + l.gap;
    }
    c.set_state(before);
    // The panel is painted outside redraw, so its rectangle has to be reported as changed here.
    note_changed(Rect{left, top, left + l.panelW, top + l.panelH});
}

Rect TForm1::submarine_view_rect() const {
    // An empty Rect tells the caller that the scene has no submarine in use.
    if (scene.QianShuiTing.used != 1) return Rect{};
    return view_rect(bounds(scene.QianShuiTing));
}
