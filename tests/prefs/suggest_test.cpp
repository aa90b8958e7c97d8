// Keyword suggestions: the ranking of a word on its counts, the counting of
// words and phrases in titles, the suggestions of a forum (ranked, covered
// ones left out, phrases only where their words say less), what taking one
// does, and which titles count as the user's decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "prefs/keyword_lists_fixture.h"
#include "prefs/prefs.h"
#include "prefs/suggest.h"

namespace {

// ---- the ranking on counts ----------------------------------------------------------

TEST(SuggestRanking, MoreSupportOutweighsAPerfectShareOfFewTitles) {
    // The first pair of counts must rank above the second. wilson_lower_bound takes marked before
    // counted, while judge_word further down takes counted before marked, so a row copied between
    // these tests needs its numbers swapped.
    struct Pair {
        int32_t a_marked, a_counted, b_marked, b_counted;
    };
    const Pair better_first[] = {
        {14, 15, 2, 2},                       // 93 % of 15 titles says more than 100 % of 2
        {14, 15, 1, 1},     {30, 30, 14, 15}, // the same share on more titles
        {400, 400, 30, 30}, {9, 10, 4, 8},
    };
    // With z at 1.645, 14 of 15 gives a bound of about 0.75, while 2 of 2 gives 2 / (2 + 2.71),
    // about 0.42. A plain share would put 2 of 2 first.
    for (const Pair& p : better_first)
        EXPECT_GT(wilson_lower_bound(p.a_marked, p.a_counted),
                  wilson_lower_bound(p.b_marked, p.b_counted))
            << p.a_marked << "/" << p.a_counted << " against " << p.b_marked << "/" << p.b_counted;
    // Nothing counted must give exactly 0, although the usual formula divides by the count.
    EXPECT_EQ(wilson_lower_bound(0, 0), 0);
    // Bounds that must hold for many shares at once are wider.
    EXPECT_EQ(confidence_z_for(1), CONFIDENCE_Z);
    // 3.29 is the one-sided normal quantile for an error of 0.05 shared among 100 choices; for a
    // single choice it is about 1.645.
    EXPECT_NEAR(confidence_z_for(100), 3.29, 0.01);
    EXPECT_GT(confidence_z_for(10000), confidence_z_for(100));
    // At the wider z, 12 of 12 drops from about 0.82 to about 0.53, so a perfect share needs more
    // titles once many terms compete.
    EXPECT_LT(wilson_lower_bound(12, 12, confidence_z_for(100)), wilson_lower_bound(12, 12));
    EXPECT_LT(wilson_lower_bound(14, 15), 14.0 / 15);
    // With every title marked the bound is n / (n + z * z): 5 / (5 + 2.71) = 0.649. This pins the
    // value of the default z, where the comparisons above pin only the order.
    EXPECT_NEAR(wilson_lower_bound(5, 5), 0.649, 0.001);
}

// One word's counts beside the counts of the whole forum. The forum's marked share is the habit a
// word has to stand out from.
struct JudgeCase {
    const char* what;
    int32_t counted, marked, forum_counted, forum_marked;
    bool suggested;
    // Read only when a suggestion is expected, so rows that expect none leave it at its default.
    SuggestionKind kind = SuggestionKind::preference;
};

TEST(SuggestRanking, WordsJudgedOnTheirCounts) {
    // The rows sit in pairs around the limits. Five titles are enough and four are not; a word in
    // 100 of 200 titles is still judged, one in 110 is not. For the habit, the Wilson bound of 30
    // out of 30 bypassed is about 0.92, under the forum's 0.95, while 400 out of 400 reaches 0.99.
    // Likewise 40 of 40 marked gives 0.94, under a habit of 0.97.
    const JudgeCase cases[] = {
        {"consistently marked", 15, 14, 200, 80, true},
        {"consistently bypassed", 12, 0, 200, 80, true, SuggestionKind::non_preference},
        {"five of five is enough support", 5, 5, 200, 80, true},
        {"four titles are too few", 4, 4, 200, 80, false},
        {"mixed", 12, 6, 200, 80, false},
        {"nine of ten: not consistent enough", 10, 9, 200, 80, true},
        {"seven of ten: not consistent enough", 10, 7, 200, 80, false},
        {"in most titles", 110, 110, 200, 150, false},
        {"in exactly half the titles", 100, 100, 200, 120, true},
        // A user who bypasses 95 % of a forum: 30 bypassed titles of a word
        // say no more than the habit, 400 do.
        {"bypassed no more than the habit", 30, 0, 1000, 50, false},
        {"bypassed beyond the habit", 400, 0, 1000, 50, true, SuggestionKind::non_preference},
        {"marked no more than the habit", 40, 40, 100, 97, false},
        {"no titles at all", 0, 0, 0, 0, false},
    };
    for (const JudgeCase& c : cases) {
        WordJudgement j = judge_word(c.counted, c.marked, c.forum_counted, c.forum_marked, {});
        EXPECT_EQ(j.suggested, c.suggested) << c.what;
        // The kind and score of a word that is not suggested are left open here; callers must look
        // at `suggested` first.
        if (c.suggested) {
            EXPECT_EQ(j.kind, c.kind) << c.what;
            EXPECT_GT(j.score, 0) << c.what;
        }
    }
}

TEST(SuggestRanking, ScoreWeighsTheForumsHabit) {
    // In a forum the user mostly bypasses, a word marked in 10 of 12 titles
    // tells more than one bypassed in 40 of 40.
    const WordJudgement marked = judge_word(12, 10, 1000, 100, {});
    // The forum is marked at 10 %, so a bypassed share of 100 % is only a little above the usual
    // 90 %, while 10 of 12 marked is about 83 % against 10 %.
    const WordJudgement bypassed = judge_word(40, 0, 1000, 100, {});
    // Both must be suggested before their scores are compared, as the tests demand nothing of the
    // score of a rejected word.
    ASSERT_TRUE(marked.suggested && bypassed.suggested);
    EXPECT_GT(marked.score, bypassed.score);
    // Where the user marks most, the other way round.
    const WordJudgement marked_there = judge_word(40, 40, 1000, 900, {});
    // The mirror image: 10 of 12 titles bypassed where the user marks 90 %, against 40 of 40
    // marked.
    const WordJudgement bypassed_there = judge_word(12, 2, 1000, 900, {});
    ASSERT_TRUE(marked_there.suggested && bypassed_there.suggested);
    EXPECT_GT(bypassed_there.score, marked_there.score);
}

// ---- counting ------------------------------------------------------------------------

const CountedTerm* find_term(const TermCounts& counts, const std::string& text) {
    // The comparison is exact, so callers ask in lower case, the form in which terms are given.
    // The pointer leads into `counts.terms` and is good only while that object lives unchanged.
    for (const CountedTerm& t : counts.terms)
        if (t.text == text) return &t;
    // Null means the term was not given at all; the tests of left-out words rely on it.
    return nullptr;
}

TEST(SuggestCounting, WordsAndPhrasesOncePerTitle) {
    // Case, a hyphen, double blanks, a repeated word and a box character each appear in some
    // title. The hex escape in the last one ends at the "t" because that is no hex digit; a
    // following letter from a to f would be read as part of it.
    const std::vector<TitleEvidence> titles = {
        {"SCSI hard disk", 4, true},      {"scsi-2 hard  disk", 4, true},
        {"The hard-disk help", 4, false}, {"Disk disk DISK", 7, false},
        {"80386 or 486 board", 7, true},  {"a b c board", 7, false},
        {"scsi\xB3terminator", 4, true},
    };
    // A minimum of one title keeps even the terms found once, so an absent term was rejected for
    // what it is and not for being rare.
    const TermCounts counts = count_terms({.titles = titles}, 1);
    EXPECT_EQ(counts.titles, 7);
    EXPECT_EQ(counts.marked, 4);
    struct Expected {
        const char* text;
        int32_t counted, marked;
        // The one section that holds all the term's titles, or -1 when they lie in several.
        int section;
    };
    // "hard" is in the first three titles, the third of them unmarked, hence 3 and 2. "hard disk"
    // loses the hyphenated title but keeps the one with two blanks, hence 2 and 2.
    const Expected expected[] = {
        {"scsi", 3, 3, 4},  // "scsi-2" holds the word, a box character ends one
        {"disk", 4, 2, -1}, // once in "Disk disk DISK"; in sections 4 and 7
        {"hard", 3, 2, 4},
        {"hard disk", 2, 2, 4}, // blanks only between the words: not "hard-disk"
        {"board", 2, 1, 7},
        {"terminator", 1, 1, 4},
        {"scsi hard", 1, 1, 4}, // the "2" of "scsi-2 hard" breaks the phrase
    };
    for (const Expected& e : expected) {
        const CountedTerm* t = find_term(counts, e.text);
        // The checks below go through the pointer, so a missing term has to end the test here.
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->counted, e.counted) << e.text;
        EXPECT_EQ(t->marked, e.marked) << e.text;
        EXPECT_EQ(t->section, e.section) << e.text;
    }
    // The hyphen in "hard-disk help" breaks only the phrase across it; the word behind it can
    // still begin a new one.
    EXPECT_NE(find_term(counts, "disk help"), nullptr);
    // Numbers, stop words, single letters, phrases across them and of a
    // word twice are left out.
    for (const char* absent :
         {"80386", "486", "the", "or", "a", "b", "the hard", "disk disk", "2 hard", "386 or"})
        EXPECT_EQ(find_term(counts, absent), nullptr) << absent;
    EXPECT_NE(find_term(counts, "help"), nullptr); // no stop word: a forum may say it all the time
    EXPECT_TRUE(is_stop_word("the") && is_stop_word("re") && !is_stop_word("scsi"));
}

