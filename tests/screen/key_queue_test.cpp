// The key queue that key_wait reads first, and hot keys served inside it.
#include <gtest/gtest.h>

#include "screen/kit.h"

namespace {

int f1_calls = 0;
int swallow(int) {
    ++f1_calls;
    return 1;
}
int pass(int) {
    return 0;
}

class KeyQueue : public testing::Test {
  protected:
    void SetUp() override {
        kit_reset();
        f1_calls = 0;
    }
    void TearDown() override { kit_reset(); }
};

} // namespace

TEST_F(KeyQueue, HoldsThirtyKeysInOrderAndLosesTheThirtyFirst) {
    for (int k = 1; k <= 31; ++k)
        key_push(k);
    EXPECT_TRUE(key_pending());
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(key_wait(), k);
        EXPECT_TRUE(last_key_from_mouse()); // queued keys count as the mouse's
    }
    EXPECT_FALSE(key_pending());
    EXPECT_EQ(key_wait(), VK_ESC); // no terminal: nothing more comes
    EXPECT_FALSE(last_key_from_mouse());
}

TEST_F(KeyQueue, FlushEmptiesIt) {
    key_push(key_to_bios(VK_PGDN));
    key_push(key_to_bios(VK_DOWN));
    key_flush();
    EXPECT_FALSE(key_pending());
}

TEST_F(KeyQueue, HotKeyThatAnswersNonZeroSwallowsTheKey) {
    hotkey_set(VK_F1, swallow);
    hotkey_set(VK_F3, pass);
    key_push(VK_F1);
    key_push('a');
    key_push(VK_F3);
    EXPECT_EQ(key_wait(), 'a');
    EXPECT_EQ(f1_calls, 1);
    EXPECT_EQ(key_wait(), VK_F3); // answered 0: the caller gets it
    hotkey_set(VK_F1, nullptr);
    key_push(VK_F1);
    EXPECT_EQ(key_wait(), VK_F1);
    EXPECT_EQ(f1_calls, 1);
}
