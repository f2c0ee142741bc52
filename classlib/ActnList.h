// The platform's actions: an action holds a command's caption, state, shortcut and
// handler; controls and menu items linked to it follow its changes and run it when clicked.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"

class TBasicActionLink;
class TCustomActionList;
class TCustomImageList;
class TControl;
struct TMessage;

using TShortCut = uint16_t;

class TBasicAction : public TComponent {
  CLASSLIB_CLASS(TBasicAction, TComponent)
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  ~TBasicAction() override;
  static void Publish(TPublisher<TBasicAction>& p);

  // Runs the action: the list's OnExecute, the application's, then its own; true when
  // someone handled it.
  virtual bool Execute();
  // Asks for the action's state: the list's OnUpdate, the application's, then its own.
  virtual bool Update();
  TComponent* ActionComponent = nullptr;
  TNotifyEvent OnExecute, OnUpdate;

  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);

 protected:
  virtual void Change();
  std::vector<TBasicActionLink*> clients_;
};

class TContainedAction : public TBasicAction {
  CLASSLIB_CLASS(TContainedAction, TBasicAction)
  explicit TContainedAction(TComponent* owner) : TBasicAction(owner) {}
  ~TContainedAction() override;
  static void Publish(TPublisher<TContainedAction>& p);
  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* list);
  int Index() const;
  std::string Category;
  bool Execute() override;
  bool Update() override;
  bool HasParent() const override { return actionList_ != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* actionList_ = nullptr;
};

class TCustomAction : public TContainedAction {
  CLASSLIB_CLASS(TCustomAction, TContainedAction)
  explicit TCustomAction(TComponent* owner) : TContainedAction(owner) {}
  static void Publish(TPublisher<TCustomAction>& p);
  bool Execute() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AutoCheck = false;
  int HelpContext = 0;

 private:
  std::string caption_, hint_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  TShortCut shortCut_ = 0;
  int imageIndex_ = -1;
  int groupIndex_ = 0;
};

class TAction : public TCustomAction {
  CLASSLIB_CLASS(TAction, TCustomAction)
  explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

CLASSLIB_EVENT(TActionEvent, void(TBasicAction* Action, bool& Handled));

class TCustomActionList : public TComponent {
  CLASSLIB_CLASS(TCustomActionList, TComponent)
  explicit TCustomActionList(TComponent* owner) : TComponent(owner) {}
  ~TCustomActionList() override;
  static void Publish(TPublisher<TCustomActionList>& p);

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int index) const { return actions_[index]; }
  void AddAction(TContainedAction* action);
  void RemoveAction(TContainedAction* action);
  // Runs the enabled action whose shortcut the key message carries; true when one ran.
  bool IsShortCut(TMessage& message);
  void UpdateActions();
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return Owner(); }
  TComponent* GetChildParent() override { return this; }

  // The images the actions' ImageIndex values point into; cleared when the list goes. A
  // new list tells every action's clients, which read their image again.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);

  TActionEvent OnExecute, OnUpdate;
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
  CLASSLIB_CLASS(TActionList, TCustomActionList)
  explicit TActionList(TComponent* owner) : TCustomActionList(owner) {}
};

// ---- Action links -------------------------------------------------------------------------
class TBasicActionLink : public TObject {
  CLASSLIB_CLASS(TBasicActionLink, TObject)
  TBasicActionLink() = default;
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* action);
  virtual bool Execute(TComponent* component = nullptr);
  virtual bool Update();
  // Called whenever the action changes; the client re-reads the action's state.
  TNotifyEvent OnChange;

 private:
  friend class TBasicAction;
  TBasicAction* action_ = nullptr;
};

class TActionLink : public TBasicActionLink {
  CLASSLIB_CLASS(TActionLink, TBasicActionLink)
  TActionLink() = default;
};

class TControlActionLink : public TActionLink {
  CLASSLIB_CLASS(TControlActionLink, TActionLink)
  explicit TControlActionLink(TControl* client = nullptr) : client_(client) {}
  TControl* Client() const { return client_; }

 private:
  TControl* client_;
};