TEST(SuggestCounting, OnlyTermsOnEnoughTitlesAreGiven) {
    std::vector<TitleEvidence> titles;
    // "modem speed" stands on exactly five titles, which shows that the minimum is inclusive.
    // "modem" reaches six, while "noise" and its phrase stay at one.
    for (int i = 0; i < 5; ++i)
        titles.push_back({"modem speed", 1, true});
    titles.push_back({"modem noise", 1, false});
    const TermCounts counts = count_terms({.titles = titles}, 5);
    EXPECT_NE(find_term(counts, "modem"), nullptr);
    EXPECT_NE(find_term(counts, "modem speed"), nullptr);
    EXPECT_EQ(find_term(counts, "noise"), nullptr);
    EXPECT_EQ(find_term(counts, "modem noise"), nullptr);
}

// ---- the suggestions of a forum ------------------------------------------------------

struct SuggestForum : ::testing::Test {
    // These lists start without keywords and the fixture is built anew for each test, so nothing
    // is covered until a test fills a list itself.
    GlobalKeywords global;
    Forum forum;
    // A deque keeps references to its elements valid when it grows at the end. A vector would move
    // its strings, and the short ones hold their text inside the object, so the titles in
    // `evidence` would dangle.
    std::deque<std::string> texts; // the evidence points into these; they never move
    std::vector<TitleEvidence> evidence;

