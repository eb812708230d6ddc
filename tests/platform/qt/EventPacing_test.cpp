// Long work on the interface thread: which events the pump delivers when, and widget state
// that is applied late but never seen late.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

#include "platform/qt/CDeferredSync.h"
#include "platform/qt/CQtMessagePump.h"

namespace quillet {

TEST(QtMessagePump, DeliversWhatIsPostedOnEveryCallAndTimersWithinAPeriod) {
    CQtMessagePump pump;
    QObject context;
    int nPosted = 0;
    for (int i = 1; i <= 50; ++i) {
        QMetaObject::invokeMethod(&context, [&] { ++nPosted; }, Qt::QueuedConnection);
        pump.Pump();
        ASSERT_EQ(nPosted, i) << "a posted call waited past the pump after it";
    }

    // A timer is due only after the pump's period; calls keep coming as fast as a script's.
    bool bFired = false;
    QTimer::singleShot(1, &context, [&] { bFired = true; });
    QElapsedTimer clock;
    clock.start();
    while (!bFired && clock.elapsed() < 10000) pump.Pump();
    EXPECT_TRUE(bFired);
}

TEST(DeferredSync, AppliesTheFirstChangeAtOnceAndTheRestBeforeAnyEventOrAtThePeriodsEnd) {
    int nState = 0, nApplied = -1;
    std::vector<int> applied;
    CDeferredSync sync([&] {
        nApplied = nState;
        applied.push_back(nState);
    });

    nState = 1;
    sync.Changed();
    EXPECT_EQ(nApplied, 1);  // a period starts: shown at once
    for (nState = 2; nState <= 1000; ++nState) sync.Changed();
    --nState;
    EXPECT_EQ(applied.size(), 1u) << "changes within a period cost nothing";
    EXPECT_TRUE(sync.IsBehind());

    // Whatever event comes next, its receiver finds the newest state.
    int nSeenByEvent = -1;
    QObject context;
    QMetaObject::invokeMethod(&context, [&] { nSeenByEvent = nApplied; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nSeenByEvent, 1000);
    EXPECT_FALSE(sync.IsBehind());

    // Behind again, and no event comes: the period's end applies it.
    nState = 1001;
    sync.Changed();
    EXPECT_TRUE(sync.IsBehind());
    QElapsedTimer clock;
    clock.start();
    while (sync.IsBehind() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(nApplied, 1001);

    nState = 1002;
    sync.Changed();
    sync.Flush();  // the end of the work
    EXPECT_EQ(nApplied, 1002);
    const size_t nCount = applied.size();
    sync.Flush();
    EXPECT_EQ(applied.size(), nCount) << "nothing behind, nothing applied";
}

}  // namespace quillet
