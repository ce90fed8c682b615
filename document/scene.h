#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/kinds.h"
#include "document/slots.h"
#include "document/records/annotations.h"
#include "document/records/balance.h"
#include "document/records/balloon.h"
#include "document/records/barometer.h"
#include "document/records/beaker.h"
#include "document/records/cup.h"
#include "document/records/cylinder.h"
#include "document/records/flask.h"
#include "document/records/hook_weight.h"
#include "document/records/iron_stand.h"
#include "document/records/lamp.h"
#include "document/records/lever.h"
#include "document/records/pictures.h"
#include "document/records/pressure_gauge.h"
#include "document/records/pulley_block.h"
#include "document/records/ruler.h"
#include "document/records/spring_scale.h"
#include "document/records/stone_block.h"
#include "document/records/stopwatch.h"
#include "document/records/submarine.h"
#include "document/records/temperature_chart.h"
#include "document/records/thermometer.h"
#include "document/records/wood_block.h"
#include "platform/texts.h"

template <class T>
using Table = std::array<T, kSlots>;

// Every table of the experiment, the scene-wide values and the interaction
// state. Plain data: steps, rules and drawings take it by reference.
struct Scene {
    Scene();

    // Tables, in document order.
    Table<ZhiChiRecord> ZhiChi{};
    TianPingRecord TianPing{};
    FaMaHeRecord FaMaHe{};
    std::array<FaMaRecord, kWeights> FaMa{};
    Table<LiangTongRecord> LiangTong{};
    Table<ShaoBeiRecord> ShaoBei{};
    Table<ShaoPingRecord> ShaoPing{};
    Table<WenDuJiRecord> WenDuJi{};
    Table<JiuJingDengRecord> JiuJingDeng{};
    Table<TieJiaTaiRecord> TieJiaTai{};
    QiYaJiRecord QiYaJi{};
    Table<ReQiQiuRecord> ReQiQiu{};
    Table<ShiKuaiRecord> ShiKuai{};
    QianShuiTingRecord QianShuiTing{};
    Table<TanHuangChengRecord> TanHuangCheng{};
    Table<GouMaRecord> GouMa{};
    Table<LianTongQiRecord> LianTongQi{};
    GangGanRecord GangGan{};
    Table<HuaLunZuRecord> HuaLunZu{};
    std::array<ZhuShiRecord, kAnnotationSlots> zhu_shi{};
    std::array<MovingObjRecord, kMovingSlots> moving_obj{};
    std::array<PicObjRecord, kStillSlots> pic_obj{};
    WenDuCardRecord wen_du_card{};
    TingBiaoRecord Ting_Biao{};
    Table<MuKuaiRecord> MuKuai{};
    Table<JiaoBeiRecord> JiaoBei{};

    // Scene-wide values. gravity, gridOn and dynamicMode are set once at
    // program start and then only by the document.
    float ambientTemperature = 20.0f;
    float airDensity = 1.29f;
    float atmosphericPressure = 76.0f;
    float gravity = 9.8f;
    std::int32_t gridOn = 0;
    std::int32_t dynamicMode = 1;
    // The language the player writes its own texts in: the scene's setting
    // (its settings block), else the system's. Not part of the document.
    Language language = Language::Chinese;

    std::int32_t runAllowed = 0;
    std::int32_t sceneChanged = 0;
    std::int32_t sceneShown = 0;

    // Interaction state.
    std::int32_t selKind = 0;
    std::int32_t selIndex = 0;
    std::int32_t dragOffsetX = 0;
    std::int32_t dragOffsetY = 0;
    std::int32_t prevDragX = 0;
    std::int32_t prevDragY = 0;
    std::int32_t mouseDown = 0;

    // Bad links found by a step are shown once while they last: a fault key
    // reported again on the next tick stays silent; one that was absent for
    // a tick is shown again. Messages wait here until the window shows them.
    void report_fault(std::uint32_t key, std::string_view text);
    void end_tick_faults();
    std::vector<std::string> pendingMessages;

private:
    static constexpr int kMaxFaults = 64;
    std::array<std::uint32_t, kMaxFaults> faultsActive_{};
    int faultsActiveCount_ = 0;
    std::array<std::uint32_t, kMaxFaults> faultsSeen_{};
    int faultsSeenCount_ = 0;
};

// Fault keys: the step that found it and the slot.
constexpr std::uint32_t fault_key(int source, int slot) {
    return (std::uint32_t(source) << 8) | std::uint32_t(slot & 0xFF);
}

// Puts every table and scene-wide value into its default state, in the fixed
// order of the kinds. Pictures are released by the caller (they live in Assets).
void resetScene(Scene& s);

// Scan helpers: a table is scanned over slots 0..9 and stops at the first
// slot not in use.
template <class T, class Used>
int used_count(const T& table, Used used, int limit = kScanSlots) {
    int n = 0;
    while (n < limit && n < int(table.size()) && used(table[n])) ++n;
    return n;
}
// The same with the kind's own used() next to its record.
template <class T>
int used_count(const T& table, int limit = kScanSlots) {
    return used_count(table, [](const auto& r) { return used(r); }, limit);
}