    SuggestForum() {
        // Sections 1 to 3 are the only ones defined. A later test relies on section 9 not
        // existing.
        for (int s : {1, 2, 3})
            define_section(forum, s, "Section");
    }
    // The first `marked` of the `count` titles carry the mark, the rest are bypassed; 15 with 14
    // gives fourteen marked and one not.
    void titles(int count, const std::string& text, int section, int marked) {
        for (int i = 0; i < count; ++i) {
            // and a word of its own, too rare to count
            texts.push_back(text + " x" + std::to_string(texts.size()));
            // The cast is needed because braces refuse to narrow an int variable to the 16-bit
            // section.
            evidence.push_back({texts.back(), static_cast<int16_t>(section), i < marked});
        }
    }
    // The user's habit: half of everything else marked.
    void filler(int count) {
        // Marks repeat every four titles and the two endings every two, so "news" and "talk" are
        // each marked half the time: among the odd numbers, 1 is marked and 3 is not. The sections
        // repeat every three, which spreads the marks over all of them.
        for (int i = 0; i < count; ++i) {
            texts.push_back("chat item" + std::to_string(i) + (i % 2 ? " news" : " talk"));
            evidence.push_back({texts.back(), static_cast<int16_t>(1 + i % 3), i % 4 < 2});
        }
    }
    Suggestions suggest() {
        // Everything is worked out again from the evidence and lists as they are now, so a test
        // may add titles or keywords between two calls.
        return suggest_keywords({.titles = evidence}, forum, global);
    }
};

