/*
 * The words and two-word phrases of the titles decided on, each counted
 * once per title with the titles marked among them. A history of a million
 * lines is counted in one pass: the words are interned in an open-addressed
 * table keyed by a hash taken while the title is scanned, a phrase is the
 * pair of its words' ids, and a term met twice in one title is told by the
 * number of the title it was last counted for. A long history is counted
 * in pieces side by side, straight from its text.
 */
#include <algorithm>
#include <memory>
#include <mutex>

#include "forum/forum_files.h"
#include "platform/work_split.h"

#include "prefs/prefs.h"
#include "prefs/suggest.h"

namespace {

// The only stop words: those that say nothing in any forum. Words common in
// one forum are left out by the share of titles they are in.
constexpr std::string_view STOP_WORDS[] = {
    "about", "all",  "an",   "and", "any",  "are",  "as",   "at",  "be",   "but",  "by",
    "can",   "do",   "does", "for", "from", "fw",   "fwd",  "had", "has",  "have", "how",
    "if",    "in",   "into", "is",  "it",   "its",  "me",   "my",  "no",   "not",  "of",
    "on",    "or",   "our",  "re",  "so",   "than", "that", "the", "this", "to",   "was",
    "we",    "what", "when", "who", "why",  "will", "with", "you", "your"};
static_assert(std::is_sorted(std::begin(STOP_WORDS), std::end(STOP_WORDS)));

// Letters lowered; 0 for a byte that is no part of a word (the pattern
// language's "|" matches exactly those).
struct WordBytes {
    unsigned char of[256] = {};
    constexpr WordBytes() {
        for (int c = '0'; c <= '9'; ++c)
            of[c] = static_cast<unsigned char>(c);
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = of[c - 32] = static_cast<unsigned char>(c);
    }
};
constexpr WordBytes WORD_BYTES;

struct Tally {
    int32_t counted = 0, marked = 0;
    int16_t section = -2; // -2 no title yet, -1 several sections
    uint32_t last_title = UINT32_MAX;

    void count(uint32_t title, int16_t title_section, bool is_marked) {
        if (last_title == title) return;
        last_title = title;
        ++counted;
        marked += is_marked;
        add_section(title_section);
    }
    void add_section(int16_t other) {
        if (section == -2)
            section = other;
        else if (section != other && other != -2)
            section = -1;
    }
    void add(const Tally& other) {
        counted += other.counted;
        marked += other.marked;
        add_section(other.section);
    }
};

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Open addressing with linear probing; slots hold id + 1, 0 is empty.
struct Slots {
    std::vector<uint32_t> slots = std::vector<uint32_t>(1024, 0);
    size_t used = 0;

