/*
 * The ranking of one word on its counts: consistent enough, on enough
 * titles, and clearly more consistent than the user's habit in the forum.
 * The Wilson bound weighs support against consistency, so that a word
 * marked in 14 of 15 titles ranks above one marked in 2 of 2; measuring it
 * against the habit keeps the thousands of words and phrases of a long
 * history that agree with the habit by chance out of the list.
 */
#include <algorithm>
#include <cmath>

#include "prefs/suggest.h"

double confidence_z_for(int32_t judged) {
    if (judged <= 1) return CONFIDENCE_Z;
    // The z whose upper tail is 5 % shared among them, by halving.
    const double tail = 0.05 / judged;
    double low = CONFIDENCE_Z, high = 40;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (0.5 * std::erfc(mid / std::sqrt(2.0)) > tail ? low : high) = mid;
    }
    return low;
}

double wilson_lower_bound(int32_t successes, int32_t trials, double z) {
    if (trials <= 0) return 0;
    const double n = trials, p = static_cast<double>(successes) / n, z2 = z * z;
    const double centre = p + z2 / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return (centre - spread) / (1 + z2 / n);
}

WordJudgement judge_word(int32_t counted, int32_t marked, int32_t forum_counted,
                         int32_t forum_marked, const SuggestRules& rules, double z) {
    WordJudgement j;
    if (counted < rules.min_titles || forum_counted <= 0 ||
        static_cast<int64_t>(counted) * 2 > forum_counted)
        return j;
    const double marked_bound = wilson_lower_bound(marked, counted, z);
    const double bypassed_bound = wilson_lower_bound(counted - marked, counted, z);
    const double forum_marked_share = static_cast<double>(forum_marked) / forum_counted;
    j.kind = marked_bound >= bypassed_bound ? SuggestionKind::preference
                                            : SuggestionKind::non_preference;
    const double bound = std::max(marked_bound, bypassed_bound);
    const double habit =
        j.kind == SuggestionKind::preference ? forum_marked_share : 1 - forum_marked_share;
    if (habit >= 1) return j; // every title has that mark already
    j.score = (bound - habit) / (1 - habit);
    j.suggested = bound >= rules.min_consistency && j.score >= rules.min_lift;
    return j;
}
