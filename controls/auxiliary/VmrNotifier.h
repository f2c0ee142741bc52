// The change protocol that the library's settings objects and components share: a change
// calls the overridable NotifyChanged, which tells the owner unless changes are held.
// Holding is a flag, not a counter: releasing it with a request to notify sends exactly one
// notice, whatever changed meanwhile.
#pragma once

class TObject;

class TVmrNotifier {
 public:
  TVmrNotifier() = default;
  TVmrNotifier(const TVmrNotifier&) = delete;
  TVmrNotifier& operator=(const TVmrNotifier&) = delete;
  virtual ~TVmrNotifier() = default;

  // What an owned sub-object's change event is wired to.
  virtual void SubObjectChanged(TObject* /*sender*/) { NotifyChanged(); }
  virtual void NotifyChanged() = 0;
  void LockChanges() { held_ = true; }
  void UnlockChanges(bool notify) {
    held_ = false;
    if (notify) NotifyChanged();
  }
  bool ChangesHeld() const { return held_; }

 private:
  bool held_ = false;
};

// Holds the changes of a notifier for a scope: Release ends the hold (with one notice when
// asked); leaving the scope otherwise, an exception say, ends it without one.
class TVmrHoldChanges {
 public:
  explicit TVmrHoldChanges(TVmrNotifier& notifier) : notifier_(&notifier) { notifier.LockChanges(); }
  TVmrHoldChanges(const TVmrHoldChanges&) = delete;
  TVmrHoldChanges& operator=(const TVmrHoldChanges&) = delete;
  ~TVmrHoldChanges() {
    if (notifier_) notifier_->UnlockChanges(false);
  }
  void Release(bool notify) {
    TVmrNotifier* notifier = notifier_;
    notifier_ = nullptr;
    notifier->UnlockChanges(notify);
  }

 private:
  TVmrNotifier* notifier_;
};
