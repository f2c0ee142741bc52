/*
 * Routes a control's messages through chains of handlers and back to the control's own window
 * procedure. AttachHandler finds or makes the control's record, and the record puts a router in
 * WindowProc that sends messages to RouteMessage. When the control is freed, the registry's
 * Notification makes the record forget it and pass from the registry to the releaser, which
 * deletes it at a posted message. TZqWindowHook sits on top: its setters, Loaded and its own
 * Notification lead to SyncHandlers, which compares what should be attached with what is.
 */
#include "ZqWndProcHook.h"

#include <algorithm>

#include "Forms.h"
#include "Streaming.h"

CLASSLIB_IMPLEMENT(TZqHookInfos)
CLASSLIB_IMPLEMENT(TZqWndProcHook)
CLASSLIB_IMPLEMENT(TZqReleaser)
CLASSLIB_IMPLEMENT(TZqWindowHook)

// The WindowProc a hooked control gets: a type of its own, so that the record can tell
// whether the control's WindowProc is still its router.
struct TZqHookRouter {
  TZqHookInfos* Infos;
  void operator()(TMessage& message) const {
    // The message may free the control and with it this router: only the copy is used.
    TZqHookInfos* infos = Infos;
    // The address of the record is enough here, because a record whose control goes is deleted
    // later by the releaser and not during this call.
    infos->RouteMessage(message);
  }
};

namespace {
// The registry and the releaser live from first use to the program's end; the releaser goes
// first, freeing the records still waiting.
struct HookUnit {
  std::unique_ptr<TZqWndProcHook> Registry;
  std::unique_ptr<TZqReleaser> Releaser;
  ~HookUnit() {
    Releaser.reset();
    Registry.reset();
  }
};

// A static inside the function is built at the first call, so HookRegistry and ReleaserInstance
// can be used from other static initializers whatever their order.
HookUnit& Unit() {
  static HookUnit unit;
  return unit;
}

constexpr char kReleaserClass[] = "TZqReleaserWindow";
}  // namespace

TZqWndProcHook* HookRegistry() {
  if (!Unit().Registry) Unit().Registry = std::make_unique<TZqWndProcHook>(nullptr);
  return Unit().Registry.get();
}

TZqReleaser* ReleaserInstance() {
  if (!Unit().Releaser) Unit().Releaser = std::make_unique<TZqReleaser>();
  return Unit().Releaser.get();
}

// ==== One hooked control ======================================================================
TZqHookInfos::TZqHookInfos(TZqWndProcHook* registry, TControl* control) : control_(control), registry_(registry) {}

// Leaving the registry comes first and gives up its ownership, so the record is not deleted a
// second time. A record that went through ForgetControl has no registry any more, and
// RestoreControl then returns without touching the control.
TZqHookInfos::~TZqHookInfos() {
  if (registry_) registry_->Remove(this);
  RestoreControl();
}

bool TZqHookInfos::ControlGoing() const {
  // The order of the two tests matters: once the chains are marked destroyed, control_ may point
  // to freed memory and must not be read.
  return chains_.Destroyed() || control_->ComponentState().Contains(csDestroying);
}

bool TZqHookInfos::IsControlsRouter() const {
  // target yields null when WindowProc holds something other than a TZqHookRouter; comparing Infos
  // then rules out the router of another record.
  const auto* router = control_->WindowProc.target<TZqHookRouter>();
  return router && router->Infos == this;
}

void TZqHookInfos::AppendHandler(TZqHookOrder order, const TZqHookMessageHandler& handler) {
  chains_.Append(order, handler);
  SubclassControl();
}

void TZqHookInfos::DropHandler(TZqHookOrder order, const TZqHookMessageHandler& handler) {
  chains_.Drop(order, handler);
  if (chains_.Empty()) RestoreControl();
}

void TZqHookInfos::SubclassControl() {
  // hooked_ stays true when RestoreControl could not put the procedure back because someone hooked
  // the control later. Subclassing again would then save that later procedure, which may itself
  // call this router, and messages would go round in a circle.
  if (hooked_ || ControlGoing()) return;
  savedWindowProc_ = control_->WindowProc;
  control_->WindowProc = TZqHookRouter{this};
  hooked_ = true;
}

void TZqHookInfos::RestoreControl() {
  if (!hooked_ || ControlGoing() || !IsControlsRouter()) return;
  // This assignment destroys the router stored in WindowProc, which may be the one now running if
  // a handler detached itself; the router works from a local copy of its pointer for this case
  // too.
  control_->WindowProc = std::move(savedWindowProc_);
  savedWindowProc_ = nullptr;
  hooked_ = false;
}

void TZqHookInfos::ForgetControl() {
  // A second call must not queue the record again.
  if (chains_.Destroyed()) return;
  // The mark comes before everything else, since from here on ControlGoing answers without reading
  // the control.
  chains_.MarkDestroyed();
  savedWindowProc_ = nullptr;
  // Remove takes the record out of its unique_ptr without deleting it, so that the releaser
  // becomes its one owner in the next step.
  if (registry_) registry_->Remove(this);
  ReleaserInstance()->ReleaseLater(this);
}