const KeywordSuggestion* find_suggestion(const Suggestions& s, const std::string& text) {
    // The result points into the list passed in. With a temporary, as in
    // `find_suggestion(suggest(), ...)`, it may only be compared with null in the same expression.
    for (const KeywordSuggestion& k : s.list)
        if (k.text == text) return &k;
    return nullptr;
}

TEST_F(SuggestForum, RankedWithKindScopeAndAPatternThatMatchesTheTitlesCounted) {
    // "scsi" gathers its counts from this line and the next: 15 + 10 titles and 14 + 10 marks, in
    // two sections. "controller" and "cable" have one section each.
    titles(15, "scsi controller", 1, 14); // mixed with the filler's sections below
    titles(10, "scsi cable", 2, 10);
    titles(12, "flame war", 3, 0);
    titles(6, "laser toner", 2, 6);
    // Besides setting a habit near one half, the filler keeps the tested words well below half of
    // all titles, above which a word is not suggested.
    filler(200);
    const Suggestions s = suggest();
    // The best supported, most consistent first; neutral words not at all.
    auto rank = [&](const char* text) {
        for (size_t i = 0; i < s.list.size(); ++i)
            if (s.list[i].text == text) return static_cast<int>(i);
        ADD_FAILURE() << text << " is not suggested";
        return -1;
    };
    // The order of these four is that of their Wilson bounds at 1.645: about 0.84 for 24 of 25,
    // 0.79 for 10 of 10, 0.75 for 14 of 15 and 0.69 for 6 of 6.
    EXPECT_LT(rank("scsi"), rank("cable"));       // 24 of 25, 10 of 10
    EXPECT_LT(rank("cable"), rank("controller")); // 10 of 10, 14 of 15
    EXPECT_LT(rank("controller"), rank("laser")); // 14 of 15, 6 of 6
    EXPECT_EQ(find_suggestion(s, "chat"), nullptr);
    EXPECT_EQ(find_suggestion(s, "news"), nullptr);
    const KeywordSuggestion* scsi = find_suggestion(s, "scsi");
    EXPECT_EQ(scsi->kind, SuggestionKind::preference);
    EXPECT_EQ(scsi->section, -1); // sections 1 and 2
    EXPECT_EQ(scsi->counted, 25);
    EXPECT_EQ(scsi->marked, 24);
    EXPECT_EQ(suggestion_evidence(*scsi), "R in 24 of 25 titles");
    const KeywordSuggestion* flame = find_suggestion(s, "flame");
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->kind, SuggestionKind::non_preference);
    EXPECT_EQ(flame->section, 3);
    EXPECT_EQ(suggestion_scope(*flame), "section 3");
    // Equal scores may stand in either order. Starting at 1 also keeps an empty list from being
    // indexed.
    for (size_t i = 1; i < s.list.size(); ++i)
        EXPECT_GE(s.list[i - 1].score, s.list[i].score);
    // Each pattern matches exactly the titles it was counted on.
    for (const KeywordSuggestion& k : s.list) {
        int32_t matched = 0, marked = 0;
        char framed[FRAMED_TITLE_SIZE];
        for (const TitleEvidence& e : evidence) {
            // The copy into a std::string supplies the terminating zero that frame_title's C
            // string needs; a view of the title does not promise one.
            frame_title(std::string(e.title).c_str(), framed);
            // The comma keeps both additions under the `if`; `marked` grows by one only for a
            // title that carries the mark.
            if (pattern_search(k.pattern.c_str(), framed)) ++matched, marked += e.marked;
        }
        EXPECT_EQ(matched, k.counted) << k.pattern;
        EXPECT_EQ(marked, k.marked) << k.pattern;
    }
}

