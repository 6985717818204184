// The evaluation cache table. Zero-initialised: an empty entry holds no
// kings, so no position matches it.
#include <algorithm>
#include <iterator>
#include "eval.h"

alignas(HUGE_PAGE_BYTES) EvalCacheEntry eval_cache[HAS_EVAL_CACHE ? EVAL_CACHE_SIZE : 1];

namespace {
// Zero until first touched: the advice comes before any write.
[[maybe_unused]] const bool eval_cache_on_huge_pages = advise_huge_pages(eval_cache, sizeof eval_cache);
}  // namespace

void clear_eval_cache() { std::fill(std::begin(eval_cache), std::end(eval_cache), EvalCacheEntry{}); }
