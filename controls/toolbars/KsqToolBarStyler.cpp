/*
 * Keeps the appearance parts of the toolbar family and tells linked controls when one changes. A
 * part's change event, or a setter, ends in BroadcastChange, which walks linked_ and calls
 * StylerChanged on the entries that are receivers. Receivers may unlink or die during that walk,
 * so while broadcasting_ is above zero their entries are emptied instead of erased, and the
 * outermost broadcast drops the empty ones. Destruction lets the controls go first and frees the
 * parts afterwards.
 */
#include <algorithm>

#include "KsqToolBarAppearance.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarStyler.h"

CLASSLIB_IMPLEMENT(TCustomKsqToolBarStyler)

namespace {

// Connects an owned object's change event to a broadcast of the given kind.
template <class O>
void BroadcastOnChange(O* owned, TCustomKsqToolBarStyler* styler, int kind) {
  owned->OnChange = [styler, kind](TObject*) { styler->BroadcastChange(kind); };
}

}  // namespace

// In the order the parts are made; nothing is broadcast while they are.
TCustomKsqToolBarStyler::TCustomKsqToolBarStyler(TComponent* owner)
    : TComponent(owner),
      backGround_(std::make_unique<TBitmap>()),
      dragGripImage_(std::make_unique<TBitmap>()),
      rightHandleImage_(std::make_unique<TBitmap>()),
      font_(std::make_unique<TFont>()),
      captionFont_(std::make_unique<TFont>()),
      color_(std::make_unique<TVistaGradientBackground>()),
      colorHot_(std::make_unique<TVistaGradientBackground>()),
      dockColor_(std::make_unique<TGradientBackground>()),
      buttonAppearance_(std::make_unique<ksq_toolbar::TButtonAppearance>()),
      containerAppearance_(std::make_unique<TContainerAppearance>()),
      glowButtonAppearance_(std::make_unique<TGlowButtonAppearance>()),
      compactGlowButtonAppearance_(std::make_unique<TGlowButtonAppearance>()),
      pagerCaption_(std::make_unique<TVistaTextBackground>()),
      tabAppearance_(std::make_unique<TTabAppearance>()),
      pageAppearance_(std::make_unique<TVistaPageBackground>()),
      captionAppearance_(std::make_unique<TCaptionAppearance>()),
      groupAppearance_(std::make_unique<TGroupAppearance>()),
      qatAppearance_(std::make_unique<TQATAppearance>()),
      internalMenuStyler_(new TKsqMenuStyler(this)) {
  // This styler is its owner, so the component base frees it; as a subcomponent it is stored as
  // part of the styler, not as a component of its own.
  internalMenuStyler_->SetName("InternalMenuStyler");
  internalMenuStyler_->SetSubComponent(true);
  colorHot_->Set<&TGradientBackgroundValues::Color>(clNone);
  colorHot_->Set<&TGradientBackgroundValues::ColorTo>(clNone);
  color_->OnChange = TNotifyEvent(this, &TCustomKsqToolBarStyler::ColorChanged);
  dockColor_->OnChange = TNotifyEvent(this, &TCustomKsqToolBarStyler::ColorChanged);
  BroadcastOnChange(captionAppearance_.get(), this, scLook);
  BroadcastOnChange(containerAppearance_.get(), this, scContainer);
  BroadcastOnChange(glowButtonAppearance_.get(), this, scGlowButtons);
  BroadcastOnChange(compactGlowButtonAppearance_.get(), this, scGlowButtons);
  BroadcastOnChange(pagerCaption_.get(), this, scPagerCaption);
  BroadcastOnChange(tabAppearance_.get(), this, scPager);
  BroadcastOnChange(pageAppearance_.get(), this, scPager);
  BroadcastOnChange(groupAppearance_.get(), this, scPager);
  BroadcastOnChange(qatAppearance_.get(), this, scQuickAccess);
  // Matches SystemFont's initial true. SetSystemFont returns early for an equal value, so the
  // names have to be applied here.
  ApplySystemFontName(font_.get(), true);
  ApplySystemFontName(captionFont_.get(), true);
}

// The controls hear of the end from here, while every part still stands: from the
// component base's destructor they would unlink from an object no longer a styler.
TCustomKsqToolBarStyler::~TCustomKsqToolBarStyler() {
  // Sets csDestroying before the release, so that a menu styler freed meanwhile causes no
  // broadcast from Notification.
  Destroying();
  ReleaseControls();
}

// Walks a copy, because StylerReleased may unlink or free controls and so change linked_. With A,
// B and C linked, if A's handler frees B, Notification takes B out of linked_, the search misses
// it, and the stale pointer in the copy is not dereferenced.
void TCustomKsqToolBarStyler::ReleaseControls() {
  releasing_ = true;
  const std::vector<TComponent*> linked = LinkedControls();
  for (TComponent* control : linked) {
    // One released earlier may have freed or unlinked this one.
    if (std::find(linked_.begin(), linked_.end(), control) == linked_.end()) continue;
    if (control->ComponentState().Contains(csDestroying)) continue;
    if (auto* receiver = dynamic_cast<IToolBarStylerReceiver*>(control)) receiver->StylerReleased(this);
  }
  // Reads the list again because the copy may hold pointers to freed controls; left here are the
  // controls that did not unlink themselves.
  for (TComponent* control : LinkedControls()) RemoveFreeNotification(control);
  linked_.clear();
  if (menuStyler_) RemoveFreeNotification(menuStyler_);
  menuStyler_ = nullptr;
}

