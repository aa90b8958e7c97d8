// The message-file scan against the scan it replaced (message_scan_oracle.h):
// over generated and damaged files both must fill the same records, take the
// same steps with the same progress, and report the same.
#include <gtest/gtest.h>

#include <random>

#include "message_scan_compare.h"

using namespace compare;

namespace {
// Messages of the sample threads (and of none), in runs, with line ends,
// dates and subjects of every kind the scan meets, and damage sprinkled in.
std::string generated(uint32_t seed, size_t size, int damage) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const char* titles[] = {"Cache zmodem compost", "Printer problems", "Setup help",
                            "#12 no dash", "ABCDEFGHIJKLMNOPQRSTUVWXYZ more", "LOWER CASE TITLE",
                            "Nobody's thread", "Re #: 12 S1 inside"};
    const char* months[] = {"Jan", "Mar", "Oct", "Xyz"};
    std::string out;
    while (out.size() < size) {
        int section = pick(10) == 0 ? pick(30) - 5 : 1 + pick(4);
        // A subject with a header inside: it must not be taken for the
        // start of a message.
        std::string title = titles[pick(8)];
        for (int run = 1 + pick(5); run > 0; --run) {
            const char* eol = pick(8) == 0 ? "\n" : "\r\n";
            char date[64];
            std::snprintf(date, sizeof date, "%*s%02d-%s-%02d %02d:%02d:%02d", pick(5), "",
                          1 + pick(31), months[pick(8) == 0 ? 3 : pick(3)], 85 + pick(30),
                          pick(25), pick(61), pick(61));
            out += "#: " + std::to_string(pick(100000)) + " S" + std::to_string(section) +
                   "/Hardware" + eol + date + eol + "Sb: " +
                   (pick(2) ? "#" + std::to_string(pick(999)) + "-" : "") + title + eol;
            if (pick(6) == 0) continue; // the header alone
            out += std::string("Fm: Someone 7") + eol + "To: All" + eol + eol;
            for (int l = pick(12); l > 0; --l)
                out += std::string(size_t(1 + pick(70)), char('a' + pick(26))) + eol;
            out += eol;
            if (damage && pick(100) < damage) {
                switch (pick(9)) {
                case 0: out += '\xFF'; break;                               // a session end
                case 1: out += std::string(size_t(200 + pick(400)), 'L'); break; // over-long line
                case 2: out += std::string(size_t(pick(300)), '\r'); break;
                case 3: out += '\0'; break;
                case 4: out += '\x1A'; break;
                case 5: out += "#: 5 S1\r\n"; break;                        // a header cut short
                case 6: out += pick(2) ? "#: #: " : "#:#"; break;
                case 7: out.resize(out.size() - size_t(pick(int(std::min<size_t>(out.size(), 60))))); break;
                default:
                    for (int b = pick(40); b > 0; --b)
                        out += char(rng());
                }
            }
        }
    }
    return out;
}

// Ways of reading: whole blocks, then blocks of odd sizes, down to one
// that holds little more than a line.
const size_t BLOCK_SIZES[] = {size_t(1) << 20, 65536, 4093, 300};

// Large files only in large blocks, which keeps the run short.
void expect_same(const std::string& bytes, const std::string& what, bool large = false) {
    ScratchDir dir;
    dir.write("F.MSG", bytes);
    Outcome before = scan_before(dir.dir());
    const size_t saved = message_block_size();
    for (size_t block : BLOCK_SIZES) {
        if (large && block < 4000) continue;
        message_block_size() = block;
        Outcome now = scan_now(dir.dir());
        std::string how = what + ", blocks of " + std::to_string(block);
        EXPECT_EQ(now.rows, before.rows) << how;
        EXPECT_EQ(now.steps, before.steps) << how;
        EXPECT_EQ(now.lines, before.lines) << how;
        EXPECT_EQ(now.warnings, before.warnings) << how;
    }
    message_block_size() = saved;
}
} // namespace

TEST(MessageScanDifferential, GeneratedFilesWithSessions) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::string body = generated(seed, 40000 + seed * 9000, 0);
        std::string last = generated(seed + 100, 3000, 0);
        const std::string cases[] = {
            body,                                               // no marker
            body + last + "\xFF\r\n",                           // one at the end
            body + "\xFF" + last + "\xFF\r\n",                  // the last session
            body + "\xFF" + last + "\xFF" + std::string(30, 'x'), // text after it
            "\xFF" + body + "\xFF",                             // sessions too far apart? no: short
        };
        for (const std::string& c : cases)
            expect_same(c, "seed " + std::to_string(seed) + " size " + std::to_string(c.size()));
    }
}

TEST(MessageScanDifferential, DamagedFiles) {
    for (uint32_t seed = 1; seed <= 12; ++seed)
        for (int damage : {5, 30, 100})
            expect_same(generated(seed, 30000, damage),
                        "seed " + std::to_string(seed) + " damage " + std::to_string(damage));
}

// Files of several blocks, with headers, markers and line ends placed
// across block boundaries of the new reader and of the old window.
TEST(MessageScanDifferential, LargeFilesAcrossBlockBoundaries) {
    const size_t block = message_block_size();
    std::string bytes = generated(77, 2 * block + 5000, 3);
    for (size_t boundary : {block, 2 * block}) {
        for (int shift = -160; shift <= 4; shift += 82) {
            std::string b = bytes;
            size_t at = boundary + size_t(shift) - 3;
            b.replace(at, 0, "#: 9 S2\r\n  01-Jan-91 09:57:38\r\nSb: Setup help\r\n");
            expect_same(b, "shift " + std::to_string(shift), true);
        }
        std::string m = bytes;
        m[boundary - 1] = '\xFF';
        m.replace(boundary - 2, 0, "#");
        expect_same(m, "marker at a boundary", true);
    }
    expect_same(bytes + "\xFF", "one session end", true);
}

TEST(MessageScanDifferential, EdgeFiles) {
    const std::string cases[] = {
        "",
        "#",
        "#:",
        "#: ",
        "#: 1 S1\r\n",
        "#: 1 S1\n  01-Jan-91 09:57:38\nSb: Setup help\n",
        "#: 1 S1\n  01-Jan-91 09:57:38\nSb: Setup help",  // the last line without its end
        std::string("#: 1 S1\r\n  01-Jan-91 09:57:38\r\nSb: Set\0up help\r\n", 44),
        "\xFF\xFF\xFF",
        "#:#: 1 S1\r\n  01-Jan-91 09:57:38\r\nSb: Setup help\r\n",
        "##: 1 S2\r\n  01-Jan-91 09:57:38\r\nSb: Setup help\r\n#",
        std::string(149, 'x') + "\n#: 1 S1\r\n",
        "#: 1 S1" + std::string(300, '\r') + "\n  01-Jan-91 09:57:38\r\nSb: Setup help\r\n",
        "#: 1 S1\r\n  01-Jan-91 09:57:38\r\nSb: " + std::string(145, 'a') + "\r\n",
        "#: 1 S1\r\n  01-Jan-91 09:57:38\r\nSb: " + std::string(144, 'a') + "\r\n",
        "#: 1 S1\r\n  01-Jan-91 09:57:38\r\nSb: Setup\x1A help\r\n",
    };
    for (const std::string& c : cases)
        expect_same(c, std::to_string(c.size()) + " bytes");
    ScratchDir dir; // no file at all
    EXPECT_EQ(scan_now(dir.dir()), scan_before(dir.dir()));
}
