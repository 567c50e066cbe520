/*
 * Drives the headless frame host with recording clients and compares what the clients received and
 * what the host logged. Frames are created for a client and known by a handle; commands reach the
 * client either at once or when the posted queue is delivered, and closing a frame calls back into
 * the client. Modal loops and wait cursors are checked for nesting. The scoped host is the one
 * plat::FrameHost() returns, so code using the global access reaches it too.
 */
#include <gtest/gtest.h>

#include "platform/HeadlessFrameHost.h"

namespace {

using Lines = std::vector<std::string>;

// A client that records what reaches it and closes its frame again when
// told to, as a window object does from inside its own close.
struct Client : plat::IFrameClient {
  plat::IFrameHost* host = nullptr;
  plat::FrameHandle frame = 0;
  // The modal test passes this flag to RunModalLoop, and OnFrameClose clears it.
  bool running = false;
  std::vector<int> commands;
  int closes = 0;
  void OnFrameCommand(int command) override { commands.push_back(command); }
  void OnFrameClose() override {
    ++closes;
    running = false;
    host->CloseFrame(frame);  // re-entered: must be ignored
  }
};

TEST(HeadlessFrameHost, RecordsCallsAndFailsTheNextCreationOnRequest) {
  plat::ScopedHeadlessFrameHost host;
  EXPECT_EQ(&plat::FrameHost(), &*host);
  Client a;
  a.host = &*host;
  // The request serves one creation only: the next call fails with handle 0, and the one after it
  // succeeds.
  host->failNextCreate = true;
  EXPECT_EQ(host->CreateFrame(a, 5, 2, {1, 2, 3, 4}, plat::FrameStyle{}), 0);
  a.frame = host->CreateFrame(a, 5, 2, {10, 20, 300, 400}, plat::FrameStyle{false});
  ASSERT_NE(a.frame, 0);
  host->SetCaption(a.frame, "Plan");
  host->Restyle(a.frame, true);
  EXPECT_EQ(host->Find(a.frame)->caption, "Plan");
  EXPECT_TRUE(host->Find(a.frame)->captionBar);
  host->CloseFrame(a.frame);
  EXPECT_FALSE(host->IsFrame(a.frame));
  // One close is counted although OnFrameClose calls CloseFrame again; without the guard against
  // re-entry it would recurse.
  EXPECT_EQ(a.closes, 1);
  host->SetCaption(a.frame, "x");  // a stale handle changes nothing
  // The log names frames by window number, here 5, not by handle. A call on a closed handle is
  // still logged, as gone.
  EXPECT_EQ(host->calls, (Lines{"create 5 kind=2 1,2,3,4 caption=1 failed",
                                "create 5 kind=2 10,20,300,400 caption=0", "caption 5 Plan",
                                "restyle 5 caption=1", "close 5", "caption gone x"}));
}

TEST(HeadlessFrameHost, PostedCommandsWaitAndArriveInOrderSentOnesAtOnce) {
  plat::ScopedHeadlessFrameHost host;
  Client a, b, main;
  a.host = b.host = &*host;
  host->mainClient = &main;
  a.frame = host->CreateFrame(a, 1, 2, {}, plat::FrameStyle{});
  b.frame = host->CreateFrame(b, 2, 2, {}, plat::FrameStyle{});
  host->PostCommand(a.frame, 32894);
  host->PostMainCommand(32992);
  host->PostCommand(b.frame, 32891);
  host->PostCommand(a.frame, 32891);
  host->SendCommand(b.frame, 7);
  EXPECT_TRUE(a.commands.empty());
  EXPECT_EQ(b.commands, std::vector<int>{7});
  host->CloseFrame(b.frame);  // its waiting command is dropped
  // Four commands were posted and the one for b went with its frame, so three are delivered: two
  // to a and one to the main client.
  EXPECT_EQ(host->DeliverPosted(), 3);
  EXPECT_EQ(a.commands, (std::vector<int>{32894, 32891}));
  EXPECT_EQ(main.commands, std::vector<int>{32992});
}

TEST(HeadlessFrameHost, EnablingSkipsTheKeptWindowAndReportsTheLastTouched) {
  plat::ScopedHeadlessFrameHost host;
  Client a, b, c;
  a.frame = host->CreateFrame(a, 1, 2, {}, plat::FrameStyle{});
  b.frame = host->CreateFrame(b, 4, 2, {}, plat::FrameStyle{});
  c.frame = host->CreateFrame(c, 9, 2, {}, plat::FrameStyle{});
  // Window 9 is kept out, so 1 and 4 are disabled and 4, the last touched, is returned. With 0
  // below no window is skipped and the result is 9.
  EXPECT_EQ(host->EnableFrames(9, false), 4);
  EXPECT_FALSE(host->Find(a.frame)->enabled);
  EXPECT_TRUE(host->Find(c.frame)->enabled);
  EXPECT_EQ(host->EnableFrames(0, true), 9);
  EXPECT_TRUE(host->Find(a.frame)->enabled);
}

TEST(HeadlessFrameHost, ModalLoopRunsItsStepsThenClosesTheInnermostFrame) {
  plat::ScopedHeadlessFrameHost host;
  Client outer, inner;
  outer.host = inner.host = &*host;
  outer.frame = host->CreateFrame(outer, 3, 2, {}, plat::FrameStyle{});
  inner.frame = host->CreateFrame(inner, 19, 2, {}, plat::FrameStyle{});
  outer.running = inner.running = true;
  int steps = 0;
  host->modalSteps.push_back([&] {
    ++steps;
    // A nested run inside the outer one: with no step left, Esc closes it.
    host->RunModalLoop(inner.frame, inner.running);
  });
  host->modalSteps.push_back([&] { ++steps; });
  host->RunModalLoop(outer.frame, outer.running);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(inner.closes, 1);
  EXPECT_EQ(outer.closes, 1);
  EXPECT_EQ(host->FrameCount(), 0u);
  // The inner loop ends before the outer frame closes, so the log unwinds in reverse order of
  // entry.
  EXPECT_EQ(host->calls, (Lines{"create 3 kind=2 0,0,0,0 caption=1",
                                "create 19 kind=2 0,0,0,0 caption=1", "modal 3", "modal 19",
                                "close 19", "modal end 19", "close 3", "modal end 3"}));
}

}  // namespace

TEST(HeadlessFrameHost, NestedWaitCursorsShowOneCursor) {
  plat::ScopedHeadlessFrameHost host;
  {
    plat::WaitCursor outer;
    {
      plat::WaitCursor inner;
      EXPECT_EQ(host->waitDepth, 2);
    }
    EXPECT_EQ(host->waitDepth, 1);
  }
  EXPECT_EQ(host->waitDepth, 0);
  // waitDepth follows the nesting, while waitShown counts how often the cursor appeared: once for
  // both scopes.
  EXPECT_EQ(host->waitShown, 1);
}