void TZqHookInfos::RouteMessage(TMessage& message) {
  chains_.Dispatch(message, [this](TMessage& m) {
    // A copy: the control may go during its own procedure, and the record forgets it then.
    TWndMethod control = savedWindowProc_;
    // Empty once ForgetControl has run; a message still on its way then ends here.
    if (control) control(m);
  });
}

// ==== The registry ============================================================================
TZqWndProcHook::~TZqWndProcHook() {
  std::vector<std::unique_ptr<TZqHookInfos>> infos;
  infos.swap(infos_);
  // The records are destroyed with the local vector when this destructor returns. Clearing
  // registry_ first keeps their destructors from calling Remove on a registry that is going away.
  for (auto& record : infos) record->registry_ = nullptr;
}

TZqHookInfos* TZqWndProcHook::FindInfos(const TComponent* control) const {
  for (const auto& record : infos_)
    if (static_cast<const TComponent*>(record->Control()) == control) return record.get();
  return nullptr;
}

bool TZqWndProcHook::AttachHandler(TControl* control, TZqHookOrder order, const TZqHookMessageHandler& handler) {
  if (!control || control->ComponentState().Contains(csDestroying) || !handler) return false;
  // A record stays in the list after its last handler is dropped, so a later attach finds it again
  // and the free notification is asked for once per record.
  TZqHookInfos* record = FindInfos(control);
  if (!record) {
    infos_.push_back(std::make_unique<TZqHookInfos>(this, control));
    record = infos_.back().get();
    // Without this the registry would not hear of the control's end, and the record would keep a
    // dangling pointer.
    control->FreeNotification(this);
  }
  record->AppendHandler(order, handler);
  return true;
}

bool TZqWndProcHook::DetachHandler(TControl* control, TZqHookOrder order, const TZqHookMessageHandler& handler) {
  if (!control || !handler || infos_.empty()) return false;
  TZqHookInfos* record = FindInfos(control);
  if (record) record->DropHandler(order, handler);
  // True says that the control has a record, not that this handler was found in its chain.
  return record != nullptr;
}

void TZqWndProcHook::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Taking the record out of the list at this moment also means that a new control created at the
  // same address does not meet the old record.
  if (TZqHookInfos* record = FindInfos(component)) record->ForgetControl();
}

void TZqWndProcHook::Remove(TZqHookInfos* infos) {
  auto it = std::find_if(infos_.begin(), infos_.end(), [infos](const auto& r) { return r.get() == infos; });
  if (it == infos_.end()) return;
  // release gives up ownership without deleting; erasing the entry directly would destroy the
  // record while its own method or destructor is still running.
  it->release();
  infos_.erase(it);
  infos->registry_ = nullptr;
}

// ==== The releaser ============================================================================
TZqReleaser::~TZqReleaser() {
  std::vector<TObject*> waiting;
  // The list is emptied before the deletes, so a destructor that looks here finds nothing waiting.
  waiting.swap(waiting_);
  for (TObject* object : waiting) delete object;
  if (window_) DestroyWindow(window_);
}

// Makes the message-only window at first use. Posted messages go to the thread that created the
// window, so that thread has to run a message loop for the objects to be freed before the end.
HWND TZqReleaser::Handle() {
  if (window_) return window_;
  WNDCLASSA wc{};
  // The class stays registered after the window is gone, so a later releaser in the same process
  // would find it here and must not register it again.
  if (!GetClassInfoA(ClasslibInstance(), kReleaserClass, &wc)) {
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ClasslibInstance();
    wc.lpszClassName = kReleaserClass;
    RegisterClassA(&wc);
  }
  window_ = CreateWindowExA(0, kReleaserClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ClasslibInstance(), nullptr);
  // Messages sent during CreateWindowExA arrive before this pointer is set; WndProc sees null and
  // leaves them to DefWindowProcA.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return window_;
}

bool TZqReleaser::Waiting(const TObject* object) const {
  return std::find(waiting_.begin(), waiting_.end(), object) != waiting_.end();
}

void TZqReleaser::ReleaseLater(TObject* object) {
  // An object listed twice would be deleted twice by the destructor.
  if (!object || Waiting(object)) return;
  waiting_.push_back(object);
  PostMessageA(Handle(), CM_RELEASE, reinterpret_cast<WPARAM>(object), 0);
}

void TZqReleaser::Release(TObject* object) {
  auto it = std::find(waiting_.begin(), waiting_.end(), object);
  if (it == waiting_.end()) return;
  // The entry goes before the delete, so the list does not hold a pointer to an object under
  // destruction.
  waiting_.erase(it);
  delete object;
}

LRESULT CALLBACK TZqReleaser::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* releaser = reinterpret_cast<TZqReleaser*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (msg != CM_RELEASE || !releaser) return DefWindowProcA(wnd, msg, wParam, lParam);
  // An exception must not leave a window procedure, as its caller is the system; it is reported
  // here instead.
  try {
    releaser->Release(reinterpret_cast<TObject*>(wParam));
  } catch (...) {
    HandleCaughtException(releaser);
  }
  return 0;
}

