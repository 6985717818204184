// The transposition table, addressed by the position key.
//
// The table behaves as one array of tt_slots entries, zero at the start.
// A search uses few of its slots, and each would touch its own page of the
// whole array: a second's search faulted in most of 128 MiB. So the slots
// in use are first kept in an open-addressed map from slot to entry, in the
// front part of a fixed table that it uses more of as it fills; a map grown
// to half a million slots moves its entries into the whole array. Every
// table is zero until touched, and each is touched only as far as it is used.
#include <cstring>
#include "search_internal.h"
#include "../eval/eval.h"

static_assert(TT_MIN_SLOTS >= 1 << 16, "the entries keep the key's top 16 bits only");
static_assert((TT_MIN_MIB << 20) / sizeof(TTEntry) >= TT_MIN_SLOTS);

namespace {

struct alignas(HAS_LOCK_KEY ? 32 : 16) MapEntry {
    uint32_t slot_plus_one;   // 0: free
    TTEntry entry;
};
constexpr int FIRST_MAP_BITS = 16;
constexpr int LAST_MAP_BITS = 20;   // kept at most half full
constexpr int MAP_CAPACITY = HAS_TT ? 1 << LAST_MAP_BITS : 1;

alignas(HUGE_PAGE_BYTES) TTEntry whole_table[HAS_TT ? TT_SIZE : 1];
alignas(HUGE_PAGE_BYTES) MapEntry map[MAP_CAPACITY];
alignas(HUGE_PAGE_BYTES) MapEntry spare[MAP_CAPACITY / 2 + 1];   // the entries while the map grows
// Zero until first touched: the advice comes before any write.
[[maybe_unused]] const bool whole_table_advised = advise_huge_pages(whole_table, sizeof whole_table);
[[maybe_unused]] const bool map_advised = advise_huge_pages(map, sizeof map);
[[maybe_unused]] const bool spare_advised = advise_huge_pages(spare, sizeof spare);

int tt_slots = TT_SIZE;   // a power of two
int map_bits = FIRST_MAP_BITS;
int map_used;
bool in_whole_table;

// Home of a slot in the map: the multiplication spreads neighbouring
// slots apart.
inline uint32_t home(int slot) {
    return (static_cast<uint32_t>(slot) * 0x9E3779B1u) >> (32 - map_bits);
}

// The map entry of the slot, or the free entry where it would go.
inline MapEntry& find(int slot) {
    const uint32_t mask = (1u << map_bits) - 1, wanted = static_cast<uint32_t>(slot) + 1;
    for (uint32_t i = home(slot);; i = (i + 1) & mask) {
        MapEntry& m = map[i];
        if (m.slot_plus_one == wanted || m.slot_plus_one == 0) return m;
    }
}

// The map at twice its size, or the whole table when the map is full grown.
void grow() {
    if constexpr (!HAS_TT) return;
    const std::size_t size = std::size_t{1} << map_bits;
    if (map_bits == LAST_MAP_BITS) {
        for (std::size_t i = 0; i < size; ++i)
            if (map[i].slot_plus_one) whole_table[map[i].slot_plus_one - 1] = map[i].entry;
        in_whole_table = true;
        return;
    }
    std::memcpy(spare, map, size * sizeof(MapEntry));
    std::memset(map, 0, size * sizeof(MapEntry));
    ++map_bits;
    for (std::size_t i = 0; i < size; ++i)
        if (spare[i].slot_plus_one) find(static_cast<int>(spare[i].slot_plus_one - 1)) = spare[i];
}

}  // namespace

const TTEntry& tt_read(int slot) {
    if (in_whole_table) return whole_table[slot];
    const MapEntry& m = find(slot);
    return m.entry;   // a free entry is all zero
}

TTEntry& tt_write(int slot) {
    if (in_whole_table) return whole_table[slot];
    MapEntry* m = &find(slot);
    if (m->slot_plus_one) return m->entry;
    if (2 * (map_used + 1) > (1 << map_bits)) {
        grow();
        if (in_whole_table) return whole_table[slot];
        m = &find(slot);
    }
    m->slot_plus_one = static_cast<uint32_t>(slot) + 1;
    ++map_used;
    return m->entry;
}

void tt_prefetch(int slot) {
    prefetch(in_whole_table ? static_cast<const void*>(&whole_table[slot]) : &map[home(slot)]);
}

void tt_clear() {
    if constexpr (!HAS_TT) return;
    std::memset(map, 0, sizeof(MapEntry) << map_bits);
    if (in_whole_table) std::memset(whole_table, 0, sizeof(TTEntry) * tt_slots);
    map_bits = FIRST_MAP_BITS;
    map_used = 0;
    in_whole_table = false;
}

int tt_index(int32_t key) {
    return static_cast<int>(key_magnitude(key) & static_cast<uint32_t>(tt_slots - 1));
}

int tt_resize_mib(int mib) {
    tt_clear();
    const int64_t wanted = static_cast<int64_t>(mib < TT_MIN_MIB ? TT_MIN_MIB : mib) << 20;
    tt_slots = TT_SIZE;
    while (tt_slots > TT_MIN_SLOTS && static_cast<int64_t>(sizeof(TTEntry)) * tt_slots > wanted)
        tt_slots /= 2;
    return tt_size_mib();
}

int tt_size_mib() { return static_cast<int>((sizeof(TTEntry) * static_cast<int64_t>(tt_slots)) >> 20); }

namespace {

// The knightmate table also demands the second key before trusting a score.
inline bool same_position(const TTEntry& e) {
#if defined(TARN_KNIGHTMATE)
    return tt_same_key(e, pos.board.hash) && e.lock == pos.board.lock_key;
#else
    return tt_same_key(e, pos.board.hash);
#endif
}

}  // namespace

int tt_probe(int slot, int depth, int& alpha, int& beta, int& score) {
    const TTEntry& e = tt_read(slot);
    if (!same_position(e) || e.depth < depth) return 0;
    ++hash_tries;
    score = e.score;
    if (e.bound == TT_EXACT) {
        ++hash_cuts;
        return 1;
    }
    if (e.bound == TT_LOWER) {
        if (e.score > alpha) alpha = e.score;
    } else if (e.score < beta) {
        beta = e.score;
    }
    if (alpha >= beta) {
        ++hash_cuts;
        return 1;
    }
    return 0;
}

void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best) {
    TTEntry& e = tt_write(slot);
    if (tt_same_key(e, pos.board.hash) && e.depth > depth) return;   // keep the deeper result
    e.check = tt_key_check(pos.board.hash);
#if defined(TARN_KNIGHTMATE)
    e.lock = pos.board.lock_key;
#endif
    e.depth = static_cast<int8_t>(depth);
    e.from = static_cast<uint8_t>(move_from(best));
    e.to = static_cast<uint8_t>(move_to(best));
    e.bound = static_cast<uint8_t>(alpha >= beta ? TT_LOWER : alpha > entry_alpha ? TT_EXACT : TT_UPPER);
    e.score = static_cast<int16_t>(alpha);
}

// The child's slot in each table the search will probe: the transposition
// table only when the child is searched full width.
void prefetch_position_entries(const Position& position, bool in_quiesce) {
    if constexpr (HAS_TT) {
        if (!in_quiesce) tt_prefetch(tt_index(position.board.hash));
    }
    if constexpr (HAS_PAWN_HASH) search_pawn_table.prefetch(position.board.pawn_key);
}
