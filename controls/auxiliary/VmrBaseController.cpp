#include "VmrBaseController.h"

#include <algorithm>

CLASSLIB_IMPLEMENT(TVmrChangeLink)
CLASSLIB_IMPLEMENT(TVmrBaseController)

TVmrChangeLink::~TVmrChangeLink() {
  if (Sender) Sender->ForgetLink(this);
}

void TVmrChangeLink::LinkChanged() { OnChange(Sender); }

TVmrBaseController::TVmrBaseController(TComponent* owner) : TVmrCustomComponent(owner) {
  SetComponentStyle(ComponentStyle() - TComponentStyle{csInheritable});
}

TVmrBaseController::~TVmrBaseController() {
  while (!links_.empty()) UnregisterLink(links_.back());
}

void TVmrBaseController::Publish(TPublisher<TVmrBaseController>& p) {
  using T = TVmrBaseController;
  p.Property("About", &T::About, &T::About);
  p.Event("OnChange", static_cast<TNotifyEvent T::*>(&T::OnChange));
}

void TVmrBaseController::RegisterLink(TVmrChangeLink* link) {
  if (!link) return;
  link->Sender = this;
  links_.push_back(link);
}

void TVmrBaseController::UnregisterLink(TVmrChangeLink* link) {
  auto at = std::find(links_.begin(), links_.end(), link);
  if (at == links_.end()) return;
  links_.erase(at);
  link->Sender = nullptr;
}

// Every entry goes: a link registered twice must not stay behind once it is freed.
void TVmrBaseController::ForgetLink(TVmrChangeLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  link->Sender = nullptr;
}

void TVmrBaseController::NotifyChanged() {
  if (ChangesHeld() || ComponentState().Contains(csLoading)) return;
  TVmrCustomComponent::NotifyChanged();
  // By index: a handler may unregister links (its own or others) while the list is walked.
  for (size_t i = 0; i < links_.size(); ++i) links_[i]->LinkChanged();
}
