/*
 * Reports where a scene's records contradict one another and where their values leave the range
 * the player handles. check_links makes four passes over the tables: hook weights as they name
 * their holders, holders as they name their top weight, chains that loop, and the balance pans.
 * check_values compares the slots in use with two rule tables and adds the floats that are not
 * finite, while model_safe scans the geometry fields for numbers too far out to compute with. The
 * passes read the scene without changing it and share only the Diagnostics they append to, so
 * their order decides the order of messages and nothing else.
 */
#include "authoring/scene_checks_internal.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "mechanics/hook_chain.h"

using namespace scene_file_internal;
using namespace scene_checks;

// ---------------------------------------------------------------------------
// The layout checks: links between records, values out of their range, and
// apparatus placed where the player does not combine it as meant. Each
// message says what the pupil would see and how to mend it.

namespace {

// ---------------------------------------------------------------------------
// Hook-weight chains.

const char* holder_table(int kindCode) {
    // holder_name and write_load deal with the lever before they call this, because it is one
    // record with numbered hooks and not a table of slots. The default therefore also covers a
    // code that is no holder.
    switch (kindCode) {
        case kind::SpringScale: return "springScales";
        case kind::PulleyBlock: return "pulleyBlocks";
        case kind::HookWeight: return "hookWeights";
        default: return "lever";
    }
}

// The holder's own name for a weight hanging on it.
std::string holder_name(int kindCode, int index) {
    // For the lever the index is a hook position, so 4 gives "lever hook 4", where a spring scale
    // gives "springScales[4]".
    if (kindCode == kind::Lever) return "lever hook " + num(index);
    return slot_path(holder_table(kindCode), index);
}

// What a holder says hangs on it: kind and slot of the top weight, or false
// when there is no such holder.
struct HolderLoad {
    // Tells a missing holder from one that is there with an empty hook: the first leaves exists
    // false, the second sets it with kind 0.
    bool exists = false;
    std::int32_t kind = 0, index = 0;
};
// Brings the differently named load fields of the four holders into one form, so that a caller can
// compare kind and index alone. The index p comes from the scene file and may be any number, so
// in_table has to be tested before the table is read. A kind that is no holder comes back as not
// existing.
HolderLoad load_of(const Scene& s, int holderKind, int p) {
    HolderLoad h;
    switch (holderKind) {
        case kind::SpringScale:
            if (!in_table(p) || s.TanHuangCheng[std::size_t(p)].used == 0) return h;
            h = {true, s.TanHuangCheng[std::size_t(p)].loadKind, s.TanHuangCheng[std::size_t(p)].loadIndex};
            break;
        case kind::Lever:
            // The lever's hooks array has 20 entries, but only positions 0 to 9 are on the beam,
            // hence the limit of 10 in place of the table size.
            if (!in_table(p, 10) || s.GangGan.used == 0) return h;
            h = {true, s.GangGan.hooks[p].kind, s.GangGan.hooks[p].index};
            break;
        case kind::PulleyBlock:
            if (!in_table(p) || !used(s.HuaLunZu[std::size_t(p)])) return h;
            h = {true, s.HuaLunZu[std::size_t(p)].loadKind, s.HuaLunZu[std::size_t(p)].loadIndex};
            break;
        case kind::HookWeight:
            if (!in_table(p) || s.GouMa[std::size_t(p)].used == 0) return h;
            h = {true, s.GouMa[std::size_t(p)].childKind, s.GouMa[std::size_t(p)].childIndex};
            break;
        default: break;
    }
    return h;
}

// Words the mend for the holder's side of a link, in that holder's own field names. Weight 5 on
// pulley 2 gives: write "loadKind": 11, "loadIndex": 5 in pulleyBlocks[2]. The 11 is the code of a
// hook weight and must stay equal to kind::HookWeight.
std::string write_load(int holderKind, int holderIndex, int weight) {
    if (holderKind == kind::Lever)
        return "give the lever's hooks[" + num(holderIndex) + "] {\"kind\": 11, \"index\": " + num(weight) + "}";
    const char* fields = holderKind == kind::HookWeight ? "\"childKind\": 11, \"childIndex\": "
                                                        : "\"loadKind\": 11, \"loadIndex\": ";
    return "write " + std::string(fields) + num(weight) + " in " + slot_path(holder_table(holderKind), holderIndex);
}

// What the pupil sees of a weight that says it hangs on a holder which does
// not carry it.
std::string unreturned_effect(int holderKind) {
    // The default stands for a hook weight as holder, the one remaining kind for which
    // check_weight_links asks.
    switch (holderKind) {
        case kind::SpringScale: return "it hangs on the hook, but the reading leaves its weight out";
        case kind::Lever: return "it floats under the beam and the lever ignores its weight";
        case kind::PulleyBlock: return "it hangs on the load hook, but the force leaves its weight out";
        default: return "it hangs under that weight, but whatever carries the chain leaves its weight out";
    }
}

// Checks the links as the weights state them, first upwards to the parent and then downwards to
// the child. A link counts as sound when both records name each other, so a finding is placed on
// the record whose claim is not confirmed. Links that only a scale, pulley or lever states are
// left to check_holder_loads.
void check_weight_links(const Scene& s, Diagnostics& d) {
    for (int i = 0; i < kSlots; ++i) {
        const GouMaRecord& w = s.GouMa[std::size_t(i)];
        if (w.used == 0) continue;
        const int pk = w.parentKind, p = w.parentIndex;
        if (pk == kind::SpringScale || pk == kind::Lever || pk == kind::PulleyBlock || pk == kind::HookWeight) {
            // parentIndex means a hook position on the lever and a slot for the other holders, so
            // its upper limit depends on the kind.
            const int slots = pk == kind::Lever ? 10 : kSlots;
            if (!in_table(p, slots)) {
                error(d, "hookWeights", i, "parentIndex", "link-out-of-table",
                      num(p) + " is not a " + (pk == kind::Lever ? "hook position (0..9)" : "slot (0..11)") +
                          ": the weight hangs on nothing and stays where it is; write the " +
                          (pk == kind::Lever ? "lever hook position" : "slot of its holder"));
                // Going on would let load_of refuse the same index and add a second finding,
                // link-to-empty-slot, for one mistake. The child link of this weight is passed
                // over as well.
                continue;
            }
            // A weight that names itself as both parent and child would pass the test for a
            // returned link further down, so this case has to be caught first.
            if (pk == kind::HookWeight && p == i) {
                error(d, "hookWeights", i, "parentIndex", "chain-loop",
                      "names the weight itself: it hangs on nothing and stays where it is; write the weight above it");
                continue;
            }
            const HolderLoad h = load_of(s, pk, p);
            if (!h.exists) {
                // The field is left empty because the finding concerns the link as a whole, which
                // parentKind and parentIndex make up together.
                error(d, "hookWeights", i, "", "link-to-empty-slot",
                      "hangs on " + holder_name(pk, p) + ", which is not in the scene: it stays where it is; hang it "
                      "on a holder the scene has, or write \"parentKind\": 0");
            } else if (h.kind != kind::HookWeight || h.index != i) {
                // Kind and index must both agree. If weight 3 says it hangs on springScales[0],
                // that scale needs loadKind 11 and loadIndex 3; a loadIndex of 4 ends up here.
                error(d, "hookWeights", i, "", "link-not-returned",
                      "hangs on " + holder_name(pk, p) + ", but that " +
                          (pk == kind::Lever ? std::string("hook") : std::string("holder")) + " does not name it: " +
                          unreturned_effect(pk) + "; " + write_load(pk, p, i));
            }
        } else if (pk != kind::None) {
            // Kind 0 means the weight hangs on nothing, which is allowed; what remains is a code
            // that names no holder.
            error(d, "hookWeights", i, "parentKind", "link-unknown-kind",
                  "is " + num(pk) + ", no holder: the weight hangs on nothing and stays where it is; write 3 (spring "
                  "scale), 9 (lever), 10 (pulley), 11 (another hook weight) or 0");
        }
        // The child is looked up only when childKind says hook weight, since childIndex has no
        // meaning for this check otherwise.
        if (w.childKind == kind::HookWeight) {
            const int c = w.childIndex;
            if (!in_table(c)) {
                error(d, "hookWeights", i, "childIndex", "link-out-of-table",
                      num(c) + " is not a slot (0..11): when a scale, the lever or a pulley weighs the chain, the "
                      "pupil gets the box \"数据有错!\"; write the slot of the weight below or \"childKind\": 0");
            } else if (s.GouMa[std::size_t(c)].used == 0) {
                // The tests run from range to use to returned link, because each reads a record
                // that the one before has shown to be there to read.
                error(d, "hookWeights", i, "", "link-to-empty-slot",
                      "carries " + slot_path("hookWeights", c) + ", which is empty: write \"childKind\": 0");
            } else if (s.GouMa[std::size_t(c)].parentKind != kind::HookWeight ||
                       s.GouMa[std::size_t(c)].parentIndex != i) {
                // If weight 2 carries weight 5, then weight 5 must have parentKind 11 and
                // parentIndex 2. Either one differing breaks the link.
                error(d, "hookWeights", i, "", "link-not-returned",
                      "carries " + slot_path("hookWeights", c) + ", but that weight does not hang on it: when a "
                      "scale, the lever or a pulley weighs the chain, the pupil gets the box \"数据有错!\"; write "
                      "\"parentKind\": 11, \"parentIndex\": " + num(i) + " there");
            }
        }
    }
}

// A holder's top weight must name the holder back: the chain walk reports
// every link that disagrees.
void check_holder_loads(const Scene& s, Diagnostics& d) {
    // Checks one hook of one holder. The lever passes slot -1, as it is a single record, and gives
    // its hook position in holderIndex; for scales and pulleys slot and holderIndex are the same
    // number. The field argument serves only the finding about a wrong kind, the later ones name
    // their own field.
    auto top = [&](std::string_view table, int slot, std::string_view field, int holderKind, int holderIndex,
                   std::int32_t loadKind, std::int32_t loadIndex) {
        // Kind 0 is an empty hook, whatever index was left beside it.
        if (loadKind == 0) return;
        if (loadKind != kind::HookWeight) {
            warn(d, table, slot, field, "value-out-of-range",
                 "is " + num(loadKind) + ": only 11 (a hook weight) hangs there, so nothing is weighed; write 11 or 0");
            return;
        }
        // A lever finding has no slot to point with, so the hook number goes into the field name,
        // as in hooks[4].index.
        const std::string idx = holderKind == kind::Lever ? "hooks[" + num(holderIndex) + "].index"
                                                          : std::string("loadIndex");
        // Has to come before the GouMa lookup below, which uses loadIndex as it stands in the
        // file.
        if (!in_table(loadIndex)) {
            error(d, table, holderKind == kind::Lever ? -1 : slot, idx, "link-out-of-table",
                  num(loadIndex) + " is not a slot (0..11): the pupil gets the box \"数据有错!\"; write the slot of "
                  "the top hook weight");
            return;
        }
        const GouMaRecord& w = s.GouMa[std::size_t(loadIndex)];
        const std::string who = holderKind == kind::Lever ? "lever hook " + num(holderIndex) : where(table, slot);
        if (w.used == 0) {
            error(d, table, holderKind == kind::Lever ? -1 : slot, holderKind == kind::Lever ? idx : "",
                  "link-to-empty-slot",
                  (holderKind == kind::Lever ? "names " : "carries ") + slot_path("hookWeights", loadIndex) +
                      ", which is empty: the pupil gets the box \"数据有错!\"");
        } else if (w.parentKind != holderKind || w.parentIndex != holderIndex) {
            // The weight must name this very holder, by kind and by index. If lever hook 4 names
            // weight 2, that weight needs parentKind 9 and parentIndex 4; with parentIndex 5 the
            // finding goes to hooks[4].index and tells the teacher what to write in the weight.
            error(d, table, holderKind == kind::Lever ? -1 : slot, holderKind == kind::Lever ? idx : "",
                  "link-not-returned",
                  (holderKind == kind::Lever ? "names " : "carries ") + slot_path("hookWeights", loadIndex) +
                      ", but that weight does not hang on " + (holderKind == kind::Lever ? who : "it") +
                      ": the weight stays where it is while it is counted, and the pupil gets the box \"数据有错!\"; "
                      "write \"parentKind\": " + num(holderKind) + ", \"parentIndex\": " + num(holderIndex) +
                      " there");
        }
    };
    // Spring scales and pulleys both have kSlots slots, so one loop serves the two tables.
    for (int i = 0; i < kSlots; ++i) {
        const auto& sc = s.TanHuangCheng[std::size_t(i)];
        if (sc.used != 0) top("springScales", i, "loadKind", kind::SpringScale, i, sc.loadKind, sc.loadIndex);
        const auto& p = s.HuaLunZu[std::size_t(i)];
        if (used(p)) {
            top("pulleyBlocks", i, "loadKind", kind::PulleyBlock, i, p.loadKind, p.loadIndex);
            // A built-in load of 1 to 3 takes the place of the hook weights, so the warning comes
            // on top of whatever the link check found for the same pulley.
            if (p.loadKind == kind::HookWeight && p.builtinLoad >= 1 && p.builtinLoad <= 3)
                warn(d, "pulleyBlocks", i, "builtinLoad", "hook-not-reached",
                     "is " + num(p.builtinLoad) + ": the built-in load hangs on the hook instead of the hook weights, "
                     "whose weight is not counted; write 0 to weigh the hook weights");
        }
    }
    if (s.GangGan.used != 0) {
        // Runs over all 20 entries of the record, not just the 10 on the beam, so that a weight
        // entered at hooks[12], say, gets a warning instead of going unnoticed.
        for (int p = 0; p < 20; ++p) {
            const HookSlot& h = s.GangGan.hooks[p];
            if (p >= 10) {
                if (h.kind != 0)
                    warn(d, "lever", -1, "hooks[" + num(p) + "]", "value-out-of-range",
                         "is not a hook position: only hooks 0..9 are on the beam, so the weight there is never "
                         "counted; use one of hooks[0..9]");
                continue;
            }
            top("lever", -1, "hooks[" + num(p) + "].kind", kind::Lever, p, h.kind, h.index);
        }
    }
}

// Chains that come back to a weight they passed: the walks stop at the
// table's size, so the weights are counted more than once or never placed.
void check_chain_loops(const Scene& s, Diagnostics& d) {
    // Holds the weights of chains already found to loop, so that starting again from one of them
    // does not repeat the finding.
    std::set<int> reported;
    for (int i = 0; i < kSlots; ++i) {
        if (s.GouMa[std::size_t(i)].used == 0 || reported.count(i)) continue;
        // The path walked from weight i, in order. It begins with i itself, so a weight that names
        // itself as its child is found at the first step.
        std::vector<int> seen{i};
        int j = i;
        for (int n = 0; n <= kMaxChain; ++n) {
            const GouMaRecord& w = s.GouMa[std::size_t(j)];
            // Follows child links only. An index outside the table ends the walk here without a
            // message, since check_weight_links reports it.
            if (w.childKind != kind::HookWeight || !in_table(w.childIndex)) break;
            j = w.childIndex;
            // The finding goes to the weight where the loop closes, not to where the walk began.
            // With links 0 to 1, 1 to 2 and 2 to 1, the walk from 0 has seen 0, 1 and 2 when it
            // meets 1 again, so hookWeights[1] is reported.
            if (std::find(seen.begin(), seen.end(), j) != seen.end()) {
                // Marks the whole path, including weights that only lead into the loop, such as 0
                // in a chain 0, 1, 2, 1.
                for (int k : seen) reported.insert(k);
                error(d, "hookWeights", j, "", "chain-loop",
                      "the chain of hook weights below it comes back to it: the player counts the weights over and "
                      "over and the pupil gets the box \"数据有错!\"; end the chain with \"childKind\": 0 on its "
                      "lowest weight");
                break;
            }
            seen.push_back(j);
        }
    }
}

// ---------------------------------------------------------------------------
// Balance pans.

void check_pans(const Scene& s, Diagnostics& d) {
    // Works in two directions: first from the pan entries to the objects they name, collecting the
    // entries in a list, then from the blocks that claim to lie on a pan back to that list. The
    // second part therefore needs the first to have gone through both pans.
    const TianPingRecord& b = s.TianPing;
    if (b.used == 0) return;
    struct Listed {
        std::int32_t kind, index;
        int entry;
        const char* pan;
    };
    // Shared by both pans, so that an object entered once on the left and once on the right is
    // found as a double too.
    std::vector<Listed> listed;
    for (const auto& [pan, name] : {std::pair{b.leftPan, "leftPan"}, std::pair{b.rightPan, "rightPan"}}) {
        for (int e = 0; e < 20; ++e) {
            const PanEntry& en = pan[e];
            // Entries whose used is anything but 1 are treated as empty, so their kind and index
            // are not judged.
            if (en.used != 1) continue;
            const std::string field = std::string(name) + "[" + num(e) + "]";
            const bool weight = en.kind == kind::Weight;
            // The table's name serves the messages and also marks the kind as known: a null
            // pointer means the pan carries no such thing.
            const char* table = en.kind == kind::Beaker      ? "beakers"
                                : en.kind == kind::Cup       ? "cups"
                                : en.kind == kind::WoodBlock ? "woodBlocks"
                                : en.kind == kind::StoneBlock ? "stones"
                                : weight                     ? "weights"
                                                             : nullptr;
            if (!table) {
                warn(d, "balance", -1, field + ".kind", "value-out-of-range",
                     "is " + num(en.kind) + ", nothing a pan carries, so the entry is ignored; write 12 (beaker), 33 "
                     "(cup), 16 (wood block), 17 (stone) or 203 (weight)");
                continue;
            }
            // The weights have a table of their own size, so the limit changes with the kind. The
            // test also protects the lookups by index below.
            if (!in_table(en.index, weight ? kWeights : kSlots)) {
                error(d, "balance", -1, field + ".index", "link-out-of-table",
                      num(en.index) + " is not a slot of " + table + ": the pupil gets the box \"数据有错!\"");
                continue;
            }
            // Runs before the entry joins the list, or it would match itself. An object entered a
            // third time gets two findings, one for each earlier place.
            for (const Listed& l : listed)
                if (l.kind == en.kind && l.index == en.index)
                    error(d, "balance", -1, field, "link-not-returned",
                          slot_path(table, en.index) + " is also listed at " + l.pan + "[" + num(l.entry) +
                              "]: the pupil sees it weighed twice; list it once");
            // Added before the slot is known to be in use and to name the pan back, so that a
            // faulty entry still counts when later doubles are sought and when the blocks' own
            // claims are compared.
            listed.push_back({en.kind, en.index, e, name});
            const auto i = std::size_t(en.index);
            // The weights have no test for an empty slot here, hence the plain true at the end.
            const bool inUse = en.kind == kind::Beaker       ? used(s.ShaoBei[i])
                               : en.kind == kind::Cup        ? used(s.JiaoBei[i])
                               : en.kind == kind::WoodBlock  ? s.MuKuai[i].used != 0
                               : en.kind == kind::StoneBlock ? s.ShiKuai[i].used != 0
                                                             : true;
            if (!inUse) {
                error(d, "balance", -1, field, "link-to-empty-slot",
                      "names " + slot_path(table, en.index) + ", which is empty: the pan weighs something the pupil "
                      "cannot see; remove the entry or put the object there");
                continue;
            }
            // A block must name the entry that holds it: if rightPan[3] names stones[1], that
            // stone needs containerKind 2 and containerIndex 3. The number is the place in the
            // list and does not tell left from right, so the left and right pans expect the same
            // values.
            if (en.kind == kind::WoodBlock || en.kind == kind::StoneBlock) {
                const std::int32_t ck = en.kind == kind::WoodBlock ? s.MuKuai[i].containerKind : s.ShiKuai[i].containerKind;
                const std::int32_t ci = en.kind == kind::WoodBlock ? s.MuKuai[i].containerIndex : s.ShiKuai[i].containerIndex;
                if (ck != kind::OnPan || ci != e)
                    error(d, "balance", -1, field, "link-not-returned",
                          "names " + slot_path(table, en.index) + ", but that block does not say it lies on the pan: "
                          "it is weighed while the rules that move it go by its own fields; write \"containerKind\": "
                          "2, \"containerIndex\": " + num(e) + " there");
            }
            if (weight) {
                const FaMaRecord& f = s.FaMa[i];
                // In a weight's pan field 2 means the left pan and 1 the right one. The weight
                // must also have outOfBox at 1, so a matching side alone is not enough.
                const int side = std::string_view(name) == "leftPan" ? 2 : 1;
                if (f.pan != side || f.outOfBox != 1)
                    error(d, "balance", -1, field, "link-not-returned",
                          "names weights[" + num(en.index) + "], but that weight does not say it lies on this pan: the "
                          "pupil sees it in its place while the pan counts it; write \"outOfBox\": 1, \"pan\": " +
                          num(side) + " there");
            }
        }
    }
    // Blocks that say they lie on a pan that does not list them.
    for (const auto& [table, code] : {std::pair{"stones", kind::StoneBlock}, std::pair{"woodBlocks", kind::WoodBlock}}) {
        // A plain copy of the code, because a lambda cannot capture a structured binding before
        // C++20 and the search below needs the value.
        const int kindCode = code;
        for (int i = 0; i < kSlots; ++i) {
            const bool stone = kindCode == kind::StoneBlock;
            const std::int32_t inUse = stone ? s.ShiKuai[std::size_t(i)].used : s.MuKuai[std::size_t(i)].used;
            const std::int32_t ck = stone ? s.ShiKuai[std::size_t(i)].containerKind : s.MuKuai[std::size_t(i)].containerKind;
            if (inUse == 0 || ck != kind::OnPan) continue;
            // Only kind and index are compared, so an entry that already drew a finding of its own
            // still counts as listing the block.
            const bool onList = std::any_of(listed.begin(), listed.end(), [&](const Listed& l) {
                return l.kind == kindCode && l.index == i;
            });
            if (!onList)
                error(d, table, i, "", "link-not-returned",
                      "says it lies on a balance pan, but neither pan lists it: it is not weighed and does not move "
                      "with the pan; add {\"used\": 1, \"kind\": " + num(kindCode) + ", \"index\": " + num(i) +
                      "} to the pan's list, or write \"containerKind\": 0");
        }
    }
}

// ---------------------------------------------------------------------------
// Values.

// A field that takes a few values only, or a range, with what the pupil sees
// of any other.
struct ValueRule {
    // Both limits are allowed values. effect and mend are fragments that check_values joins behind
    // the number, as "is 2: effect; mend", so they start in lower case and carry no full stop.
    const char* table;
    const char* field;
    double lo, hi;
    bool whole;  // only the values lo, lo + 1, ..., hi
    const char* effect;
    const char* mend;
};
// table must match a key of kTables, or the rule is silently passed over. field must be a single
// number in that table's layout, because check_values uses what find_field returns without testing
// it.
const ValueRule kValueRules[] = {
    {"lamps", "lit", 0, 1, true, "the pupil sees a flame that heats nothing (only 1 heats)", "write 1 (burning) or 0 (out)"},
    {"ironStands", "ringShown", 0, 1, true, "the ring is not drawn and holds nothing (only 1 shows it)", "write 1 or 0"},
    {"ironStands", "clampShown", 0, 1, true, "the clamp is not drawn (only 1 shows it)", "write 1 or 0"},
    {"ironStands", "ringHeight", 50, 350, false, "the pupil cannot drag the ring back there once it is moved",
     "write 50 to 350"},
    {"ironStands", "clampHeight", 50, 350, false, "the pupil cannot drag the clamp back there once it is moved",
     "write 50 to 350"},
    {"stopwatch", "running", 0, 1, true, "the watch neither runs nor counts as stopped", "write 1 or 0"},
    {"balance", "riderPos", 0, 150, false, "the rider stands off the beam's scale", "write 0 to 150"},
    {"balance", "nutPos", -15, 15, false, "the nut stands off the beam", "write -15 to 15"},
    {"balance", "beamAngle", -5, 5, false, "the beam is drawn at the nearest end", "write -5 to 5"},
    {"submarine", "ballast", 0, 28, false, "the dialog's slider cannot show it", "write 0 to 28"},
    {"submarine", "subDy", 0, 172, false, "the submarine is drawn outside its tank", "write 0 to 172"},
    {"springScales", "reading", 0, 5.2, false, "the pointer goes past the scale's end", "write 0 to 5.2"},
    {"pulleyBlocks", "showForce", 0, 1, true, "the force is not written beside the rope end (only 1 shows it)",
     "write 1 or 0"},
};

// Amounts that cannot be negative.
struct Amount {
    // The names follow the same conditions as those of ValueRule. Zero is an allowed amount; only
    // values below it are reported, and effect is set in the middle of the message, before the
    // advice to write 0 or more.
    const char* table;
    const char* field;
    const char* effect;
};
const Amount kAmounts[] = {
    {"beakers", "liquidMass", "the pupil sees an empty beaker whose level lies below its bottom"},
    {"cups", "liquidMass", "the pupil sees an empty cup whose level lies below its bottom"},
    {"cylinders", "liquidMass", "the pupil sees an empty cylinder whose level lies below its bottom"},
    {"stones", "mass", "the stone floats up out of its liquid and a balance tips the wrong way"},
    {"stones", "volume", "the level sinks when the stone goes in"},
    {"woodBlocks", "mass", "the block floats up out of its liquid and a balance tips the wrong way"},
    {"woodBlocks", "volume", "the level sinks when the block goes in"},
    {"hookWeights", "mass", "a scale reads less, the lever tips the wrong way"},
    {"weights", "mass", "the balance tips the wrong way"},
    {"balloons", "mass", "the balloon moves the wrong way"},
    {"balloons", "volume", "the balloon moves the wrong way"},
};

// Slots the player draws and steps: from 0 up to the first empty slot,
// within the scan.
int live_slots(const TableInfo& t, const Scene& s) {
    // A single record has no slots to count, so its presence gives 1 or 0.
    if (t.single) return presence_of(t, s, 0) != 0 ? 1 : 0;
    const int limit = t.key == "stillPictures" ? kStillScan : t.key == "movingPictures" ? kMovingScan
                      : t.key == "weights"     ? kWeights
                                               : kScanSlots;
    // A gap ends the count: with slots 0, 1 and 3 in use the result is 2, and callers leave slot 3
    // out of the value checks.
    int n = 0;
    while (n < limit && presence_of(t, s, n) != 0) ++n;
    return n;
}

// Reads a field as a double whatever its type. A double holds 32-bit integers and floats exactly,
// so comparing with a limit loses nothing. Anything that is neither a float nor a byte is read as
// an integer, so nested records must not be passed.
double value_of(const FieldInfo& f, const void* base) {
    return f.type == FieldType::Float32 ? double(get_f32(base, f.offset))
           : f.type == FieldType::Byte  ? double(*(static_cast<const std::uint8_t*>(base) + f.offset))
                                        : double(get_i32(base, f.offset));
}

// Walks a record by its layout and calls itself for nested records, extending prefix on the way.
// The names come out as the scene file would write them, with an index only where the field is an
// array.
void collect_non_finite(const RecordLayout& layout, const void* base, std::string_view table, int slot,
                        const std::string& prefix, std::vector<FieldValue>& out) {
    for (const auto& f : layout.fields) {
        const std::size_t es = field_element_size(f);
        for (int k = 0; k < f.count; ++k) {
            const auto* at = static_cast<const std::uint8_t*>(base) + f.offset + std::size_t(k) * es;
            const std::string name = prefix + std::string(f.name) + (f.count > 1 ? "[" + num(k) + "]" : "");
            if (f.type == FieldType::Record) {
                collect_non_finite(*f.nested, at, table, slot, name + ".", out);
            } else if (f.type == FieldType::Float32) {
                // The offset is 0 because the address already includes the field's offset and the
                // element's place in the array.
                const float v = get_f32(at, 0);
                if (!std::isfinite(v)) out.push_back({std::string(table), slot, name, v});
            }
        }
    }
}

}  // namespace