// ==== The hook component ======================================================================
TZqWindowHook::~TZqWindowHook() {
  // Detaching needs control_ to find the record, so it comes before the control is let go.
  SetActive(false);
  SetControl(nullptr);
}

void TZqWindowHook::Publish(TPublisher<TZqWindowHook>& p) {
  p.Property("Active", &TZqWindowHook::Active, &TZqWindowHook::SetActive).Default(true);
  p.Property("Control", &TZqWindowHook::Control, &TZqWindowHook::SetControl).Stored(&TZqWindowHook::ControlStored);
  // Read as fields; Loaded attaches what they ask for.
  p.Event("BeforeMessage", &TZqWindowHook::beforeMessage_);
  p.Event("AfterMessage", &TZqWindowHook::afterMessage_);
}

// Compares, for both events, the wanted state with attached_ and acts on a difference, so it may
// be called after any change and as often as needed. The order value serves as the index into
// attached_.
void TZqWindowHook::SyncHandlers() {
  struct Chain {
    TZqHookOrder Order;
    const TZqHookMessageEvent TZqWindowHook::*Event;
    bool (TZqWindowHook::*Handler)(TMessage&);
  };
  static constexpr Chain kChains[] = {{hoBeforeMsg, &TZqWindowHook::beforeMessage_, &TZqWindowHook::BeforeHandler},
                                      {hoAfterMsg, &TZqWindowHook::afterMessage_, &TZqWindowHook::AfterHandler}};
  for (const Chain& c : kChains) {
    bool want = active_ && !Designing() && static_cast<bool>(this->*c.Event);
    bool& attached = attached_[c.Order];
    if (want == attached) continue;
    TZqHookMessageHandler handler(this, c.Handler);
    if (want) {
      // AttachHandler returns false while there is no control, so attached stays false and the
      // next call tries again. That is how a hook made active first starts working once SetControl
      // supplies the control.
      attached = HookRegistry()->AttachHandler(control_, c.Order, handler);
    } else {
      HookRegistry()->DetachHandler(control_, c.Order, handler);
      // Cleared whatever DetachHandler returns: when the control is being freed, the registry may
      // already have given up the record.
      attached = false;
    }
  }
}

void TZqWindowHook::SetActive(bool value) {
  active_ = value;
  SyncHandlers();
}

void TZqWindowHook::SetControl(TControl* value) {
  if (value == control_) return;
  bool wasActive = active_;
  // The handlers must leave the old control while control_ still names it; the last line attaches
  // them to the new one if the hook was active.
  SetActive(false);
  if (control_) control_->RemoveFreeNotification(this);
  control_ = nullptr;
  if (value && value->ComponentState().Contains(csDestroying)) return;
  control_ = value;
  if (control_) control_->FreeNotification(this);
  SetActive(wasActive);
}

void TZqWindowHook::SetBeforeMessage(TZqHookMessageEvent handler) {
  beforeMessage_ = std::move(handler);
  SyncHandlers();
}

void TZqWindowHook::SetAfterMessage(TZqHookMessageEvent handler) {
  afterMessage_ = std::move(handler);
  SyncHandlers();
}

bool TZqWindowHook::BeforeHandler(TMessage& message) {
  bool handled = false;
  if (beforeMessage_) beforeMessage_(this, message, handled);
  return handled;
}

bool TZqWindowHook::AfterHandler(TMessage& message) {
  bool handled = false;
  if (afterMessage_) afterMessage_(this, message, handled);
  return handled;
}

bool TZqWindowHook::IsForm() const { return control_ && control_ == Owner() && dynamic_cast<TCustomForm*>(control_); }

void TZqWindowHook::DefineProperties(TFiler* filer) {
  TZqComponent::DefineProperties(filer);
  auto* ancestor = dynamic_cast<TZqWindowHook*>(filer->Ancestor());
  // Without an ancestor the value is written even when false; with one, when the two differ.
  bool hasData = !ancestor || ancestor->IsForm() != IsForm();
  filer->DefineProperty(
      "IsForm",
      [this](TReader* reader) {
        // When this is read the owner is the form itself, so no name has to be looked up. Control
        // is not stored in this case, see ControlStored.
        if (reader->ReadBoolean() && dynamic_cast<TCustomForm*>(Owner())) SetControl(static_cast<TControl*>(Owner()));
      },
      [this](TWriter* writer) { writer->WriteBoolean(IsForm()); }, hasData);
}

void TZqWindowHook::Loaded() {
  TZqComponent::Loaded();
  // Active and Control go through their setters while the form is read, possibly before the events
  // are there, so the handlers are settled once more at the end.
  SyncHandlers();
}

void TZqWindowHook::Notification(TComponent* component, TOperation operation) {
  TZqComponent::Notification(component, operation);
  // Clearing the control keeps active_ as it was, so the hook attaches again as soon as it gets
  // another control.
  if (operation == opRemove && (component == control_ || component == Owner() || !Owner())) SetControl(nullptr);
}