TEST_F(SuggestForum, WordsAKeywordAlreadyMatchesAreLeftOut) {
    titles(15, "scsi controller", 1, 15);
    titles(12, "flame war", 3, 0);
    titles(12, "hot dog", 2, 12);
    titles(12, "laser toner", 2, 0);
    filler(200);
    struct Case {
        const char* what;
        List list;
        const char* keyword;
        // The words that must vanish because of the keyword, and those that must survive it. The
        // second list guards against a keyword that clears away too much.
        std::vector<const char*> gone, kept;
    };
    // Covering means matching the word alone: "contr" is found inside "controller", but "hot dog"
    // is found in neither "hot" nor "dog", so both stay.
    const Case cases[] = {
        {"the word itself", FP, "scsi", {"scsi"}, {"controller", "flame"}},
        {"a bar pattern", GN, "|flame|", {"flame"}, {"war", "scsi"}},
        {"any kind covers", SS, "|toner", {"toner"}, {"laser"}},
        {"a part of the word", FS, "contr", {"controller"}, {"scsi"}},
        {"a pattern wider than the word does not", GP, "hot dog", {}, {"dog", "hot"}},
        {"a keyword of another section still does", SN, "laser", {"laser"}, {"toner"}},
    };
    for (const Case& c : cases) {
        // The assignment leaves this keyword as the only one in its list, and the clear at the end
        // of the loop restores the empty state. Without that, later rows would also see the
        // keywords of earlier ones.
        list_of(forum, global, c.list) = {c.keyword};
        const Suggestions s = suggest();
        for (const char* gone : c.gone)
            EXPECT_EQ(find_suggestion(s, gone), nullptr) << c.what;
        for (const char* kept : c.kept)
            EXPECT_NE(find_suggestion(s, kept), nullptr) << c.what;
        // `covered` counts what was left out because of keywords; the row that hides no single
        // word makes no claim about it.
        if (!c.gone.empty()) {
            EXPECT_GT(s.covered, 0) << c.what;
        }
        list_of(forum, global, c.list).clear();
    }
}

TEST_F(SuggestForum, APhraseOnlyWhereItsWordsSayLess) {
    // "disk" ends up on 24 titles, half of them marked, and so says nothing by itself. "hard" and
    // "floppy" each decide all of their twelve.
    titles(12, "hard disk", 1, 12);
    titles(12, "floppy disk", 2, 0);
    titles(12, "ink jet", 1, 12); // the words say it all: no phrase
    filler(200);
    const Suggestions s = suggest();
    EXPECT_EQ(find_suggestion(s, "disk"), nullptr); // mixed
    const KeywordSuggestion* hard = find_suggestion(s, "hard");
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(find_suggestion(s, "hard disk"), nullptr); // "hard" covers its titles
    EXPECT_NE(find_suggestion(s, "ink"), nullptr);
    EXPECT_EQ(find_suggestion(s, "ink jet"), nullptr);
    // Once "hard" is a keyword the phrase is still not needed; with "hard"
    // mixed, it is.
    titles(12, "hard luck", 2, 0);
    // "hard" is now on 24 titles with 12 marked, as mixed as "disk", and only the two together
    // single out the marked twelve.
    const Suggestions mixed = suggest();
    EXPECT_EQ(find_suggestion(mixed, "hard"), nullptr);
    const KeywordSuggestion* phrase = find_suggestion(mixed, "hard disk");
    ASSERT_NE(phrase, nullptr);
    // Bars at both ends hold the phrase to whole words.
    EXPECT_EQ(phrase->pattern, "|hard disk|");
    EXPECT_EQ(phrase->section, 1);
}

TEST_F(SuggestForum, APhraseAmongThousandsNeedsMoreSupport) {
    titles(12, "hard disk", 1, 12);
    titles(12, "hard luck", 2, 0);
    titles(12, "floppy disk", 3, 0);
    filler(200);
    // The same titles do give the phrase while few others compete, so its loss below comes from
    // the crowd added in between.
    ASSERT_NE(find_suggestion(suggest(), "hard disk"), nullptr);
    // Two thousand more phrases of five titles each: among so many, twelve
    // of twelve could be chance.
    for (int k = 0; k < 2000; ++k)
        for (int i = 0; i < 5; ++i) {
            // Each k makes a new pair of words and so a new phrase, on just enough titles to be
            // considered. With two of five marked, none is consistent itself. Among some 2000
            // candidates the bound for 12 of 12 falls to about 0.42, from 0.82 for a single one.
            texts.push_back("wa" + std::to_string(k) + " wb" + std::to_string(k));
            evidence.push_back({texts.back(), 1, i < 2});
        }
    EXPECT_EQ(find_suggestion(suggest(), "hard disk"), nullptr);
}

