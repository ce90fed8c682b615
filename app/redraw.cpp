#include "app/tform1.h"
#include "heat/beaker.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "heat/thermometer.h"
#include "mechanics/balance.h"
#include "mechanics/balloon.h"
#include "mechanics/barometer.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/pressure_gauge.h"
#include "mechanics/pulley_block.h"
#include "mechanics/ruler.h"
#include "mechanics/spring_scale.h"
#include "mechanics/stone_block.h"
#include "mechanics/stopwatch.h"
#include "mechanics/submarine.h"
#include "mechanics/temperature_chart.h"
#include "mechanics/wood_block.h"
#include "scene/annotations.h"
#include "scene/pictures.h"

// The canvas always has Image1's size (FormShow and FormResize keep it so),
// so the redraw and the grid measure the canvas itself.

void TForm1::redraw() {
    Canvas& c = canvas.canvas();
    c.penColor = backgroundColor;
    c.brushColor = backgroundColor;
    c.brushStyle = BrushStyle::Solid;
    if (!c.rectangle(0, 0, canvas.width(), canvas.height())) platform.message("API 调用不成功");

    // Later drawings paint over earlier ones; flasks are drawn only while
    // one is dragged.
    DrawContext ctx = draw_context();
    draw_pic_obj(ctx, -1, -1);
    Draw_Wang_Ge();
    draw_wen_du_card(ctx, -1, -1);
    draw_Ting_Biao(ctx, -1, -1);
    draw_JiuJingDeng(ctx, -1, -1);
    draw_QianShuiTing(ctx, -1, -1);
    draw_MuKuai(ctx, -1, -1);
    draw_ShiKuai(ctx, -1, -1);
    draw_TanHuangCheng(ctx, -1, -1);
    draw_WenDuJi(ctx, -1, -1);
    draw_LianTongQi(ctx, -1, -1);
    draw_LiangTong(ctx, -1, -1);
    draw_ShaoBei(ctx, -1, -1);
    draw_JiaoBei(ctx, -1, -1);
    draw_TieJiaTai(ctx, -1, -1);
    draw_ReQiQiu(ctx, -1, -1);
    draw_QiYaJi(ctx, -1, -1);
    draw_FaMa(ctx, -1, -1);
    draw_TianPing(ctx);
    draw_FaMaHe(ctx);
    draw_GangGan(ctx);
    draw_HuaLunZu(ctx, -1, -1);
    draw_GouMa(ctx, -1, -1);
    draw_ZhiChi(ctx, -1, -1);
    draw_moving_obj(ctx, -1, -1);
    Draw_zhu_shi_s(ctx);
}

void TForm1::Draw_Wang_Ge() {
    if (scene.gridOn != 1) return;
    constexpr int kPitch = 10;
    constexpr int kMaxLines = 200;
    const int w = canvas.width();
    const int h = canvas.height();
    Canvas& c = canvas.canvas();
    c.penColor = Color(0x00D7D7D7);
    c.penWidth = 1;
    for (int i = 0; kPitch * i <= w && i < kMaxLines; ++i) {
        c.move_to(kPitch * i, 0);
        c.line_to(kPitch * i, h);
    }
    for (int j = 0; kPitch * j <= h && j < kMaxLines; ++j) {
        c.move_to(0, kPitch * j);
        c.line_to(w, kPitch * j);
    }
}
