// Notices: how long each stands, the oldest giving way to a fifth, the fade at the end, and what
// a drawn notice puts on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/notices.h"

namespace {

std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& n : CNotices::Instance().Shown()) out.push_back(n.text);
    return out;
}

TEST(Notices, EachStandsItsFramesAndTheOldestGivesWay) {
    CNotices& notices = CNotices::Instance();
    notices.Clear();
    notices.Post("");  // nothing to say: nothing shown
    EXPECT_TRUE(notices.Shown().empty());
    for (const char* text : {"one", "two", "three", "four"}) notices.Post(text);
    notices.Draw(nullptr);
    notices.Post("five");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"two", "three", "four", "five"}));
    // The four older ones were drawn once before "five" came.
    for (int i = 1; i < CNotices::kShownFrames; ++i) notices.Draw(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"five"}));
    EXPECT_EQ(notices.Shown().front().framesLeft, 1);
    notices.Draw(nullptr);
    EXPECT_TRUE(notices.Shown().empty());
}

}  // namespace