void TCustomKsqToolBarStyler::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCustomKsqToolBarStyler*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  if (other == this) return;
  // Copies settings, not the link. They go into whichever menu styler this one uses, so a linked
  // one shared with other stylers changes for those too. A source using its internal menu styler
  // passes nothing on.
  if (other->menuStyler_) ActiveMenuStyler()->Assign(other->menuStyler_);
  color_->Assign(other->color_.get());
  dockColor_->Assign(other->dockColor_.get());
  backGround_->Assign(other->backGround_.get());
  using V = TToolBarStylerValues;
  Set<&V::BackGroundTransparent>(other->v_.BackGroundTransparent);
  Set<&V::BackGroundDisplay>(other->v_.BackGroundDisplay);
  font_->Assign(other->font_.get());
  Set<&V::DragGripStyle>(other->v_.DragGripStyle);
  dragGripImage_->Assign(other->dragGripImage_.get());
  rightHandleImage_->Assign(other->rightHandleImage_.get());
  Set<&V::FloatingWindowBorderColor>(other->v_.FloatingWindowBorderColor);
  Set<&V::FloatingWindowBorderWidth>(other->v_.FloatingWindowBorderWidth);
  captionAppearance_->Assign(other->captionAppearance_.get());
  buttonAppearance_->Assign(other->buttonAppearance_.get());
}

void TCustomKsqToolBarStyler::SetSystemFont(bool v) {
  if (v_.SystemFont == v) return;
  v_.SystemFont = v;
  ApplySystemFontName(font_.get(), v);
  ApplySystemFontName(captionFont_.get(), v);
}

// No change handler is attached to backGround_, so the setter broadcasts itself, whether or not
// the content differs. The font setters and SetRightHandleImage work the same way.
void TCustomKsqToolBarStyler::SetBackGround(TBitmap* v) {
  backGround_->Assign(v);
  BroadcastChange(scBackground);
}

void TCustomKsqToolBarStyler::SetRightHandleImage(TBitmap* v) {
  rightHandleImage_->Assign(v);
  BroadcastChange(scLook);
}

void TCustomKsqToolBarStyler::SetFont(TFont* v) {
  font_->Assign(v);
  BroadcastChange(scBackground);
}

void TCustomKsqToolBarStyler::SetCaptionFont(TFont* v) {
  captionFont_->Assign(v);
  BroadcastChange(scLook);
}

void TCustomKsqToolBarStyler::SetKsqMenuStyler(TCustomKsqMenuStyler* v) {
  if (menuStyler_ && menuStyler_ != v) RemoveFreeNotification(menuStyler_);
  menuStyler_ = v;
  if (v) FreeNotification(v);
  BroadcastChange(scMenuStyler);
}

TCustomKsqMenuStyler* TCustomKsqToolBarStyler::ActiveMenuStyler() const {
  return menuStyler_ ? menuStyler_ : internalMenuStyler_;
}

// ---- Linked controls ------------------------------------------------------------------------
void TCustomKsqToolBarStyler::LinkControl(TComponent* control) {
  // Null is refused because in linked_ it marks an entry emptied during a broadcast.
  if (!control) return;
  linked_.push_back(control);
  FreeNotification(control);
}

// With A, B, A linked, unlinking A during a broadcast leaves null, B, A, and the free notification
// stays until the last A is gone. A null argument could match an emptied entry, hence the test for
// it.
void TCustomKsqToolBarStyler::UnlinkControl(TComponent* control) {
  auto at = std::find(linked_.begin(), linked_.end(), control);
  if (!control || at == linked_.end()) return;
  // A broadcast walking the list keeps its positions: the entry is emptied, not removed.
  if (broadcasting_ > 0) *at = nullptr;
  else linked_.erase(at);
  if (std::find(linked_.begin(), linked_.end(), control) == linked_.end()) RemoveFreeNotification(control);
}

std::vector<TComponent*> TCustomKsqToolBarStyler::LinkedControls() const {
  std::vector<TComponent*> result;
  std::copy_if(linked_.begin(), linked_.end(), std::back_inserter(result), [](TComponent* c) { return c; });
  return result;
}

void TCustomKsqToolBarStyler::BroadcastChange(int kind) {
  // Fixed at entry: controls linked during the walk are appended beyond it, and as unlinking does
  // not erase meanwhile, the indexes below it stay valid.
  const size_t count = linked_.size();
  ++broadcasting_;
  // Broadcasts nest when a receiver changes the styler. The inner one takes the counter from 2 to
  // 1 and leaves the list alone; the outer one reaches 0 and removes the empty entries.
  TScopeGuard done([this] {
    if (--broadcasting_ == 0) std::erase(linked_, nullptr);
  });
  for (size_t i = 0; i < count; ++i) {
    // Read at each turn: a receiver may unlink or free any entry, itself included.
    TComponent* control = linked_[i];
    // The cast gives null for an emptied entry and for a component that is no receiver; both are
    // passed over.
    if (auto* receiver = dynamic_cast<IToolBarStylerReceiver*>(control)) receiver->StylerChanged(kind);
  }
}

// A freed control leaves the list even while the styler goes away: the release walk must
// not reach it.
void TCustomKsqToolBarStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == menuStyler_) {
    menuStyler_ = nullptr;
    if (!ComponentState().Contains(csDestroying)) BroadcastChange(scMenuStyler);
    return;
  }
  auto at = std::find(linked_.begin(), linked_.end(), component);
  if (at == linked_.end()) return;
  if (broadcasting_ > 0) *at = nullptr;
  else linked_.erase(at);
}
