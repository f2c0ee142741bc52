// A component that tells its change links of every change, in the order they registered,
// after its own OnChange.
#pragma once

#include <vector>

#include "VmrCustomComponent.h"

class TVmrBaseController;

// One client's connection to a controller. Not a component: its owner frees it, and a
// registered link leaves its controller when freed.
class TVmrChangeLink : public TObject {
  CLASSLIB_CLASS(TVmrChangeLink, TObject)
  TVmrChangeLink() = default;
  ~TVmrChangeLink() override;

  // Calls OnChange(Sender).
  virtual void LinkChanged();

  // The controller the link is registered with, or null.
  TVmrBaseController* Sender = nullptr;
  TNotifyEvent OnChange;
};

class TVmrBaseController : public TVmrCustomComponent {
  CLASSLIB_CLASS(TVmrBaseController, TVmrCustomComponent)
  explicit TVmrBaseController(TComponent* owner);
  ~TVmrBaseController() override;
  static void Publish(TPublisher<TVmrBaseController>& p);

  // Appends the link (null is ignored) and makes this controller its Sender.
  void RegisterLink(TVmrChangeLink* link);
  // Removes the first entry of the link and clears its Sender.
  void UnregisterLink(TVmrChangeLink* link);
  int LinkCount() const { return static_cast<int>(links_.size()); }

  // Nothing while changes are held or the component loads; otherwise OnChange, then every
  // link in registration order.
  void NotifyChanged() override;

 private:
  friend class TVmrChangeLink;
  void ForgetLink(TVmrChangeLink* link);
  std::vector<TVmrChangeLink*> links_;
};