TEST_F(SuggestForum, WhyNothingIsSuggested) {
    // The reasons are tried from the least history to the most, each step adding to the titles of
    // the one before.
    EXPECT_EQ(no_suggestion_reason(suggest()),
              "No history yet: no title of this forum has been marked or bypassed before.");
    titles(4, "scsi", 1, 4);
    EXPECT_EQ(no_suggestion_reason(suggest()),
              "Too little history: 4 titles decided on, and no word in 5 of them.");
    // Now 44 titles: "chat" is on 40 and "news" and "talk" on 20 each, all half marked, while
    // "scsi" still has only four.
    filler(40);
    Suggestions s = suggest();
    ASSERT_TRUE(s.list.empty());
    EXPECT_EQ(no_suggestion_reason(s),
              "No word was marked or bypassed consistently enough in the 44 titles decided on.");
    titles(20, "flame", 2, 0);
    // "flame" is bypassed in 20 of 20 and would be suggested; the keyword alone keeps the list
    // empty, and the reason has to say so.
    list_of(forum, global, GS) = {"flame"};
    s = suggest();
    ASSERT_TRUE(s.list.empty());
    EXPECT_EQ(no_suggestion_reason(s),
              "Every word marked or bypassed consistently is covered by a keyword already.");
}

TEST_F(SuggestForum, TakingASuggestionAddsItToItsListOnce) {
    // The fields are pattern, text, kind, section, counted, marked and score; section -1 sends the
    // keyword to the forum's own list. Inside this test the name hides the keyword flag
    // `forum_preference` used in the decision table below.
    KeywordSuggestion forum_preference{"|scsi|", "scsi", SuggestionKind::preference, -1, 15, 14, 1};
    KeywordSuggestion section_non{"|flame|", "flame", SuggestionKind::non_preference, 3, 12, 0, 1};
    KeywordSuggestion no_section{"|mail|", "mail", SuggestionKind::preference, 9, 12, 12, 1};
    list_of(forum, global, FP) = {"dog"};
    EXPECT_TRUE(take_suggestion(forum, forum_preference));
    // A second taking returns false and adds no duplicate.
    EXPECT_FALSE(take_suggestion(forum, forum_preference));
    EXPECT_EQ(forum.preference_keywords, (KeywordList{"dog", "|scsi|"}));
    EXPECT_TRUE(take_suggestion(forum, section_non));
    // The keyword goes to the section it was counted in and not to the forum's list as well, where
    // it would act on every section.
    EXPECT_EQ(forum.sections[3]->non_preference_keywords, (KeywordList{"|flame|"}));
    EXPECT_TRUE(forum.non_preference_keywords.empty());
    // Section 9 is not defined, so the suggestion is refused.
    EXPECT_FALSE(take_suggestion(forum, no_section));
}

// ---- the evidence ---------------------------------------------------------------------

TEST(SuggestEvidence, HistoryLinesOfTitlesNoLongerListed) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<const char*> counted; // each word once
        int32_t titles, marked;
    };
    // A thread line is a mark, a number in two columns and the title. In the first row the block
    // up to the first "EC" holds this list's placeholders and is skipped. From the copied block
    // "old news", "laser toner" and "modem" count, two of them with R. Number 19 is accepted and
    // 20 is not, and everything from "HS" on is ignored.
    const Case cases[] = {
        {"a work file: placeholders, copied lines, the history section",
         " 63TS21-Feb-91 14:30:02\r\n"
         "  4printer problems\r\n" // this list's placeholders
         " 12setup help\r\n"
         " 63EC\r\n"
         " 63TS14-Feb-91 14:30:02\r\n"
         "R 4old news\r\n"
         " 19laser toner\r\n"
         "R20out of range\r\n"
         "Rx4not a number\r\n"
         "R\r\n"
         "x 4not a thread line\r\n"
         "R 7modem\n" // a bare line feed
         " 63HS\r\n"
         "R 4printer problems\r\n",
         {"old", "news", "laser", "toner", "modem"},
         3,
         2},
        {"no block first: every thread line counts; Ctrl-Z ends it",
         "R 4one\r\n 63EC\r\n  5two\r\n\x1AR 6three\r\n",
         {"one", "two"},
         2,
         1},
        {"a block cut off in its placeholders", " 63TS21-Feb-91 14:30:02\r\n  4one\r\n", {}, 0, 0},
        {"the history section at once", " 63HS\r\nR 4one\r\n", {}, 0, 0},
        {"no line end at the end", "R 4one", {"one"}, 1, 1},
    };
    for (const Case& c : cases) {
        const TermCounts counts = count_terms({.history = c.text}, 1);
        EXPECT_EQ(counts.titles, c.titles) << c.what;
        EXPECT_EQ(counts.marked, c.marked) << c.what;
        // Taking the phrases off leaves the number of single words, so a word that slipped in from
        // a skipped line fails here even though no row names it.
        EXPECT_EQ(counts.terms.size() -
                      std::count_if(counts.terms.begin(), counts.terms.end(),
                                    [](const CountedTerm& t) { return t.phrase; }),
                  c.counted.size())
            << c.what;
        for (const char* word : c.counted)
            EXPECT_NE(find_term(counts, word), nullptr) << c.what;
    }
    // A long history is counted in pieces: the same counts as in one.
    std::string text;
    // Every third line is marked, which makes 20000 of 60000. The numbers run from 0 to 19, so the
    // terms lie in many sections and report -1.
    for (int i = 0; i < 60000; ++i) {
        // The longest line has 21 characters, so nothing is cut off.
        char line[40];
        std::snprintf(line, sizeof line, "%c%2dmodem line %d\r\n", i % 3 ? ' ' : 'R', i % 20, i);
        text += line;
    }
    const TermCounts whole = count_terms({.history = text}, 5);
    const CountedTerm* modem = find_term(whole, "modem");
    ASSERT_NE(modem, nullptr);
    EXPECT_EQ(modem->counted, 60000);
    EXPECT_EQ(modem->marked, 20000);
    EXPECT_EQ(modem->section, -1);
    // A line split or counted twice where two pieces meet would change this phrase's count.
    EXPECT_EQ(find_term(whole, "modem line")->counted, 60000);
}

