// Reading scenario files: the worked example, the attribute readers, the lines that are skipped
// with a message, lines naming several commands, the room change outside a check point's
// scenario, and the scripts reported because they can trap the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "event/scenario.h"
#include "unit/event/event_fixture.h"

namespace {

// Each test writes a scenario text to a file, loads it and compares the events, end frame and
// stderr with what it expects. Loading does more than parse: commands bind to the bars, the
// overlay and the owner as they are read, so SetUp puts these in place first and Load sets the
// owner before reading. Messages are checked by file name, line number and count of line feeds.
// Apart from the two attribute readers, which are called directly, everything goes through
// CScenario::Load, and no scenario is ever run here.
class ScenarioTest : public EventFixture {
protected:
    // The base SetUp comes first, then the objects that commands look up. The 3 given to the check
    // point returns as the nextLoom of the worked example's room change, which shows that the
    // number comes from the owner and not from the script.
    void SetUp() override {
        EventFixture::SetUp();
        AddBars();
        AddScreen();
        point_ = AddCheckPoint({0, 0, 5}, 90, 3, "Event/Go.txt");
    }

    // Loads the text as the scenario of `owner` (the check point unless given); returns stderr.
    std::string Load(CScenario* scenario, const std::string& text, CObjectBase* owner = nullptr) {
        WriteFile("Event/Go.txt", text);
        // The owner must be set before Load: the camera command takes it as its target while the
        // line is read, and "change," is accepted or refused by what the owner is.
        scenario->owner.Set(owner ? owner : point_);
        testing::internal::CaptureStderr();
        scenario->Load("Event/Go.txt");
        return testing::internal::GetCapturedStderr();
    }

    // Kinds and Starts list the events as they are stored, which is the order of the lines and not
    // of the start frames: a later test expects the starts 2, 5, 9, 1, 3.
    static std::vector<int> Kinds(const CScenario& s) {
        std::vector<int> kinds;
        for (const auto& e : s.events) kinds.push_back(e->kind);
        return kinds;
    }
    static std::vector<int> Starts(const CScenario& s) {
        std::vector<int> starts;
        for (const auto& e : s.events) starts.push_back(e->startFrame);
        return starts;
    }