namespace scene_checks {

// Decides whether the model's steps may run on a copy of the tables, and stops at the first value
// out of bounds. Fields are picked by name across all tables, so a new position, size or angle
// field that the steps compute with must have its name in this list to be looked at.
bool model_safe(const Scene& s) {
    // The fields the steps add to or multiply: positions, sizes, offsets,
    // angles, readings.
    static constexpr std::string_view kGeometry[] = {
        "x",         "y",          "probeX",     "probeY",      "ringHeight",  "clampHeight", "leftPanDy",
        "rightPanDy", "riderPos",  "nutPos",     "subDx",       "subDy",       "panDx",       "panDy",
        "width",     "height",     "loadDrop",   "ropeEndDx",   "ropeEndDy",   "beamAngle",   "swingGoal",
        "targetAngle", "swingStep", "reading",   "startReading", "oscTime",    "leftNutDx",   "rightNutDx",
        "dx",        "columnCm",   "rise",
    };
    // Every slot, in use or not: a chain of weights may lead through any.
    for (const auto& t : kTables) {
        for (int i = 0; i < t.slotCount; ++i) {
            const void* base = record_of(t, s, i);
            for (const auto& f : t.layout->fields) {
                // Leaves out arrays, colours and the types that are neither Int32 nor Float32, so
                // a listed name counts only where it is a single plain number.
                if (f.count != 1 || f.color || (f.type != FieldType::Int32 && f.type != FieldType::Float32)) continue;
                if (std::find(std::begin(kGeometry), std::end(kGeometry), f.name) == std::end(kGeometry)) continue;
                // far is also true for NaN and the infinities, because it negates a test that they
                // fail, so a value that is not finite makes the scene unfit too.
                if (far(value_of(f, base))) return false;
            }
        }
    }
    // Annotations are looked at only up to the first unused one, unlike the tables above, where
    // empty slots count as well.
    for (int i = 0; i < kAnnotationScan && s.zhu_shi[std::size_t(i)].used != 0; ++i) {
        const ZhuShiRecord& z = s.zhu_shi[std::size_t(i)];
        if (far(z.x) || far(z.y) || far(z.fontHeight) || far(z.fontSize)) return false;
    }
    return true;
}

std::vector<FieldValue> non_finite_fields(const Scene& s) {
    std::vector<FieldValue> out;
    for (const auto& t : kTables) {
        const int n = live_slots(t, s);
        // Slot -1 marks a single record, so its path is written without an index.
        for (int i = 0; i < n; ++i) collect_non_finite(*t.layout, record_of(t, s, i), t.key, t.single ? -1 : i, "", out);
    }
    return out;
}

// The two sides of a link are checked apart, so that a one-sided link is found from whichever end
// states it. A scale that names weight 2 while that weight has parentKind 0 passes the first check
// and is reported by the second.
void check_links(const SceneFile& sf, Diagnostics& d) {
    check_weight_links(sf.scene, d);
    check_holder_loads(sf.scene, d);
    check_chain_loops(sf.scene, d);
    check_pans(sf.scene, d);
}

void check_values(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    for (const auto& t : kTables) {
        // Slots behind the first empty one are not judged, since the count ends there.
        const int n = live_slots(t, s);
        for (int i = 0; i < n; ++i) {
            const void* base = record_of(t, s, i);
            const int slot = t.single ? -1 : i;
            for (const ValueRule& r : kValueRules) {
                if (t.key != r.table) continue;
                const FieldInfo* f = find_field(*t.layout, r.field);
                const double v = value_of(*f, base);
                // Numbers that are not finite are left to the not-finite findings below. The
                // limits hold for floats as stored: a float 5.2 widens to about 5.1999998 and so
                // passes an upper limit of 5.2.
                if (!(v >= r.lo && v <= r.hi) && std::isfinite(v))
                    warn(d, t.key, slot, r.field, "value-out-of-range",
                         "is " + number(v) + ": " + r.effect + "; " + r.mend);
            }
            for (const Amount& a : kAmounts) {
                if (t.key != a.table) continue;
                const double v = value_of(*find_field(*t.layout, a.field), base);
                if (v < 0) warn(d, t.key, slot, a.field, "value-out-of-range",
                                "is " + number(v) + ", less than nothing: " + a.effect + "; write 0 or more");
            }
        }
    }
    // Floats that are not numbers: the player cannot compute with them and
    // skips the step or draws at 0.
    for (const FieldValue& f : non_finite_fields(s))
        warn(d, f.table, f.slot, f.field, "not-finite",
             "is " + format_float(f.value) + ", not a number the player can compute with: what depends on it stands "
             "still or is drawn at 0; write a number");
    // The second number is the highest valid state: 2, tilted, for beakers and cylinders, but 1
    // for cups. State 2 is therefore fine for a beaker and reported for a cup.
    for (const auto& [table, top] : {std::pair{"beakers", 2}, std::pair{"cylinders", 2}, std::pair{"cups", 1}}) {
        const TableInfo* t = find_table(table);
        for (int i = 0; i < live_slots(*t, s); ++i) {
            const std::int32_t st = presence_of(*t, s, i);
            // State 0 does not reach this test, because live_slots stops at the first slot whose
            // presence is 0.
            if (st > top || st < 0)
                warn(d, table, i, "state", "value-out-of-range",
                     "is " + num(st) + ": the " + std::string(t->what) + " is neither drawn nor filled; write 1 " +
                         (top == 2 ? "(upright) or 2 (tilted)" : "(a cup is never tilted)"));
        }
    }
    // The grid and mode switches are single values of the scene, so the finding has the switch's
    // name in place of a table, with slot -1 and no field.
    if (s.gridOn != 0 && s.gridOn != 1)
        warn(d, "gridOn", -1, "", "value-out-of-range", "is " + num(s.gridOn) + ": only 1 draws the grid; write 1 or 0");
    if (s.dynamicMode != 0 && s.dynamicMode != 1)
        warn(d, "dynamicMode", -1, "", "value-out-of-range",
             "is " + num(s.dynamicMode) + ": the scene starts static (only 1 runs it); write 1 or 0");
}

}  // namespace scene_checks