// The state of one listed thread and what it tells: 1 for wanted, 0 for passed over, -1 for no
// decision by the user.
struct DecisionCase {
    const char* what;
    uint8_t history = 0;
    bool rerun = false;
    uint8_t keyword_flags = 0; // as the keyword pass set them
    uint8_t reason = REASON_UNKNOWN;
    char mark = ' ';
    int decision;
};

TEST(SuggestEvidence, WhatAListedThreadSaysOfTheUsersTaste) {
    // A blank mark alone is not a refusal. On a new thread it may only mean that nobody looked,
    // hence -1; once the thread was offered before, or in the earlier run of this list, it counts
    // as 0.
    const DecisionCase cases[] = {
        {"new and untouched", 0, false, 0, REASON_UNKNOWN, ' ', -1},
        {"new, marked by the user", 0, false, 0, REASON_UNKNOWN, 'R', 1},
        {"bypassed before, untouched", seen_before, false, 0, REASON_HISTORY_BYPASSED, ' ', 0},
        {"read before, untouched", seen_before | read_before, false, 0, REASON_HISTORY_READ, 'R',
         1},
        {"read before, unmarked now", seen_before | read_before, false, 0, REASON_HISTORY_READ, ' ',
         0},
        // A keyword taken on the screen proposes R; the mark stayed blank.
        {"a new keyword's proposal", 0, false, forum_preference, REASON_FORUM_PREFERENCE, ' ', -1},
        {"a keyword's proposal, read before", seen_before | read_before, false, forum_preference,
         REASON_HISTORY_READ, 'R', 1},
        {"rerun: the earlier run's mark", seen_in_this_list | read_in_this_list, true, 0,
         REASON_HISTORY_READ | REASON_RERUN_MARK, 'R', 1},
        {"rerun: changed on a keyword's thread", seen_in_this_list | read_in_this_list, true,
         forum_preference, REASON_FORUM_PREFERENCE | REASON_RERUN_MARK, ' ', 0},
        {"rerun: a thread the earlier run did not list", 0, true, 0,
         REASON_UNKNOWN | REASON_RERUN_MARK, ' ', -1},
    };
    for (const DecisionCase& c : cases) {
        Settings settings;
        settings.history_mode = HISTORY_READ;
        settings.rerun_mode = c.rerun ? 2 : 1;
        Thread t;
        // The fields are filled in directly and no keyword or history pass runs, so a row can hold
        // any combination, even a keyword's reason beside a blank mark.
        t.history_flags = c.history;
        t.keyword_flags = c.keyword_flags;
        t.reason = c.reason;
        t.mark = c.mark;
        EXPECT_EQ(listed_thread_decision(t, settings), c.decision) << c.what;
    }
}

} // namespace
