// The handler chains of a hooked control without a window (natively under the sanitizers):
// who sees a message in which order, and what attaching, detaching and nested messages do to
// dispatches under way.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ZqHookChain.h"

namespace {
struct Msg {
  int Code = 0;
  long Result = -1;
};

using Chains = TZqHookChains<Msg>;

// One party: logs its calls and does what the test set it to do.
class Party {
 public:
  Party(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  bool Handle(Msg& m) {
    log_.push_back(name_ + ":" + std::to_string(m.Code));
    if (Action) Action(m);
    return Answer;
  }
  Chains::THandler Handler() { return Chains::THandler(this, &Party::Handle); }
  std::function<void(Msg&)> Action;
  bool Answer = false;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class HookChains : public ::testing::Test {
 protected:
  void Send(int code) {
    Msg m{code};
    chains.Dispatch(m, [this](Msg& message) {
      log.push_back("control:" + std::to_string(message.Code));
      message.Result = 7;
    });
    results.push_back(m.Result);
  }
  std::vector<std::string> log;
  std::vector<long> results;
  Chains chains;
  Party a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(HookChains, BeforeControlAfter) {
  chains.Append(hoAfterMsg, c.Handler());
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, b.Handler());
  Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "control:1", "c:1"}));
  EXPECT_EQ(results, std::vector<long>{7});
}

TEST_F(HookChains, BeforeHandlerTakesTheMessage) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, b.Handler());
  chains.Append(hoAfterMsg, c.Handler());
  a.Answer = true;
  Send(1);
  a.Action = [](Msg& m) { m.Result = 42; };
  Send(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2"})) << "neither the control nor the after chain";
  EXPECT_EQ(results, (std::vector<long>{0, 42})) << "0 unless the handler left a result";
}

TEST_F(HookChains, AfterHandlerStopsOnlyTheLaterOnes) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoAfterMsg, b.Handler());
  chains.Append(hoAfterMsg, c.Handler());
  b.Answer = true;
  Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "control:1", "b:1"}));
}

TEST_F(HookChains, OneHandlerTwiceGoesOneAtATime) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, a.Handler());
  EXPECT_FALSE(chains.Drop(hoBeforeMsg, b.Handler())) << "not in the chain";
  EXPECT_FALSE(chains.Drop(hoAfterMsg, a.Handler())) << "the other chain";
  Send(1);
  EXPECT_TRUE(chains.Drop(hoBeforeMsg, a.Handler()));
  Send(2);
  EXPECT_TRUE(chains.Drop(hoBeforeMsg, a.Handler()));
  EXPECT_TRUE(chains.Empty());
  Send(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "control:1", "a:2", "control:2", "control:3"}));
  // Callables that are no bound members are never the same handler.
  chains.Append(hoBeforeMsg, [](Msg&) { return false; });
  EXPECT_FALSE(chains.Drop(hoBeforeMsg, [](Msg&) { return false; }));
}

TEST_F(HookChains, HandlerThatDetachesItselfLetsTheNextRun) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, b.Handler());
  chains.Append(hoAfterMsg, c.Handler());
  a.Action = [this](Msg&) { chains.Drop(hoBeforeMsg, a.Handler()); };
  c.Action = [this](Msg&) { chains.Drop(hoAfterMsg, c.Handler()); };
  Send(1);
  Send(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "control:1", "c:1", "b:2", "control:2"}));
}

TEST_F(HookChains, DetachingTheNodeAnOuterLevelWaitsFor) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, b.Handler());
  chains.Append(hoBeforeMsg, c.Handler());
  // a, at the outer level, sends a nested message whose b detaches b: the outer level goes
  // on with c.
  a.Action = [this](Msg& m) {
    if (m.Code == 1) Send(2);
  };
  b.Action = [this](Msg& m) {
    if (m.Code == 2) chains.Drop(hoBeforeMsg, b.Handler());
  };
  Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2", "c:2", "control:2", "c:1", "control:1"}));
}

TEST_F(HookChains, AttachingDeepInNestedMessages) {
  // a sends itself deeper and deeper (the level stack grows far beyond its first size); at
  // the bottom it attaches b, which every level that has run out of handlers then calls.
  constexpr int kDeepest = 64;
  chains.Append(hoBeforeMsg, a.Handler());
  a.Action = [this](Msg& m) {
    if (m.Code < kDeepest) Send(m.Code + 1);
    else chains.Append(hoBeforeMsg, b.Handler());
    EXPECT_EQ(chains.Depth(), static_cast<size_t>(m.Code));
  };
  Send(1);
  int calls = 0;
  for (const std::string& entry : log) calls += entry.starts_with("b:");
  EXPECT_EQ(calls, kDeepest);
  EXPECT_EQ(log.back(), "control:1");
  EXPECT_EQ(chains.Depth(), 0u);
  log.clear();
  a.Action = nullptr;
  Send(9);
  EXPECT_EQ(log, (std::vector<std::string>{"a:9", "b:9", "control:9"}));
}

TEST_F(HookChains, ControlGoneMidDispatch) {
  chains.Append(hoBeforeMsg, a.Handler());
  chains.Append(hoBeforeMsg, b.Handler());
  chains.Append(hoAfterMsg, c.Handler());
  a.Action = [this](Msg&) { chains.MarkDestroyed(); };
  Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"})) << "nothing after the handler that saw it go";
}

TEST_F(HookChains, RaisingHandlerLeavesNoLevelBehind) {
  chains.Append(hoBeforeMsg, a.Handler());
  a.Action = [](Msg&) { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(Send(1), std::runtime_error);
  EXPECT_EQ(chains.Depth(), 0u);
  a.Action = nullptr;
  Send(2);
  EXPECT_EQ(log.back(), "control:2");
}
}  // namespace