    size_t mask() const { return slots.size() - 1; }
    template <class Rehash> void grow(Rehash hash_of) {
        std::vector<uint32_t> old(slots.size() * 2, 0);
        old.swap(slots);
        for (uint32_t id1 : old)
            if (id1) {
                size_t at = hash_of(id1 - 1) & mask();
                while (slots[at])
                    at = (at + 1) & mask();
                slots[at] = id1;
            }
    }
};

// Words are short: a loop beats a call.
bool same_text(const char* a, const char* b, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

struct Words {
    Slots table;
    std::string arena;
    std::vector<uint32_t> start;
    std::vector<uint8_t> length;
    std::vector<uint64_t> hash;
    std::vector<uint8_t> stop;
    std::vector<Tally> tally;

    std::string_view text(uint32_t id) const { return {arena.data() + start[id], length[id]}; }

    uint32_t intern(const char* word, size_t size, uint64_t h) {
        for (size_t at = h & table.mask();; at = (at + 1) & table.mask()) {
            const uint32_t id1 = table.slots[at];
            if (!id1) break;
            const uint32_t id = id1 - 1;
            if (hash[id] == h && length[id] == size &&
                same_text(arena.data() + start[id], word, size))
                return id;
        }
        const uint32_t id = static_cast<uint32_t>(tally.size());
        start.push_back(static_cast<uint32_t>(arena.size()));
        arena.append(word, size);
        length.push_back(static_cast<uint8_t>(size));
        hash.push_back(h);
        stop.push_back(is_stop_word({word, size}));
        tally.emplace_back();
        if (++table.used * 2 > table.slots.size())
            table.grow([this](uint32_t i) { return hash[i]; });
        size_t at = h & table.mask();
        while (table.slots[at])
            at = (at + 1) & table.mask();
        table.slots[at] = id + 1;
        return id;
    }
};

struct Phrases {
    Slots table;
    std::vector<uint64_t> key; // first word id << 32 | second word id
    std::vector<Tally> tally;

    Tally& of(uint64_t k) {
        const uint64_t h = mix(k);
        size_t at = h & table.mask();
        for (;; at = (at + 1) & table.mask()) {
            const uint32_t id1 = table.slots[at];
            if (!id1) break;
            if (key[id1 - 1] == k) return tally[id1 - 1];
        }
        const uint32_t id = static_cast<uint32_t>(key.size());
        key.push_back(k);
        tally.emplace_back();
        table.slots[at] = id + 1;
        if (++table.used * 2 > table.slots.size())
            table.grow([this](uint32_t i) { return mix(key[i]); });
        return tally[id];
    }
};

// Words longer than this could not stand in a keyword with their bars.
constexpr size_t LONGEST_WORD = KEYWORD_WIDTH - 2;

// One title: its words, and the phrases of neighbours with only blanks
// between them (two different ones). A number, a stop word, a word of one
// character or one too long breaks the chain of phrases.
void count_title(const TitleEvidence& e, uint32_t title, Words& words, Phrases& phrases) {
    const auto* s = reinterpret_cast<const unsigned char*>(e.title.data());
    const size_t size = e.title.size();
    char word[256];
    uint32_t previous = UINT32_MAX; // the word before, when only blanks followed it
    size_t i = 0;
    while (i < size) {
        unsigned char c = WORD_BYTES.of[s[i]];
        if (!c) {
            if (s[i] != ' ') previous = UINT32_MAX;
            ++i;
            continue;
        }
        size_t n = 0;
        bool digits_only = true;
        uint64_t h = 0xcbf29ce484222325ull;
        for (; c; c = ++i < size ? WORD_BYTES.of[s[i]] : 0) {
            digits_only = digits_only && c <= '9';
            if (n < sizeof word) word[n] = static_cast<char>(c);
            ++n;
            h = (h ^ c) * 0x100000001b3ull;
        }
        if (digits_only || n < 2 || n > LONGEST_WORD) {
            previous = UINT32_MAX;
            continue;
        }
        const uint32_t id = words.intern(word, n, mix(h));
        if (words.stop[id]) {
            previous = UINT32_MAX;
            continue;
        }
        words.tally[id].count(title, e.section, e.marked);
        if (previous != UINT32_MAX && previous != id &&
            words.length[previous] + 1 + n <= LONGEST_WORD)
            phrases.of(uint64_t(previous) << 32 | id).count(title, e.section, e.marked);
        previous = id;
    }
}

CountedTerm term_of(const Tally& t) {
    CountedTerm term;
    term.counted = t.counted;
    term.marked = t.marked;
    term.section = t.section;
    return term;
}

} // namespace

bool is_stop_word(std::string_view word) {
    return std::binary_search(std::begin(STOP_WORDS), std::end(STOP_WORDS), word);
}

namespace {

// What one part of the titles gave.
struct PartCounts {
    size_t first = 0; // its first job
    Words words;
    Phrases phrases;
    uint32_t titles = 0; // counted so far; also the number of the next one
    int32_t marked = 0;

