// Window-procedure hooks: any number of parties watch and intercept the messages of a control
// without subclassing it themselves. The process's registry keeps one record per hooked
// control in its own list (not in GWLP_USERDATA, a window property or GWLP_WNDPROC, which
// other components use); while the record has handlers the control's WindowProc is the
// record's router, replaced once, so hooks survive RecreateWnd. TZqWindowHook offers the same
// through two events; TZqReleaser frees objects through a posted message, so a record still
// on the stack of its control's last message is not freed under it.
//
//   HookRegistry()->AttachHandler(edit, hoBeforeMsg, TZqHookMessageHandler(this, &TWatcher::Seen));
//   ...
//   HookRegistry()->DetachHandler(edit, hoBeforeMsg, TZqHookMessageHandler(this, &TWatcher::Seen));
#pragma once

#include <memory>
#include <vector>

#include "Controls.h"
#include "ZqComponent.h"
#include "ZqHookChain.h"

using TZqHookMessageHandler = TZqHookChains<TMessage>::THandler;

class TZqWndProcHook;

// One hooked control: its chains, its WindowProc from before the hook, and whether the
// WindowProc is now the record's router.
class TZqHookInfos : public TObject {
  CLASSLIB_CLASS(TZqHookInfos, TObject)
  TZqHookInfos(TZqWndProcHook* registry, TControl* control);
  // Leaves the registry and gives the control its procedure back where that still can be.
  ~TZqHookInfos() override;

  void AppendHandler(TZqHookOrder order, const TZqHookMessageHandler& handler);
  // Drops one such handler; after the last one the control gets its procedure back.
  void DropHandler(TZqHookOrder order, const TZqHookMessageHandler& handler);
  void SubclassControl();
  // Puts the saved procedure back only while the control's WindowProc is still this record's
  // router: a party that hooked the control later keeps its messages, and this record stays
  // a pass-through until the control goes.
  void RestoreControl();
  // The control is being freed: once, stop dispatching, leave the registry and be freed
  // after the messages now queued.
  void ForgetControl();

  TControl* Control() const { return control_; }
  bool ControlDestroyed() const { return chains_.Destroyed(); }
  bool Hooked() const { return hooked_; }
  // True while this record's router is the control's WindowProc.
  bool IsControlsRouter() const;

 private:
  friend struct TZqHookRouter;
  friend class TZqWndProcHook;
  void RouteMessage(TMessage& message);
  bool ControlGoing() const;

  TZqHookChains<TMessage> chains_;
  TControl* control_;
  TWndMethod savedWindowProc_;
  bool hooked_ = false;
  TZqWndProcHook* registry_;
};

// The registry: one record per hooked control, freed with it.
class TZqWndProcHook : public TComponent {
  CLASSLIB_CLASS(TZqWndProcHook, TComponent)
  explicit TZqWndProcHook(TComponent* owner) : TComponent(owner) {}
  ~TZqWndProcHook() override;

  // False for no control, one being destroyed, or a handler without code.
  bool AttachHandler(TControl* control, TZqHookOrder order, const TZqHookMessageHandler& handler);
  // False for no control, no handler or no records; otherwise whether the control had one.
  bool DetachHandler(TControl* control, TZqHookOrder order, const TZqHookMessageHandler& handler);
  // By address: a component being freed is no control any more.
  TZqHookInfos* FindInfos(const TComponent* control) const;
  int Count() const { return static_cast<int>(infos_.size()); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TZqHookInfos;
  // Hands the record out of the list (to the releaser).
  void Remove(TZqHookInfos* infos);
  std::vector<std::unique_ptr<TZqHookInfos>> infos_;
};

// The process's registry, made on first use, freed at the end after the releaser.
TZqWndProcHook* HookRegistry();

// Frees objects a little later: at the message $B021 posted to its hidden window.
class TZqReleaser : public TObject {
  CLASSLIB_CLASS(TZqReleaser, TObject)
  TZqReleaser() = default;
  // Frees the objects still waiting.
  ~TZqReleaser() override;
  void ReleaseLater(TObject* object);
  bool Waiting(const TObject* object) const;
  HWND Handle();

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Frees the object when it is still waiting (the list decides, not the message).
  void Release(TObject* object);
  std::vector<TObject*> waiting_;
  HWND window_ = nullptr;
};

TZqReleaser* ReleaserInstance();

// Handled starts false; true keeps the message from the rest.
CLASSLIB_EVENT(TZqHookMessageEvent, void(TObject* Sender, TMessage& Msg, bool& Handled));

// The registry's service as a component: while active it attaches its BeforeHandler and
// AfterHandler for the events that are assigned.
class TZqWindowHook : public TZqComponent {
  CLASSLIB_CLASS(TZqWindowHook, TZqComponent)
  explicit TZqWindowHook(TComponent* owner) : TZqComponent(owner) {}
  ~TZqWindowHook() override;
  static void Publish(TPublisher<TZqWindowHook>& p);

  bool Active() const { return active_; }
  void SetActive(bool value);
  TControl* Control() const { return control_; }
  // A control being destroyed leaves the hook without control and inactive.
  void SetControl(TControl* value);
  const TZqHookMessageEvent& BeforeMessage() const { return beforeMessage_; }
  void SetBeforeMessage(TZqHookMessageEvent handler);
  const TZqHookMessageEvent& AfterMessage() const { return afterMessage_; }
  void SetAfterMessage(TZqHookMessageEvent handler);

  // What the hook attaches (the hook is the handler's object).
  bool BeforeHandler(TMessage& message);
  bool AfterHandler(TMessage& message);

  // "IsForm": the hook's control is its owner form, set again from the form when read.
  void DefineProperties(TFiler* filer) override;
  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool IsForm() const;
  bool ControlStored() const { return !IsForm(); }
  // Attaches or detaches each handler so that it is attached exactly while the hook is
  // active (not designing) and its event is assigned.
  void SyncHandlers();
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  bool active_ = true;
  TControl* control_ = nullptr;
  TZqHookMessageEvent beforeMessage_, afterMessage_;
  bool attached_[2] = {false, false};
};