    CFieldChangeCheckPoint* point_ = nullptr;
};

// The "end," line adds no event, it only sets endFrame. With an end of 200 the last frame that
// runs is 199, which is where the final event sits. Kind 9 appears twice, as the lock at frame 0
// and its release at 190. The bars stand at -20 and 500 although no frame has run, so reading the
// text alone moved them.
TEST_F(ScenarioTest, TheWorkedExampleReadsIntoTenEventsAndMovesTheBarsOutOfSight) {
    CScenario s;
    EXPECT_EQ(Load(&s, kWorkedExample), "");  // nothing that traps the player
    EXPECT_EQ(s.endFrame, 200);
    EXPECT_EQ(Kinds(s), (std::vector<int>{9, 1, 5, 8, 4, 0, 3, 2, 9, 7}));
    EXPECT_EQ(Starts(s), (std::vector<int>{0, 0, 0, 20, 80, 140, 141, 160, 190, 199}));
    EXPECT_EQ(dynamic_cast<CEventPlayerLock&>(*s.events[0]).lockValue, 1);
    EXPECT_EQ(dynamic_cast<CEventPlayerLock&>(*s.events[8]).lockValue, 0);
    EXPECT_EQ(dynamic_cast<CEventCameraWork&>(*s.events[2]).target.Get(), point_);
    EXPECT_EQ(dynamic_cast<CEventPlayerWalk&>(*s.events[3]).angle, 90.0f);
    EXPECT_EQ(dynamic_cast<CEventChangeField&>(*s.events[5]).nextLoom, 3);
    EXPECT_EQ(dynamic_cast<CEventFadeOut&>(*s.events[4]).screen.Get(), Screen());
    EXPECT_NE(dynamic_cast<CEventPointCheckStart*>(s.events[9].get()), nullptr);
    // Loading must leave the events unstarted; one already marked done at this point would have
    // been used up before its frame.
    for (const auto& e : s.events) EXPECT_EQ(e->done, 0);
    EXPECT_EQ(UpperBar()->posX, 320.0f);
    EXPECT_EQ(UpperBar()->posY, -20.0f);
    EXPECT_EQ(LowerBar()->posY, 500.0f);
}

// A missing attribute and an unreadable one differ for the angle: no angle at all gives -1, while
// angle(x) gives no value. For the frame both give no value, because a command needs one. Digits
// are read up to the first other character, so 12abc is 12.
TEST_F(ScenarioTest, FrameAndAngleAreReadLenientlyButMustHoldANumber) {
    struct Case { const char* line; std::optional<int> frame; std::optional<float> angle; };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus sign is applied. One more digit than an int can hold, as in 99999999999, is
    // refused and not cut down, and an angle has to be finite, so inf, nan and 1e999 fail too.
    const Case cases[] = {
        {"inbar,frame(20)", 20, -1.0f},
        {"x frame(  -3) angle(+45.5)", -3, 45.5f},
        {"frame(12abc) angle(7deg)", 12, 7.0f},
        {"frame(+7", 7, -1.0f},             // no ")": up to the end of the line
        {"frame[9]", 9, -1.0f},             // the character after the word is skipped, whatever it is
        {"frame() angle()", std::nullopt, std::nullopt},
        {"frame(abc) angle(x)", std::nullopt, std::nullopt},
        {"end,", std::nullopt, -1.0f},       // no frame at all
        {"end,frame", std::nullopt, -1.0f},  // the line ends with the word
        {"frame(99999999999)", std::nullopt, -1.0f},
        {"frame(-2147483648) angle(inf)", -2147483647 - 1, std::nullopt},
        {"frame(1) angle(nan)", 1, std::nullopt},
        {"frame(1) angle(1e999)", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReadFrame(c.line), c.frame);
        EXPECT_EQ(ReadAngle(c.line), c.angle);
    }
}

// The flag is matched as the exact word in capitals: true and TRUEX both leave the lock at 0, the
// same as no flag. Its place relative to the frame does not matter.
TEST_F(ScenarioTest, TheLockFlagIsOnOnlyForTRUEWhereverItStands) {
    struct Case { const char* line; int lock; int frame; };
    const Case cases[] = {
        {"playerlock,frame(5),flg1(TRUE)", 1, 5},
        {"playerlock,flg1(TRUE),frame(6)", 1, 6},
        {"playerlock,frame(7),flg1(true)", 0, 7},
        {"playerlock,frame(8),flg1(TRUEX)", 0, 8},
        {"playerlock,frame(9)", 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new scenario for each case keeps the count at one event. The messages Load returns are
        // not looked at here.
        CScenario s;
        Load(&s, c.line);
        ASSERT_EQ(s.events.size(), 1u);
        EXPECT_EQ(dynamic_cast<CEventPlayerLock&>(*s.events[0]).lockValue, c.lock);
        EXPECT_EQ(s.events[0]->startFrame, c.frame);
    }
}

TEST_F(ScenarioTest, LinesWithoutAReadableFrameOrAngleAreSkippedWithOneMessageEach) {
    CScenario s;
    const std::string said = Load(&s,
                                  "inbar,frame()\r\n"
                                  "end,frame(10)\r\n"
                                  "playermove,frame(3),angle(x)\r\n"
                                  "\r\n"
                                  "A note: nothing here is a command.\r\n"
                                  "playermove,frame(4)\r\n"
                                  "fadein,frame(4)");  // the last line has no line feed
    EXPECT_EQ(s.endFrame, 10);
    EXPECT_EQ(Kinds(s), (std::vector<int>{8, 3}));
    // This is the walk at frame 4. The -1 marks an angle that was not given, which is allowed,
    // whereas angle(x) on the walk at frame 3 cost that line its event.
    EXPECT_EQ(dynamic_cast<CEventPlayerWalk&>(*s.events[0]).angle, -1.0f);
    EXPECT_EQ(UpperBar()->posY, 0.0f);  // the skipped bars-in line was not even bound
    EXPECT_NE(said.find("Event/Go.txt:1: the frame attribute"), std::string::npos) << said;
    EXPECT_NE(said.find("Event/Go.txt:3: the angle attribute"), std::string::npos) << said;
    // Each message ends in one line feed, so counting them counts the messages and proves that the
    // other five lines caused none.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

TEST_F(ScenarioTest, EveryKindOfLineEndEndsALineAndTheLinesAreNumberedAlike) {
    struct Case { const char* what; const char* text; };
    // The byte-order mark stands in a literal of its own because a hex escape takes in every hex
    // digit after it: joined up, the e of "end" would become part of the last byte.
    const Case cases[] = {
        {"line feeds", "end,frame(30)\nfadeout,frame(2)\nplayermove,frame(3),angle(x)\ncamera,frame(4)\n"},
        {"carriage returns and line feeds",
         "end,frame(30)\r\nfadeout,frame(2)\r\nplayermove,frame(3),angle(x)\r\ncamera,frame(4)\r\n"},
        {"carriage returns alone", "end,frame(30)\rfadeout,frame(2)\rplayermove,frame(3),angle(x)\rcamera,frame(4)\r"},
        {"a mixture, no end after the last", "end,frame(30)\rfadeout,frame(2)\r\nplayermove,frame(3),angle(x)\ncamera,frame(4)"},
        {"a byte-order mark first", "\xEF\xBB\xBF" "end,frame(30)\rfadeout,frame(2)\rplayermove,frame(3),angle(x)\rcamera,frame(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScenario s;
        const std::string said = Load(&s, c.text);
        EXPECT_EQ(s.endFrame, 30);
        EXPECT_EQ(Kinds(s), (std::vector<int>{4, 5}));
        EXPECT_EQ(Starts(s), (std::vector<int>{2, 4}));
        EXPECT_NE(said.find("Event/Go.txt:3: the angle attribute"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A raw escape byte in a message would act on the terminal that shows it. Each control byte
// becomes one question mark and the printable rest stays, so the escape followed by [2J is quoted
// as ?[2J.
TEST_F(ScenarioTest, ASkippedLineIsQuotedWithItsControlBytesMasked) {
    CScenario s;
    const std::string said = Load(&s, "end,frame(5)\ninbar,frame(\x1b[2J)\x07\n");
    EXPECT_NE(said.find("Event/Go.txt:2: the frame attribute"), std::string::npos) << said;
    EXPECT_NE(said.find("\"inbar,frame(?[2J)?\""), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_EQ(said.find('\x07'), std::string::npos) << said;
}

// One line yields at most one event, the last command named in it, but the earlier ones are still
// made and bound before they are dropped. "end," is no event and so replaces none:
// "fadein,end,frame(9)" keeps the fade-in at 9 and also sets the end to 9, which the last line
// then raises to 12.
TEST_F(ScenarioTest, ALineOfSeveralCommandsKeepsTheLastButEveryBindActs) {
    CScenario s;
    Load(&s,
         "inbar,outbar,frame(2)\n"       // the bars-in's reset moves the bars; the bars-out stays
         "fadein,fadeout,frame(5)\n"
         "fadein,end,frame(9)\n"
         "changecheck,frame(1)\n"        // "change," is no part of it
         "notes then camera,frame(3)\n"
         "end,frame(12)\n");             // the later end wins
    EXPECT_EQ(Kinds(s), (std::vector<int>{2, 4, 3, 7, 5}));
    EXPECT_EQ(Starts(s), (std::vector<int>{2, 5, 9, 1, 3}));
    EXPECT_EQ(s.endFrame, 12);
    EXPECT_EQ(UpperBar()->posY, -20.0f);
    EXPECT_EQ(LowerBar()->posY, 500.0f);
    // The events made and dropped are freed: the leak checker would name them, and no handle of
    // theirs is left in the registry.
    int handles = 0;
    // Counts the handles the kept events hold; the double negation turns a bound handle into 1 and
    // an empty one into 0. With all of them bound the bars-out gives 2, the two fades 1 each and
    // the camera 1, which makes 5.
    for (const auto& e : s.events) {
        if (auto* bar = dynamic_cast<CEventBar*>(e.get())) handles += !!bar->upperBar + !!bar->lowerBar;
        if (auto* fade = dynamic_cast<CEventFade*>(e.get())) handles += !!fade->screen;
        if (auto* camera = dynamic_cast<CEventCameraWork*>(e.get())) handles += !!camera->target;
    }
    // A dropped bars-in or fade-in that was not freed would leave its handles registered and push
    // the live count above this sum.
    EXPECT_EQ(CObjectHandle::LiveCount(), handles + 1);  // and the scenario's owner
}

// The owner decides: the fan's scenario may swing the camera, but it has no next room to name, so
// the "change," line is refused during reading and the camera event before it survives.
TEST_F(ScenarioTest, ARoomChangeOutsideACheckPointsScenarioIsRefusedWhenRead) {
    auto* fan = new CObjectBase;
    fan->kind = Kind::GimmickFan;
    fan->eventName = "Event/Go.txt";
    CObjectManager::Instance()->AddObject(fan);
    CScenario s;
    const std::string said = Load(&s, "end,frame(5)\ncamera,frame(0)\nchange,frame(1)\n", fan);
    EXPECT_EQ(Kinds(s), (std::vector<int>{5}));
    EXPECT_NE(said.find(":3: \"change,\" belongs in the scenario of a check point"), std::string::npos) << said;
}

TEST_F(ScenarioTest, AMissingFileGivesAnEmptyScenarioAndSaysSo) {
    CScenario s;
    // Load is called directly because the helper would first write the file that has to be
    // missing.
    s.owner.Set(point_);
    testing::internal::CaptureStderr();
    s.Load("Event/Nowhere.txt");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.endFrame, 0);
    EXPECT_NE(said.find("Event/Nowhere.txt: file not found"), std::string::npos) << said;
}

// A lock lets go by itself after 220 frames and the title needs 301, and both must fit before the
// end: a lock at 0 passes with an end of 220 and fails with 219, a title at 10 passes with 311 and
// fails with 310. The end frame itself never runs, so a release at 50 under an end of 50 comes too
// late. Events of one frame act in the order listed, so a release listed before its lock frees
// nothing.
TEST_F(ScenarioTest, ScriptsThatCanTrapThePlayerAreReportedOnce) {
    struct Case { const char* what; const char* text; const char* report; };
    // The largest frame is 2147483647. Taking off 301 gives 2147483346, the last start at which
    // the title is still reached, and taking off 220 gives 2147483427 for the lock. A sum that
    // wrapped round would turn negative and look as if it came before the end.
    const Case cases[] = {
        {"released by a later lock", "end,frame(50)\nplayerlock,frame(0),flg1(TRUE)\nplayerlock,frame(49)\n", nullptr},
        {"released by itself after 220", "end,frame(220)\nplayerlock,frame(0),flg1(TRUE)\n", nullptr},
        {"one frame short of its own release", "end,frame(219)\nplayerlock,frame(0),flg1(TRUE)\n", "never released"},
        {"the release comes after the end", "end,frame(50)\nplayerlock,frame(0),flg1(TRUE)\nplayerlock,frame(50)\n",
         "never released"},
        {"the release is listed first in the same frame",
         "end,frame(50)\nplayerlock,frame(5)\nplayerlock,frame(5),flg1(TRUE)\n", "never released"},
        {"the reload discards it first",
         "end,frame(200)\nplayerlock,frame(0),flg1(TRUE)\nchangecheck,frame(50)\nplayerlock,frame(100)\n",
         "never released"},
        {"a lock that never starts", "end,frame(10)\nplayerlock,frame(10),flg1(TRUE)\n", nullptr},
        {"the title is reached", "end,frame(311)\ntotitle,frame(10)\n", nullptr},
        {"the title is one frame away", "end,frame(310)\ntotitle,frame(10)\n", "never returns to the title"},
        // Frames near the largest an int holds: the duration added to them must not wrap round.
        {"the title at the last frame there is", "end,frame(2147483647)\ntotitle,frame(2147483647)\n",
         "never returns to the title"},
        {"the title one frame too late for the end of all frames",
         "end,frame(2147483647)\ntotitle,frame(2147483347)\n", "never returns to the title"},
        {"the title just in time for the end of all frames", "end,frame(2147483647)\ntotitle,frame(2147483346)\n",
         nullptr},
        {"a lock one frame before the end of all frames",
         "end,frame(2147483647)\nplayerlock,frame(2147483646),flg1(TRUE)\n", "never released"},
        {"a lock released by itself just before the end of all frames",
         "end,frame(2147483647)\nplayerlock,frame(2147483427),flg1(TRUE)\n", nullptr},
        {"a lock and a reload at the last frame there is",
         "end,frame(2147483647)\nplayerlock,frame(2147483640),flg1(TRUE)\nchangecheck,frame(2147483646)\n",
         "never released"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScenario s;
        const std::string said = Load(&s, c.text);
        // A null report means the script is fine and stderr must be completely empty; otherwise
        // there is exactly one line, holding the given words.
        if (!c.report) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.report), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

}  // namespace