    void count(const TitleEvidence& e) {
        count_title(e, titles++, words, phrases);
        marked += e.marked;
    }
};

// A piece of the work: history lines, or some of the other titles.
struct Job {
    std::string_view history;
    size_t first_title = 0, last_title = 0;
};

// Pieces smaller than these are not worth a thread of their own.
constexpr size_t HISTORY_PIECE = 1 << 20; // bytes
constexpr size_t TITLES_PIECE = 1 << 16;
constexpr unsigned COUNTERS = 8;

std::string_view next_line(std::string_view text, size_t& at) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The thread lines of a piece of history: a mark (blank or "R"), a section
// 0 to 19, the title.
void count_history(std::string_view text, PartCounts& part) {
    for (size_t at = 0; at < text.size();) {
        const std::string_view line = next_line(text, at);
        if (line.size() < 3 || (line[0] != ' ' && line[0] != 'R')) continue;
        const int section = two_digit_number(line[1], line[2]);
        if (section >= 0 && section < SECTION_COUNT)
            part.count({line.substr(3), static_cast<int16_t>(section), line[0] == 'R'});
    }
}

// The part of a history text that holds decisions: after the first block's
// placeholders (up to " 63EC", when the text starts with a block) and
// before " 63HS", which lists the listed threads' titles again.
std::string_view decided_lines(std::string_view text) {
    text = text.substr(0, text.find('\x1A')); // Ctrl-Z ends a DOS text
    if (text.substr(0, 5) == " 63TS") {
        const size_t end = text.find("\n 63EC");
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    if (text.substr(0, 5) == " 63HS") return {};
    return text.substr(0, text.find("\n 63HS"));
}

// The history cut at line ends into pieces of about HISTORY_PIECE bytes,
// and the titles into pieces of TITLES_PIECE.
std::vector<Job> jobs_of(const SuggestionEvidence& evidence) {
    std::vector<Job> jobs;
    const std::string_view history = decided_lines(evidence.history);
    for (size_t at = 0; at < history.size();) {
        size_t end = history.size();
        if (at + HISTORY_PIECE < history.size()) {
            const size_t line_end = history.find('\n', at + HISTORY_PIECE);
            if (line_end != std::string_view::npos) end = line_end + 1;
        }
        jobs.push_back({history.substr(at, end - at)});
        at = end;
    }
    for (size_t first = 0; first < evidence.titles.size(); first += TITLES_PIECE)
        jobs.push_back({{}, first, std::min(evidence.titles.size(), first + TITLES_PIECE)});
    return jobs;
}

// The other parts' tallies added to the first part's.
void merge_parts(std::vector<std::unique_ptr<PartCounts>>& parts) {
    PartCounts& into = *parts[0];
    std::vector<uint32_t> id_in_first;
    for (size_t k = 1; k < parts.size(); ++k) {
        const PartCounts& part = *parts[k];
        id_in_first.resize(part.words.tally.size());
        for (uint32_t id = 0; id < part.words.tally.size(); ++id) {
            const std::string_view text = part.words.text(id);
            id_in_first[id] = into.words.intern(text.data(), text.size(), part.words.hash[id]);
            into.words.tally[id_in_first[id]].add(part.words.tally[id]);
        }
        for (size_t p = 0; p < part.phrases.key.size(); ++p) {
            const uint64_t key = part.phrases.key[p];
            into.phrases.of(uint64_t(id_in_first[key >> 32]) << 32 | id_in_first[uint32_t(key)])
                .add(part.phrases.tally[p]);
        }
        into.titles += part.titles;
        into.marked += part.marked;
    }
}

} // namespace

TermCounts count_terms(const SuggestionEvidence& evidence, int32_t min_titles) {
    // The pieces are counted side by side, a few to a thread, each thread
    // into tables of its own, and added up after.
    const std::vector<Job> jobs = jobs_of(evidence);
    std::vector<std::unique_ptr<PartCounts>> parts;
    std::mutex parts_lock;
    split_work(jobs.size(), 1, COUNTERS, [&](size_t first, size_t last) {
        auto part = std::make_unique<PartCounts>();
        part->first = first;
        for (size_t j = first; j < last; ++j) {
            count_history(jobs[j].history, *part);
            for (size_t i = jobs[j].first_title; i < jobs[j].last_title; ++i)
                part->count(evidence.titles[i]);
        }
        std::lock_guard<std::mutex> hold(parts_lock);
        parts.push_back(std::move(part));
    });
    std::sort(parts.begin(), parts.end(),
              [](const auto& a, const auto& b) { return a->first < b->first; });
    merge_parts(parts);
    const Words& words = parts[0]->words;
    const Phrases& phrases = parts[0]->phrases;
    TermCounts out;
    out.marked = parts[0]->marked;
    out.titles = static_cast<int32_t>(parts[0]->titles);
    for (uint32_t id = 0; id < words.tally.size(); ++id)
        if (words.tally[id].counted >= min_titles) {
            CountedTerm term = term_of(words.tally[id]);
            term.text = words.text(id);
            out.terms.push_back(std::move(term));
        }
    for (size_t p = 0; p < phrases.key.size(); ++p)
        if (phrases.tally[p].counted >= min_titles) {
            CountedTerm term = term_of(phrases.tally[p]);
            term.phrase = true;
            term.first_word = words.text(static_cast<uint32_t>(phrases.key[p] >> 32));
            term.second_word = words.text(static_cast<uint32_t>(phrases.key[p]));
            term.text = term.first_word + " " + term.second_word;
            out.terms.push_back(std::move(term));
        }
    return out;
}
