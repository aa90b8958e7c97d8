// The report port as the driver installs it: the two questions of the
// readers with their texts, buttons, answers and help contexts, on the
// kit's model of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "forum/report.h"
#include "screen/kit.h"

namespace {

// What was on the screen, and the help context, when F5 was pressed.
struct Snapshot {
    std::string screen;
    int context = -1;
};
Snapshot& snapshot() {
    static Snapshot s;
    return s;
}
int take_snapshot(int) {
    snapshot().screen.clear();
    for (int row = 0; row <= rows_last(); ++row)
        snapshot().screen += screen_text(row) + "\n";
    snapshot().context = help_context();
    return 1;
}

class InstalledPort : public testing::Test {
  protected:
    ReportPort saved;
    void SetUp() override {
        kit_reset();
        saved = report_port();
        install_report_port();
        hotkey_set(VK_F5, take_snapshot);
        snapshot() = Snapshot{};
    }
    void TearDown() override {
        report_port() = saved;
        kit_reset();
    }
};

TEST_F(InstalledPort, UnknownRequestsQuestion) {
    struct Case {
        std::vector<int> keys;
        bool drop;
    } cases[] = {
        {{VK_ENTER}, false},          // "  No " is the default button
        {{VK_ESC}, false},            // Esc keeps them too
        {{VK_LEFT, VK_ENTER}, true},  // " Yes "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        key_push(VK_F5);
        for (int k : c.keys)
            key_push(k);
        EXPECT_EQ(report_port().drop_unknown_requests(2), c.drop);
        const std::string& shown = snapshot().screen;
        for (const char* text : {"Unknown Threads in MRK",
                                 "There were 2 threads found in the pre-existing",
                                 "MRK file which had no matches in the QSN file.",
                                 "Should they be deleted?",
                                 "(See item 8 in the 'Problem Solving' appendix",
                                 " of the manual for more information.)", " Yes ", "  No "})
            EXPECT_NE(shown.find(text), std::string::npos) << text;
        EXPECT_EQ(snapshot().context, 16);
        EXPECT_EQ(help_context(), 0);
    }
}

// The warning is the help topic of its own context, shown as F1 shows it.
TEST_F(InstalledPort, AlteredMessageFileWarning) {
    key_push(VK_F5);
    key_push(VK_ESC);
    report_port().altered_message_file();
    EXPECT_NE(snapshot().screen.find("Altered MSG File"), std::string::npos);
    EXPECT_EQ(snapshot().context, 17);
    EXPECT_EQ(help_context(), 0);
}

} // namespace
