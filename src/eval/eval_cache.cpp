// The evaluation cache table. Zero-initialised: an empty entry holds no
// kings, so no position matches it.
#include <algorithm>
#include <iterator>
#include "eval.h"

EvalCacheEntry eval_cache[HAS_EVAL_CACHE ? EVAL_CACHE_SIZE : 1];

void clear_eval_cache() { std::fill(std::begin(eval_cache), std::end(eval_cache), EvalCacheEntry{}); }
