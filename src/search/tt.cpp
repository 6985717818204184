// The transposition table, addressed by the position key.
//
// The table behaves as one array of TT_SIZE entries, zero at the start.
// A search uses few of its slots, and each would touch its own page of a
// real array of that size: a second's search faulted in most of 128 MiB.
// So the slots in use are first kept in a small open-addressed map from
// slot to entry, which grows as it fills; a map grown to a million slots
// moves its entries into the array itself.
#include "search.h"
#include "../eval/eval.h"

static_assert(TT_SIZE == 1 << 24, "the entries keep the key's top byte only");

namespace {

struct alignas(HAS_LOCK_KEY ? 32 : 16) MapEntry {
    uint32_t slot_plus_one;   // 0: free
    TTEntry entry;
};
constexpr int FIRST_MAP_BITS = 16;
constexpr int LAST_MAP_BITS = 21;   // the map holds at most 2^20 slots

MapEntry* map;
int map_bits;
int map_used;
TTEntry* array;   // the whole table, once the map is outgrown
const TTEntry ZERO_ENTRY{};

constexpr std::size_t map_bytes(int bits) { return sizeof(MapEntry) << bits; }

// Home of a slot in the map: the slots are key bits, already well mixed;
// the multiplication spreads neighbouring slots apart.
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

void allocate_map(int bits) {
    map_bits = bits;
    map_used = 0;
    map = static_cast<MapEntry*>(allocate_table(map_bytes(bits)));
}

// A map twice the size, or the array when the map is at its largest.
void grow() {
    MapEntry* const old = map;
    const int old_bits = map_bits;
    if (old_bits == LAST_MAP_BITS) {
        array = static_cast<TTEntry*>(allocate_table(sizeof(TTEntry) * TT_SIZE));
        for (uint32_t i = 0; i < (1u << old_bits); ++i)
            if (old[i].slot_plus_one) array[old[i].slot_plus_one - 1] = old[i].entry;
        map = nullptr;
        map_bits = 0;
    } else {
        allocate_map(old_bits + 1);
        for (uint32_t i = 0; i < (1u << old_bits); ++i) {
            if (!old[i].slot_plus_one) continue;
            find(static_cast<int>(old[i].slot_plus_one - 1)) = old[i];
            ++map_used;
        }
    }
    release_table(old, map_bytes(old_bits));
}

}  // namespace

const TTEntry& tt_read(int slot) {
    if (array) return array[slot];
    if (!map) return ZERO_ENTRY;
    const MapEntry& m = find(slot);
    return m.slot_plus_one ? m.entry : ZERO_ENTRY;
}

TTEntry& tt_write(int slot) {
    if (array) return array[slot];
    if (!map) allocate_map(FIRST_MAP_BITS);
    MapEntry* m = &find(slot);
    if (m->slot_plus_one) return m->entry;
    if (2 * (map_used + 1) > (1 << map_bits)) {   // keep the map at most half full
        grow();
        if (array) return array[slot];
        m = &find(slot);
    }
    m->slot_plus_one = static_cast<uint32_t>(slot) + 1;
    ++map_used;
    return m->entry;
}

void tt_prefetch(int slot) {
    if (array)
        prefetch(&array[slot]);
    else if (map)
        prefetch(&map[home(slot)]);
}

void tt_clear() {
    if (array) release_table(array, sizeof(TTEntry) * TT_SIZE);
    if (map) release_table(map, map_bytes(map_bits));
    array = nullptr;
    map = nullptr;
    map_bits = map_used = 0;
}

int tt_index(int32_t key) {
    const int r = key % TT_SIZE;   // takes the key's sign
    return r < 0 ? -r : r;
}

namespace {

// The knightmate table also demands the second key before trusting a score.
inline bool same_position(const TTEntry& e) {
#if defined(TARN_KNIGHTMATE)
    return tt_same_key(e, board.hash) && e.lock == board.lock_key;
#else
    return tt_same_key(e, board.hash);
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
    if (tt_same_key(e, board.hash) && e.depth > depth) return;   // keep the deeper result
    e.check = tt_key_check(board.hash);
#if defined(TARN_KNIGHTMATE)
    e.lock = board.lock_key;
#endif
    e.depth = static_cast<int8_t>(depth);
    e.from = static_cast<uint8_t>(move_from(best));
    e.to = static_cast<uint8_t>(move_to(best));
    e.bound = static_cast<uint8_t>(alpha >= beta ? TT_LOWER : alpha > entry_alpha ? TT_EXACT : TT_UPPER);
    e.score = static_cast<int16_t>(alpha);
}

// The child's slot in each table the search will probe: the transposition
// table only when the child is searched full width.
void prefetch_position_entries(int in_quiesce) {
    if constexpr (HAS_TT) {
        if (!in_quiesce) tt_prefetch(tt_index(board.hash));
    }
    if constexpr (HAS_EVAL_CACHE) prefetch(&eval_cache_entry());
    if constexpr (HAS_PAWN_HASH) prefetch(&pawn_hash_table[pawn_hash_slot(board.pawn_key)]);
}
