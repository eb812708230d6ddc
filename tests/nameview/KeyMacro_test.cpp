// The macro state machine: recording, replay ticks, loop passes, Stop and Record mid-replay.
#include <gtest/gtest.h>

#include <vector>

#include "nameview/CKeyMacro.h"

namespace quillet {
namespace {

MacroEvent Char(uint32_t c) { return {WM_CHAR, c, 1, 0, 0}; }

class KeyMacroTest : public ::testing::Test {
protected:
    /// Records the given events as a user would.
    void RecordEvents(const std::vector<MacroEvent>& events) {
        m_Macro.ToggleRecording();
        for (const MacroEvent& event : events) m_Macro.Record(event);
        m_Macro.ToggleRecording();
    }
    /// Ticks until the view would stop its timer; returns the replayed events.
    std::vector<MacroEvent> RunTimer(int* finishedCount = nullptr) {
        std::vector<MacroEvent> replayed;
        int finished = 0;
        for (int guard = 0; guard < 10000; ++guard) {
            const MacroTick tick = m_Macro.Tick();
            if (tick.bReplay) replayed.push_back(tick.event);
            if (tick.bFinished) ++finished;
            if (m_Macro.State() == MACRO_IDLE) break;
        }
        if (finishedCount) *finishedCount = finished;
        return replayed;
    }
    CKeyMacro m_Macro;
};

TEST_F(KeyMacroTest, RecordingKeepsOnlyKeyMessagesAndRestartsEmpty) {
    m_Macro.Record(Char('a'));  // idle: nothing is kept
    m_Macro.ToggleRecording();
    EXPECT_EQ(m_Macro.State(), MACRO_RECORDING);
    m_Macro.Record({WM_KEYDOWN, 65, 0x001E0001, 0, 0});
    m_Macro.Record({255, 1, 2, 0, 0});  // not a key message
    m_Macro.Record({WM_KEYLAST, 1, 2, 0, 0});
    m_Macro.Record({265, 1, 2, 0, 0});
    m_Macro.ToggleRecording();
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);
    ASSERT_EQ(m_Macro.Events().size(), 2u);
    EXPECT_EQ(m_Macro.Events()[1].message, WM_KEYLAST);
    m_Macro.Record(Char('b'));
    EXPECT_EQ(m_Macro.Events().size(), 2u);

    m_Macro.ToggleRecording();  // a new recording starts empty
    EXPECT_TRUE(m_Macro.Events().empty());
}

TEST_F(KeyMacroTest, PlayWithoutEventsRefuses) {
    EXPECT_FALSE(m_Macro.StartPlaying());
    EXPECT_FALSE(m_Macro.StartLooping(5));
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);
}

TEST_F(KeyMacroTest, PlayReplaysEachEventOncePerTickThenFinishes) {
    RecordEvents({Char('a'), Char('b'), Char('c')});
    ASSERT_TRUE(m_Macro.StartPlaying());
    EXPECT_EQ(m_Macro.State(), MACRO_PLAYING);
    int finished = 0;
    EXPECT_EQ(RunTimer(&finished), m_Macro.Events());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);
}

TEST_F(KeyMacroTest, LoopMakesOnePassPerLineWithAnEmptyTickBetween) {
    RecordEvents({Char('x'), Char('y')});
    ASSERT_TRUE(m_Macro.StartLooping(4));
    EXPECT_EQ(m_Macro.LoopLimit(), 4);
    int ticks = 0;
    int replayed = 0;
    bool finished = false;
    while (!finished && ticks < 100) {
        const MacroTick tick = m_Macro.Tick();
        ++ticks;
        replayed += tick.bReplay;
        finished = tick.bFinished;
        if (!finished) {
            EXPECT_EQ(m_Macro.State(), MACRO_LOOPING);
        }
    }
    EXPECT_EQ(replayed, 8);
    EXPECT_EQ(ticks, 4 * (2 + 1));  // (events + 1) ticks per pass
    EXPECT_EQ(m_Macro.LoopPass(), 4);
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);

    ASSERT_TRUE(m_Macro.StartLooping(0));  // an empty text still gets one pass
    EXPECT_EQ(RunTimer().size(), 2u);
}

TEST_F(KeyMacroTest, StopDuringReplayLetsOneMoreEventThrough) {
    RecordEvents({Char('a'), Char('b'), Char('c')});
    ASSERT_TRUE(m_Macro.StartLooping(10));
    m_Macro.Tick();
    m_Macro.Stop();
    int finished = 0;
    const std::vector<MacroEvent> replayed = RunTimer(&finished);
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0], Char('b'));
    EXPECT_EQ(finished, 0);
}

TEST_F(KeyMacroTest, RecordDuringReplayEndsBothAndKeepsNothing) {
    RecordEvents({Char('a'), Char('b'), Char('c')});
    ASSERT_TRUE(m_Macro.StartPlaying());
    m_Macro.Tick();
    m_Macro.ToggleRecording();
    EXPECT_EQ(m_Macro.State(), MACRO_RECORDING);
    EXPECT_TRUE(m_Macro.Events().empty());
    const MacroTick tick = m_Macro.Tick();
    EXPECT_FALSE(tick.bReplay);
    EXPECT_TRUE(tick.bFinished);
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);
    m_Macro.Record(Char('z'));
    EXPECT_TRUE(m_Macro.Events().empty());
}

TEST_F(KeyMacroTest, PlayDuringReplayStartsOverAndLoadingStops) {
    RecordEvents({Char('a'), Char('b')});
    ASSERT_TRUE(m_Macro.StartLooping(3));
    m_Macro.Tick();
    m_Macro.Tick();
    ASSERT_TRUE(m_Macro.StartPlaying());
    EXPECT_EQ(m_Macro.PlayPos(), 0);
    EXPECT_EQ(RunTimer().size(), 2u);

    ASSERT_TRUE(m_Macro.StartPlaying());
    m_Macro.SetEvents({Char('q')});
    EXPECT_EQ(m_Macro.State(), MACRO_IDLE);
    EXPECT_EQ(m_Macro.PlayPos(), 0);
    ASSERT_EQ(m_Macro.Events().size(), 1u);
}

}  // namespace
}  // namespace quillet
