// The handler chains of one hooked control, apart from any window: "before" handlers that see
// a message before the control's own procedure and may swallow it, and "after" handlers that
// see it afterwards. Handlers may attach and detach handlers, and messages may reach the
// control again from inside a handler: every dispatch level keeps its own cursors, which an
// attach fills when empty and a detach moves past the node it frees.
//
// Portable (no <windows.h>), so that its re-entrancy runs natively under the sanitizers too.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "System.h"

enum TZqHookOrder { hoBeforeMsg, hoAfterMsg };

template <class Message>
class TZqHookChains {
 public:
  // True: the message is handled and the chain stops. Two handlers are the same when both
  // are bound to the same member of the same object.
  CLASSLIB_EVENT(THandler, bool(Message&));

  TZqHookChains() = default;
  TZqHookChains(const TZqHookChains&) = delete;
  TZqHookChains& operator=(const TZqHookChains&) = delete;

  // A new node at the end of the chain; a dispatch level that has run out of that chain
  // takes it as its next.
  void Append(TZqHookOrder order, const THandler& handler) {
    std::unique_ptr<Node>* slot = &first_[order];
    while (*slot) slot = &(*slot)->Next;
    *slot = std::make_unique<Node>(Node{handler, nullptr});
    for (Cursors& level : levels_)
      if (!level[order]) level[order] = slot->get();
  }

  // Frees the first node of the same handler; a dispatch level about to call it calls its
  // successor instead. False when the handler is not in the chain.
  bool Drop(TZqHookOrder order, const THandler& handler) {
    for (std::unique_ptr<Node>* slot = &first_[order]; *slot; slot = &(*slot)->Next) {
      Node* node = slot->get();
      if (!(node->Handler == handler)) continue;
      for (Cursors& level : levels_)
        if (level[order] == node) level[order] = node->Next.get();
      *slot = std::move(node->Next);
      return true;
    }
    return false;
  }

  bool Empty() const { return !first_[hoBeforeMsg] && !first_[hoAfterMsg]; }
  // How many dispatches of this control are running (nested ones included).
  size_t Depth() const { return levels_.size(); }
  // The control is gone: dispatches running stop after the handler that is being called.
  void MarkDestroyed() { destroyed_ = true; }
  bool Destroyed() const { return destroyed_; }

  // The before chain until a handler answers true; then callControl (the control's own
  // procedure) and the after chain likewise, unless the control went meanwhile. Result
  // starts at 0, so a swallowed message answers what its handler left.
  template <class CallControl>
  void Dispatch(Message& message, CallControl callControl) {
    message.Result = 0;
    size_t level = levels_.size();
    levels_.push_back({first_[hoBeforeMsg].get(), nullptr});
    struct Pop {
      std::vector<Cursors>& Levels;
      ~Pop() { Levels.pop_back(); }
    } pop{levels_};
    if (RunChain(level, hoBeforeMsg, message)) return;
    callControl(message);
    if (destroyed_) return;
    levels_[level][hoAfterMsg] = first_[hoAfterMsg].get();
    RunChain(level, hoAfterMsg, message);
  }

 private:
  struct Node {
    THandler Handler;
    std::unique_ptr<Node> Next;
  };
  using Cursors = std::array<Node*, 2>;

  // True when a handler took the message or the control went. The level is found by its
  // index each time: nested dispatches may grow (and move) the stack.
  bool RunChain(size_t level, TZqHookOrder order, Message& message) {
    while (Node* node = levels_[level][order]) {
      levels_[level][order] = node->Next.get();
      THandler handler = node->Handler;  // the handler may detach (and free) its node
      if (handler(message) || destroyed_) return true;
    }
    return destroyed_;
  }

  std::array<std::unique_ptr<Node>, 2> first_;
  std::vector<Cursors> levels_;
  bool destroyed_ = false;
};
