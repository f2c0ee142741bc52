/*
 * Routes commands to their handlers and tells linked clients when a command's state changes. A
 * link registers with its action. A setter that really changes a value calls Change, which fires
 * OnChange on the registered links. Execution runs the other way, from a link or a shortcut to the
 * action, which offers itself to its list, then the application, then its own handler. Actions,
 * lists and links hold plain pointers to each other, so the destructors and the add and remove
 * methods must keep both ends in step.
 */
#include "ActnList.h"

#include <algorithm>

#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"

// ---- TBasicAction -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TBasicAction)

void TBasicAction::Publish(TPublisher<TBasicAction>& p) {
  p.Event("OnExecute", &TBasicAction::OnExecute);
  p.Event("OnUpdate", &TBasicAction::OnUpdate);
}

// Clears the back pointer of links that outlive the action, so that their own destructors do not
// unregister from a freed object.
TBasicAction::~TBasicAction() {
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients_)) link->action_ = nullptr;
}

// True means that a handler was assigned and ran, whatever it did.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) { clients_.push_back(link); }

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), link), clients_.end());
}

// Walks a copy, because a client's OnChange may register or unregister links and so change
// clients_ during the loop.
void TBasicAction::Change() {
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients_)) link->OnChange(this);
}

// ---- TContainedAction ---------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TContainedAction)

void TContainedAction::Publish(TPublisher<TContainedAction>& p) { p.Property("Category", &TContainedAction::Category); }

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// Moves the action between lists; null only takes it out. The old list must go first, since
// RemoveAction sets actionList_ to null and would otherwise wipe the new one.
void TContainedAction::SetActionList(TCustomActionList* list) {
  if (list == actionList_) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (list) list->AddAction(this);
}

int TContainedAction::Index() const {
  if (!actionList_) return -1;
  auto& a = actionList_->actions_;
  return static_cast<int>(std::find(a.begin(), a.end(), this) - a.begin());
}

TComponent* TContainedAction::GetParentComponent() const { return actionList_; }

// A null parent, or one that is not an action list, leaves the action where it is.
void TContainedAction::SetParentComponent(TComponent* parent) {
  if (auto* list = dynamic_cast<TCustomActionList*>(parent)) SetActionList(list);
}

// The list's handler, then the application's, then the action's own.
bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  if (Application && Application->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

// Same order as Execute: the first handler that reports the action as handled ends the search.
bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  if (Application && Application->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// ---- TCustomAction ------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomAction)
CLASSLIB_IMPLEMENT(TAction)

void TCustomAction::Publish(TPublisher<TCustomAction>& p) {
  // The defaults given here repeat the member initializers in the header; change the two together.
  p.Property("AutoCheck", &TCustomAction::AutoCheck).Default(false);
  p.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  p.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
  p.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
  p.Property("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
  p.Property("HelpContext", &TCustomAction::HelpContext).Default(0);
  p.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  p.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  p.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0);
  p.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
}

bool TCustomAction::Execute() {
  if (!enabled_) return false;
  // OnUpdate handlers may disable the action at this moment, so enabled_ is tested again
  // afterwards.
  Update();
  if (!enabled_) return false;
  // Toggled before the handlers run, so they already see the new Checked value.
  if (AutoCheck) SetChecked(!checked_);
  return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Change();
}

// A checked action of a group unchecks the others of that group in its list.
void TCustomAction::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // Group 0 means no group. With A checked in group 2, checking B calls A->SetChecked(false),
  // which skips this loop because v is false, so the recursion is one level deep. A's clients hear
  // of the change before B's do.
  if (v && groupIndex_ > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
          a && a != this && a->groupIndex_ == groupIndex_)
        a->SetChecked(false);
  Change();
}

void TCustomAction::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Change();
}

void TCustomAction::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Change();
}

void TCustomAction::SetHint(const std::string& v) {
  if (v == hint_) return;
  hint_ = v;
  Change();
}

void TCustomAction::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  Change();
}

void TCustomAction::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Change();
}

void TCustomAction::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  Change();
}

// ---- TCustomActionList --------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomActionList)
CLASSLIB_IMPLEMENT(TActionList)

void TCustomActionList::Publish(TPublisher<TCustomActionList>& p) {
  p.Property("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
  p.Event("OnChange", &TCustomActionList::OnChange);
  p.Event("OnExecute", &TCustomActionList::OnExecute);
  p.Event("OnUpdate", &TCustomActionList::OnUpdate);
}

// Each SetActionList(nullptr) erases an entry from actions_ through RemoveAction, hence the copy.
TCustomActionList::~TCustomActionList() {
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) a->SetActionList(nullptr);
}

// Does not detach the action from an earlier list; SetActionList does that before it calls here.
// The free notification lets Notification drop the action when it is destroyed.
void TCustomActionList::AddAction(TContainedAction* action) {
  actions_.push_back(action);
  action->actionList_ = this;
  action->FreeNotification(this);
  OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
  action->actionList_ = nullptr;
  OnChange(this);
}

// Compares addresses only and never casts component down to an action, which matters for an object
// already partly destroyed.
void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  actions_.erase(std::remove(actions_.begin(), actions_.end(), component), actions_.end());
  if (component == images_) images_ = nullptr;
}

void TCustomActionList::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  // The old images are released from notifying before the pointer moves on; the new ones are asked
  // to, so that Notification can reset images_ when they go.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images_) images_->FreeNotification(this);
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) a->Change();
}

// Builds the shortcut from the key code in WParam and the modifier state derived from LParam. The
// first action with that shortcut decides: if it is disabled the search ends with false, even when
// a later action has the same shortcut.
bool TCustomActionList::IsShortCut(TMessage& message) {
  TShortCut sc = ::ShortCut(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam));
  if (sc == 0) return false;
  for (TContainedAction* c : std::vector<TContainedAction*>(actions_)) {
    auto* a = dynamic_cast<TCustomAction*>(c);
    if (!a || a->ShortCut() != sc) continue;
    // Brings the enabled state up to date before it is tested.
    a->Update();
    if (!a->Enabled()) return false;
    // The result is not used: an enabled match counts as handled even when no handler took it.
    a->Execute();
    return true;
  }
  return false;
}

// An OnUpdate handler may add or remove actions, so this too walks a copy.
void TCustomActionList::UpdateActions() {
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) a->Update();
}

// handled starts as false, so a handler that leaves it alone passes the action on to the
// application and then to the action's own OnExecute.
bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  OnExecute(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  OnUpdate(action, handled);
  return handled;
}

// Reports only the actions root owns; others in the list are skipped. This walks actions_ itself,
// so proc must not add or remove actions.
void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TContainedAction* a : actions_)
    if (a->Owner() == root) proc(a);
}

// ---- Links --------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TBasicActionLink)
CLASSLIB_IMPLEMENT(TActionLink)
CLASSLIB_IMPLEMENT(TControlActionLink)

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

// The early return keeps a link from being registered twice with one action, which would make it
// hear each change twice.
void TBasicActionLink::SetAction(TBasicAction* action) {
  if (action == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = action;
  if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* component) {
  if (!action_) return false;
  // Handlers can read here which component started the action; it is set only for the length of
  // the call.
  action_->ActionComponent = component;
  bool done = action_->Execute();
  // Tested again because a handler may destroy the action, whose destructor then sets action_ to
  // null.
  if (action_) action_->ActionComponent = nullptr;
  return done;
}

bool TBasicActionLink::Update() { return action_ && action_->Update(); }
