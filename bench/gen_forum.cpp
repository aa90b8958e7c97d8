/*
 * Synthetic forum sets for the benchmarks: a thread list (*.QSN) of N
 * threads with titles made from word lists in sections 0 to 19 (a few
 * titles listed twice, some in another letter case), a message file (*.MSG)
 * of a target size, the messages in runs of one thread each, whose last
 * session is set off by 0xFF markers, and a
 * keyword list of plain words and wildcard patterns, and on request a
 * history file (*.VXH) whose earlier block lists most of the titles again
 * beside others, followed by the keywords as forum and section keyword
 * lines. Seeded, so the same options give the same files.
 *
 * With --taste NOISE (a percentage) the forum has a planted taste instead:
 * four liked and four disliked words, one of them in half the titles; the
 * history block's marks follow the taste (a liked word marked, a disliked
 * one bypassed, other titles marked two times in five), each mark turned
 * the other way with the chance NOISE; the thread list on top holds new
 * titles and a fifth of titles from the history. TASTE.TXT names the
 * planted words ("+word" liked, "-word" disliked) and the mark the taste
 * gives each thread of the list ("R" or " ", the section, the title, tab
 * apart).
 *
 * gen_forum --out DIR [--name NAME] [--threads N] [--msg-mb MB]
 *           [--keywords K] [--history LINES] [--seed S] [--taste NOISE]
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
// Everything random in the output flows from one generator that main seeds and passes by reference
// to the writers in turn: thread list, messages, keywords, history. The thread list comes first
// because its entries are kept in memory and the message and history writers take titles and
// sections from them. Each writer sends its lines through a buffered Out, which flushes and closes
// when the function returns. Since all of them draw from the same sequence, an added, dropped or
// reordered draw changes everything generated after it.
struct Rng {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must not be zero, since it is a divisor; the callers pass constants or
    // the sizes of non-empty lists.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
};

// All entries are lower case, which make_title relies on when it capitalizes a first word. A word
// listed twice, such as "macro", is drawn twice as often.
const char* const WORDS[] = {
    "printer", "modem",       "disk",      "drive",     "memory",   "video",     "driver",
    "setup",   "help",        "error",     "upgrade",   "board",    "card",      "monitor",
    "mouse",   "keyboard",    "laptop",    "network",   "server",   "backup",    "tape",
    "cache",   "bios",        "jumper",    "port",      "serial",   "parallel",  "cable",
    "fax",     "scanner",     "sound",     "speaker",   "joystick", "game",      "chess",
    "flight",  "simulator",   "editor",    "compiler",  "linker",   "library",   "pascal",
    "basic",   "assembly",    "macro",     "debugger",  "tsr",      "interrupt", "timer",
    "clock",   "battery",     "power",     "supply",    "fan",      "noise",     "heat",
    "crash",   "lockup",      "virus",     "scan",      "format",   "partition", "sector",
    "cluster", "file",        "directory", "path",      "batch",    "config",    "autoexec",
    "shell",   "menu",        "window",    "graphics",  "font",     "laser",     "toner",
    "ribbon",  "paper",       "label",     "envelope",  "database", "index",     "report",
    "query",   "spreadsheet", "chart",     "macro",     "word",     "letter",    "mail",
    "merge",   "address",     "phone",     "line",      "baud",     "parity",    "protocol",
    "xmodem",  "zmodem",      "kermit",    "terminal",  "script",   "logon",     "password",
    "access",  "forum",       "library",   "upload",    "download", "message",   "thread",
    "section", "sysop",       "member",    "new",       "old",      "best",      "cheap",
    "fast",    "slow",        "big",       "small",     "problem",  "question",  "answer",
    "tip",     "trick",       "hint",      "review",    "price",    "sale",      "wanted",
    "swap",    "trade",       "offer",     "deal",      "vendor",   "support",   "warranty",
    "repair",  "manual",      "book",      "telescope", "mirror",   "lens",      "eyepiece",
    "comet",   "planet",      "moon",      "star",      "orbit",    "garden",    "tomato",
    "rose",    "lawn",        "seed",      "compost",   "pest",     "beetle",    "frost",
    "spring",  "summer",      "winter",    "autumn",    "travel",   "flight",    "hotel",
    "train",   "recipe",      "wine",      "cheese",    "guitar",   "piano",     "music",
    "midi",    "record",      "camera",    "film",      "photo",    "print",     "frame"};
constexpr int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

// Indexed by section number, so the size must match the 20 used wherever a section is drawn or
// computed.
const char* const SECTIONS[20] = {
    "General Help",  "Hardware",         "Disk Drives",   "Video & Monitors", "Printers",
    "Modems & Comm", "Laptops",          "Networking",    "Programming",      "Utilities",
    "Games",         "Graphics",         "Music & Sound", "Buy/Sell/Trade",   "Vendor Support",
    "New Members",   "Library Requests", "Off Topic",     "Sysop Notes",      "Beta Testing"};

const char* const NAMES[] = {"Ann Baker", "Carl Dorsey", "Ellen Fisk", "Greg Hall",  "Ida Jones",
                             "Ken Lowe",  "Mary North",  "Olga Price", "Paul Quinn", "Rita Stone"};
// Three letters a month without separators: month m (from 0) starts at offset 3 * m and is printed
// with %.3s.
const char* const MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";

struct Options {
    std::string out = ".";
    std::string name = "BENCH";
    long threads = 1000000;
    long msg_mb = 0;
    long keywords = 0;
    long history = -1; // no history file
    uint64_t seed = 1991;
    long taste_noise = -1; // percent; -1 no planted taste
};

// One thread as listed, kept so that messages and history lines can name the same titles and
// sections.
struct ThreadEntry {
    int section;
    long number;
    std::string title;
};

// Buffered output that stops the program on a write error.
struct Out {
    std::FILE* f;
    std::string buf;
    // Bytes already handed to fwrite; what still waits in buf is not in it.
    long long written = 0;
    explicit Out(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {
        if (!f) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    void flush() {
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), f) != buf.size()) {
            std::perror("write");
            std::exit(1);
        }
        written += static_cast<long long>(buf.size());
        buf.clear();
    }
    // Ends every line with CR LF and lets the buffer grow to just over 1 MiB before it is written.
    void line(const std::string& s) {
        buf += s;
        buf += "\r\n";
        if (buf.size() > (1u << 20)) flush();
    }
    // Counts the buffered bytes too, so write_messages can steer by the file's size without
    // flushing.
    long long size() const { return written + static_cast<long long>(buf.size()); }
    // A write error may show only when stdio empties its own buffer, so the result of fclose is
    // checked as well.
    ~Out() {
        flush();
        if (std::fclose(f) != 0) {
            std::perror("close");
            std::exit(1);
        }
    }
};

// Three or four words, now and then a model number, within the 24-character
// title column; varied enough that titles seldom repeat by chance.
std::string make_title(Rng& rng) {
    std::string title;
    int words = 3 + static_cast<int>(rng.below(2));
    // A word that does not fit uses up a try, so the loop ends after eight draws even if the title
    // is then short of its three or four words.
    for (int w = 0, tries = 0; w < words && tries < 8; ++tries) {
        std::string word = WORDS[rng.below(WORD_COUNT)];
        // One word in eight becomes a number from 80086 to 80486 in steps of 100; one in six of
        // the rest becomes a version such as "v3.1".
        if (rng.below(8) == 0)
            word = std::to_string(80086 + 100 * rng.below(5));
        else if (rng.below(6) == 0)
            word = "v" + std::to_string(1 + rng.below(9)) + "." + std::to_string(rng.below(10));
        if (title.empty() && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 32);
        // The joining space counts too: after "Keyboard spreadsheet" (20 characters) "fax" still
        // fits with 20 + 3 + 1 = 24, but "disk" would make 25 and is skipped.
        if (title.size() + word.size() + (title.empty() ? 0 : 1) > 24) continue;
        if (!title.empty()) title += ' ';
        title += word;
        ++w;
    }
    if (rng.below(6) == 0 && title.size() < 24) title += '?';
    return title;
}

// Writes two lines for each thread, the heading and a count, which is why count_entries in
// bench_main halves the number of lines. Returns the entries in file order.
std::vector<ThreadEntry> write_thread_list(const Options& o, Rng& rng) {
    std::vector<ThreadEntry> threads;
    threads.reserve(static_cast<size_t>(o.threads));
    Out out(o.out + "/" + o.name + ".QSN");
    long number = 100000;
    char line[160];
    for (long i = 0; i < o.threads; ++i) {
        // Steps of 1 to 3 leave gaps but keep the numbers unique and rising.
        number += 1 + rng.below(3);
        ThreadEntry t{static_cast<int>(rng.below(20)), number, {}};
        // The first thread has nothing before it to repeat, hence i > 0.
        if (i > 0 && rng.below(100) < 3) { // a title listed again in its section
            // Reaches back at most 1000 entries and never before the first: with i = 5 the draw is
            // 0 to 4, giving index 4 down to 0. The reference is used only before the push_back
            // below.
            const ThreadEntry& earlier = threads[i - 1 - rng.below(std::min<long>(i, 1000))];
            t.section = earlier.section;
            t.title = earlier.title;
            // One repeat in three is put in capitals, so it equals the earlier title only when
            // letter case is ignored.
            if (rng.below(3) == 0)
                for (char& c : t.title)
                    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        } else {
            t.title = make_title(rng);
        }
        // One heading in fifty carries "(*)" after the number. Both forms take the same arguments
        // in the same order.
        const char* form = rng.below(50) == 0 ? "%ld (*): %-24s S %d / %s" : "%ld: %-24s S %d / %s";
        std::snprintf(line, sizeof line, form, t.number, t.title.c_str(), t.section,
                      SECTIONS[t.section]);
        out.line(line);
        // Three counts in four are 0 to 5, the others 0 to 39.
        std::snprintf(line, sizeof line, "%4u", rng.below(4) == 0 ? rng.below(40) : rng.below(6));
        out.line(line);
        // The title is moved away here, so this has to stay after the lines that print it.
        threads.push_back(std::move(t));
    }
    std::printf("%s.QSN: %ld threads, %lld bytes\n", o.name.c_str(), o.threads, out.size());
    return threads;
}

// Writes one message: number and section, date, subject, sender, addressee, an empty line, the
// body and a closing empty line. serial counts messages from 0 and sets the date; number is the
// message's own number, which has gaps.
void write_message(Out& out, Rng& rng, const ThreadEntry& t, long number, long serial) {
    char line[200];
    std::snprintf(line, sizeof line, "#: %ld S%d/%s", number, t.section, SECTIONS[t.section]);
    out.line(line);
    long day = serial / 4000; // messages spread over the year, in order
    // Months are taken as 28 days, so every date exists. Serial 500000 gives day 125, which is 4 *
    // 28 + 13, hence 14-May. After 336 days the months start again with the year still 91.
    int month = static_cast<int>(day / 28 % 12);
    std::snprintf(line, sizeof line, "    %02d-%.3s-%02d %02d:%02d:%02d",
                  static_cast<int>(day % 28 + 1), MONTHS + 3 * month, 91, rng.below(24),
                  rng.below(60), 2 * rng.below(30));
    out.line(line);
    // Six subjects in ten take the reply form, pointing 1 to 50 numbers back; as numbers have
    // gaps, no message need exist under that number.
    if (rng.below(10) < 6)
        std::snprintf(line, sizeof line, "Sb: #%ld-%s", number - 1 - rng.below(50),
                      t.title.c_str());
    else
        std::snprintf(line, sizeof line, "Sb: %s", t.title.c_str());
    out.line(line);
    std::snprintf(line, sizeof line, "Fm: %s %u,%u", NAMES[rng.below(10)], 70000 + rng.below(6000),
                  rng.below(1000));
    out.line(line);
    out.line(rng.below(3) ? "To: All" : "To: Bench User 70001,234");
    out.line("");
    // A budget of 150 to 999 bytes, counting each line's CR LF. The last line is written whole, so
    // the body may run somewhat over it.
    long body = 150 + rng.below(850);
    std::string text;
    while (body > 0) {
        text.clear();
        while (text.size() < 60) {
            text += WORDS[rng.below(WORD_COUNT)];
            text += ' ';
        }
        // Drops the space after the last word, which leaves lines of at least 59 characters.
        text.pop_back();
        body -= static_cast<long>(text.size()) + 2;
        out.line(text);
    }
    out.line("");
}

// Needs a non-empty thread list, as the picks below draw from its size; parse ensures that by
// refusing --threads 0.
void write_messages(const Options& o, Rng& rng, const std::vector<ThreadEntry>& threads) {
    Out out(o.out + "/" + o.name + ".MSG");
    const long long target = o.msg_mb * 1000000LL;
    // The last session: the final 100 kB or a tenth of the file, after a marker.
    const long long last_session = std::min(100000LL, target / 10);
    bool marked = false;
    long count = 0, number = 500000;
    size_t hot = std::min<size_t>(threads.size(), 5000); // busy threads take half the messages
    while (out.size() < target) {
        // Tested only between runs, so the marker never splits a run; it lands before the first
        // run that starts within the last session's share of the file.
        if (!marked && out.size() >= target - last_session) {
            // The marker is a line of its own: the byte 0xFF, then the CR LF that the empty line
            // adds.
            out.buf += '\xFF';
            out.line("");
            marked = true;
        }
        // Half the picks come from the first 5000 threads, the other half from the whole list,
        // those 5000 included.
        size_t pick = rng.below(2) ? rng.below(static_cast<uint32_t>(hot))
                                   : rng.below(static_cast<uint32_t>(threads.size()));
        // A thread's messages come in a run, as a whole thread is fetched
        // at once.
        for (uint32_t run = 1 + rng.below(8); run > 0 && out.size() < target; --run) {
            number += 1 + rng.below(4);
            // count is passed before it goes up, so serials start at 0 and dates never run
            // backwards until the months wrap.
            write_message(out, rng, threads[pick], number, count++);
        }
    }
    // A second marker closes the file, so the last session stands between two of them.
    out.buf += '\xFF';
    out.line("");
    std::printf("%s.MSG: %ld messages, %lld bytes\n", o.name.c_str(), count, out.size());
}

std::string make_keyword(Rng& rng) {
    // Both words are drawn whatever form is chosen, so the unused one still advances the
    // generator.
    std::string a = WORDS[rng.below(WORD_COUNT)], b = WORDS[rng.below(WORD_COUNT)];
    // Seven special forms get one chance in ten each; the remaining three in ten are single plain
    // words.
    switch (rng.below(10)) {
    case 0:
        return "|" + a + "|";
    case 1:
        return "^" + a;
    case 2:
        return a + "$";
    case 3:
        // Replaces the middle character with "?": "modem" has size 5, so it becomes "mo" + "?" +
        // "em".
        return a.substr(0, a.size() / 2) + "?" + a.substr(a.size() / 2 + 1);
    case 4:
        return a + "*" + b;
    case 5:
        // Gives "10#86" to "90#86"; "80#86" has the shape of make_title's model numbers with the
        // third digit left open.
        return std::to_string(1 + rng.below(9)) + "0#86";
    case 6:
        return a + " " + b;
    default:
        return a;
    }
}

// Returns the keywords in file order, because write_history assigns them to lists by their
// position.
std::vector<std::string> write_keywords(const Options& o, Rng& rng) {
    std::vector<std::string> keywords;
    Out out(o.out + "/KEYWORDS.TXT");
    for (long i = 0; i < o.keywords; ++i) {
        keywords.push_back(make_keyword(rng));
        out.line(keywords.back());
    }
    std::printf("KEYWORDS.TXT: %ld keywords\n", o.keywords);
    return keywords;
}

// Works on its own copy and changes ASCII letters only.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// A history line's thread.
struct Listed {
    int section;
    std::string title;
    char mark;
    bool operator<(const Listed& o) const {
        return section != o.section ? section < o.section : title < o.title;
    }
};

// An earlier block, a week older than now. It lists its threads in section
// and title order, as the program writes it.
void write_block(Out& out, std::vector<Listed>& block) {
    std::time_t week_ago = std::time(nullptr) - 7 * 86400;
    std::tm t = *std::localtime(&week_ago);
    char line[200];
    std::snprintf(line, sizeof line, " 63TS%02d-%.3s-%02d %02d:%02d:%02d", t.tm_mday,
                  MONTHS + 3 * t.tm_mon, t.tm_year, t.tm_hour, t.tm_min, t.tm_sec / 2 * 2);
    out.line(line);
    std::sort(block.begin(), block.end());
    for (const Listed& l : block) {
        std::snprintf(line, sizeof line, "%c%2d%s", l.mark, l.section, l.title.c_str());
        out.line(line);
    }
    out.line(" 63EC");
}

// An earlier block, a week older than now, listing `o.history` titles: four
// in five of them titles of the thread list (some twice), the others gone
// from it; then
// the keywords, spread over the forum's and the sections' lists.
void write_history(const Options& o, Rng& rng, const std::vector<ThreadEntry>& threads,
                   const std::vector<std::string>& keywords) {
    Out out(o.out + "/" + o.name + ".VXH");
    std::vector<Listed> block;
    for (long i = 0; i < o.history; ++i) {
        char mark = rng.below(3) == 0 ? 'R' : ' ';
        if (rng.below(5) < 4 && !threads.empty()) {
            const ThreadEntry& e = threads[rng.below(static_cast<uint32_t>(threads.size()))];
            block.push_back({e.section, lower(e.title), mark});
        } else {
            block.push_back({static_cast<int>(rng.below(20)), lower(make_title(rng)), mark});
        }
    }
    write_block(out, block);
    char line[200];
    static const char* const FORUM_FORMS[] = {"f~%s", "F%s", "f%s"};
    static const char* const SECTION_FORMS[] = {" 63SPf%2d~%s", " 63SPF%2d%s", " 63SPf%2d%s"};
    for (size_t i = 0; i < keywords.size(); ++i) {
        int kind = static_cast<int>(i % 3);
        if (i / 3 % 2 == 0)
            std::snprintf(line, sizeof line, FORUM_FORMS[kind], keywords[i].c_str());
        else
            std::snprintf(line, sizeof line, SECTION_FORMS[kind], static_cast<int>(i / 6 % 20),
                          keywords[i].c_str());
        out.line(line);
    }
    std::printf("%s.VXH: %ld history lines, %zu keywords, %lld bytes\n", o.name.c_str(),
                o.history, keywords.size(), out.size());
}

// ---- a planted taste -------------------------------------------------------------

struct Taste {
    std::vector<std::string> liked, disliked;
};

bool is_planted(const Taste& taste, const std::string& word) {
    return std::find(taste.liked.begin(), taste.liked.end(), word) != taste.liked.end() ||
           std::find(taste.disliked.begin(), taste.disliked.end(), word) != taste.disliked.end();
}

Taste plant_taste(Rng& rng) {
    Taste taste;
    while (taste.liked.size() + taste.disliked.size() < 8) {
        std::string word = WORDS[rng.below(WORD_COUNT)];
        if (is_planted(taste, word)) continue;
        (taste.liked.size() < 4 ? taste.liked : taste.disliked).push_back(word);
    }
    return taste;
}

// A title of three or four words none of which is planted, and in half of
// the titles one planted word in place of one of them; its mark by the
// taste. Words are drawn again until the title fits its 24 characters.
std::string taste_title(Rng& rng, const Taste& taste, char& mark) {
    for (;;) {
        std::vector<std::string> words;
        for (int n = 3 + static_cast<int>(rng.below(2)); static_cast<int>(words.size()) < n;) {
            std::string word = WORDS[rng.below(WORD_COUNT)];
            if (!is_planted(taste, word)) words.push_back(word);
        }
        mark = rng.below(5) < 2 ? 'R' : ' ';
        if (rng.below(2) == 0) {
            const uint32_t k = rng.below(8);
            words[rng.below(static_cast<uint32_t>(words.size()))] =
                k < 4 ? taste.liked[k] : taste.disliked[k - 4];
            mark = k < 4 ? 'R' : ' ';
        }
        std::string title;
        for (const std::string& w : words) {
            if (!title.empty()) title += ' ';
            title += w;
        }
        if (title.size() <= 24) return title;
    }
}

void write_taste_forum(const Options& o, Rng& rng) {
    const Taste taste = plant_taste(rng);
    std::vector<Listed> history, list;
    for (long i = 0; i < std::max(o.history, 0L); ++i) {
        char mark;
        std::string title = taste_title(rng, taste, mark);
        const bool noisy = rng.below(100) < static_cast<uint32_t>(o.taste_noise);
        history.push_back(
            {static_cast<int>(rng.below(20)), title, noisy ? char('R' + ' ' - mark) : mark});
    }
    for (long i = 0; i < o.threads; ++i) {
        if (!history.empty() && rng.below(5) == 0) {
            const Listed& seen = history[rng.below(static_cast<uint32_t>(history.size()))];
            list.push_back({seen.section, seen.title, ' '});
            continue;
        }
        char mark;
        std::string title = taste_title(rng, taste, mark);
        list.push_back({static_cast<int>(rng.below(20)), title, mark});
    }
    {
        Out qsn(o.out + "/" + o.name + ".QSN");
        char line[160];
        long number = 100000;
        for (const Listed& t : list) {
            std::snprintf(line, sizeof line, "%ld: %-24s S %d / %s", number += 2, t.title.c_str(),
                          t.section, SECTIONS[t.section]);
            qsn.line(line);
            qsn.line("   1");
        }
    }
    Out out(o.out + "/" + o.name + ".VXH");
    write_block(out, history);
    Out plan(o.out + "/TASTE.TXT");
    for (const std::string& w : taste.liked)
        plan.line("+" + w);
    for (const std::string& w : taste.disliked)
        plan.line("-" + w);
    for (const Listed& l : list)
        plan.line(std::string(1, l.mark) + "\t" + std::to_string(l.section) + "\t" + l.title);
    std::printf("%s: planted taste, %ld history lines, %ld threads, %ld %% noise\n", o.name.c_str(),
                std::max(o.history, 0L), o.threads, o.taste_noise);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (a == "--out")
            o.out = v;
        else if (a == "--name")
            o.name = v;
        else if (a == "--threads")
            o.threads = std::atol(v.c_str());
        else if (a == "--msg-mb")
            o.msg_mb = std::atol(v.c_str());
        else if (a == "--keywords")
            o.keywords = std::atol(v.c_str());
        else if (a == "--history")
            o.history = std::atol(v.c_str());
        else if (a == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--taste")
            o.taste_noise = std::atol(v.c_str());
        else
            return false;
    }
    return o.threads > 0 && o.msg_mb >= 0 && o.keywords >= 0 && o.name.size() <= 8 &&
           o.taste_noise <= 100;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: gen_forum --out DIR [--name NAME] [--threads N] "
                             "[--msg-mb MB] [--keywords K] [--history LINES] [--seed S]\n");
        return 2;
    }
    Rng rng{o.seed};
    if (o.taste_noise >= 0) {
        write_taste_forum(o, rng);
        return 0;
    }
    std::vector<ThreadEntry> threads = write_thread_list(o, rng);
    if (o.msg_mb > 0) write_messages(o, rng, threads);
    std::vector<std::string> keywords;
    if (o.keywords > 0) keywords = write_keywords(o, rng);
    if (o.history >= 0) write_history(o, rng, threads, keywords);
    return 0;
}
