// TCustomKsqToolBarStyler (KsqToolBarStyler.cpp): every colour, font and option of the
// toolbar family, and the broadcast of its changes to the controls linked to it.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Classes.h"
#include "ExtCtrls.h"  // TBevelCut
#include "Graphics.h"
#include "KsqGlowButton.h"  // TGlowButtonAppearance
#include "KsqMenuStylers.h"
#include "KsqStyleIF.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarPagerSettings.h"

enum TBackGroundDisplay : uint8_t { bdTile, bdCenter, bdStretch };
CLASSLIB_ENUM(TBackGroundDisplay, "bdTile", "bdCenter", "bdStretch")

enum TDragGripStyle : uint8_t { dsDots, dsSingleLine, dsDoubleLine, dsFlatDots, dsNone };
CLASSLIB_ENUM(TDragGripStyle, "dsDots", "dsSingleLine", "dsDoubleLine", "dsFlatDots", "dsNone")

// What the styler tells linked controls has changed.
enum TStylerChange : int {
  scBackground = 1,
  scLook = 2,
  scContainer = 4,
  scGrip = 5,
  scMenuStyler = 6,
  scGlowButtons = 7,
  scPager = 10,
  scPagerCaption = 11,
  scQuickAccess = 12
};

// Implemented by the controls that link to a styler (toolbars, dock panels, pagers): the
// broadcast reaches them only through this.
class IToolBarStylerReceiver {
 public:
  virtual ~IToolBarStylerReceiver() = default;
  // Something of this kind changed.
  virtual void StylerChanged(int kind) = 0;
  // The styler is going away, still whole: drop it (unlinking is welcome meanwhile).
  virtual void StylerReleased(TCustomKsqToolBarStyler* styler) = 0;
};

struct TToolBarStylerValues {
  bool BackGroundTransparent = true;
  TBackGroundDisplay BackGroundDisplay = bdTile;
  TDragGripStyle DragGripStyle = dsDots;
  bool TransparentToolBars = false, RoundedFrame = true;
  TColor RightHandleColor = TColor(0x9E9E9E), RightHandleColorHot = TColor(0xD2BDB6), RightHandleColorTo = TColor(0),
         RightHandleColorHotTo = TColor(0);
  int FloatingWindowBorderWidth = 2;
  TColor FloatingWindowBorderColor = TColor(0x6D6D6D);
  bool AutoThemeAdapt = false;
  TColor RightHandleColorDownTo = TColor(0x2DA0FF), RightHandleColorDown = TColor(0x76C1FF);
  TBevelCut ToolBarBevel = bvNone;  // the frame's bevel
  bool ShowToolBarBevel = false;
  TColor BorderColorHot = clNone, BorderColor = clNone;
  TKsqStyle ChildStyle = tsOffice2003Blue;
  bool SystemFont = true, QATDeepCurve = false;
};

// How each styler value is set: the setter kind and the change it broadcasts (0: none).
struct TStylerSetter {
  TSetterKind Kind;
  int Broadcast;
};
template <auto Field>
inline constexpr TStylerSetter kStylerSetter{TSetterKind::ReportIfChanged, scLook};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::BackGroundTransparent>{TSetterKind::ReportIfChanged,
                                                                                           scBackground};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::BackGroundDisplay>{TSetterKind::ReportIfChanged,
                                                                                       scBackground};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::DragGripStyle>{TSetterKind::ReportIfChanged,
                                                                                   scGrip};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::RoundedFrame>{TSetterKind::ReportAlways, scLook};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::AutoThemeAdapt>{TSetterKind::StoreOnly, 0};
// Written only by the office styler's looks (none is published): stored, never broadcast.
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::ChildStyle>{TSetterKind::StoreOnly, 0};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::QATDeepCurve>{TSetterKind::StoreOnly, 0};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::TransparentToolBars>{TSetterKind::StoreOnly, 0};

// The one appearance model of the toolbar family. Controls link to it and read it whenever
// they paint; every change is broadcast to them with its kind.
class TCustomKsqToolBarStyler : public TComponent {
  CLASSLIB_CLASS(TCustomKsqToolBarStyler, TComponent)
  explicit TCustomKsqToolBarStyler(TComponent* owner);
  // Releases the linked controls while still whole, then frees its parts.
  ~TCustomKsqToolBarStyler() override;
  // From another toolbar styler: the linked menu styler's settings, Color, DockColor,
  // BackGround, the background flags, Font, DragGripStyle, both images, the floating border
  // and the caption and button appearances. Anything else raises the assignment error.
  void Assign(TPersistent* source) override;

  const TToolBarStylerValues& Values() const { return v_; }
  template <auto F>
  auto Get() const {
    return v_.*F;
  }
  // The setters of the plain values. ChildStyle, QATDeepCurve and TransparentToolBars are
  // not published: only the office looks write them, silently.
  template <auto F>
  void Set(std::decay_t<decltype(TToolBarStylerValues{}.*F)> value) {
    constexpr TStylerSetter setter = kStylerSetter<F>;
    if (setter.Kind == TSetterKind::ReportIfChanged && v_.*F == value) return;
    v_.*F = value;
    if constexpr (setter.Broadcast != 0) BroadcastChange(setter.Broadcast);
  }
  // Stores a different value; turning it on renames Font and CaptionFont by the rule.
  void SetSystemFont(bool v);

  TBitmap* BackGround() const { return backGround_.get(); }
  void SetBackGround(TBitmap* v);  // broadcasts 1
  TVistaGradientBackground* Color() const { return color_.get(); }
  void SetColor(TVistaGradientBackground* v) { color_->Assign(v); }
  TGradientBackground* DockColor() const { return dockColor_.get(); }
  void SetDockColor(TGradientBackground* v) { dockColor_->Assign(v); }
  TBitmap* DragGripImage() const { return dragGripImage_.get(); }
  void SetDragGripImage(TBitmap* v) { dragGripImage_->Assign(v); }
  TBitmap* RightHandleImage() const { return rightHandleImage_.get(); }
  void SetRightHandleImage(TBitmap* v);  // broadcasts 2
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);  // broadcasts 1
  TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(TFont* v);  // broadcasts 2
  ksq_toolbar::TButtonAppearance* ButtonAppearance() const { return buttonAppearance_.get(); }
  void SetButtonAppearance(ksq_toolbar::TButtonAppearance* v) { buttonAppearance_->Assign(v); }
  TVistaGradientBackground* ColorHot() const { return colorHot_.get(); }
  void SetColorHot(TVistaGradientBackground* v) { colorHot_->Assign(v); }
  TContainerAppearance* ContainerAppearance() const { return containerAppearance_.get(); }
  void SetContainerAppearance(TContainerAppearance* v) { containerAppearance_->Assign(v); }
  TGlowButtonAppearance* GlowButtonAppearance() const { return glowButtonAppearance_.get(); }
  void SetGlowButtonAppearance(TGlowButtonAppearance* v) { glowButtonAppearance_->Assign(v); }
  TGlowButtonAppearance* CompactGlowButtonAppearance() const { return compactGlowButtonAppearance_.get(); }
  void SetCompactGlowButtonAppearance(TGlowButtonAppearance* v) { compactGlowButtonAppearance_->Assign(v); }
  TVistaTextBackground* PagerCaption() const { return pagerCaption_.get(); }
  void SetPagerCaption(TVistaTextBackground* v) { pagerCaption_->Assign(v); }
  TTabAppearance* TabAppearance() const { return tabAppearance_.get(); }
  void SetTabAppearance(TTabAppearance* v) { tabAppearance_->Assign(v); }
  TVistaPageBackground* PageAppearance() const { return pageAppearance_.get(); }
  void SetPageAppearance(TVistaPageBackground* v) { pageAppearance_->Assign(v); }
  TCaptionAppearance* CaptionAppearance() const { return captionAppearance_.get(); }
  void SetCaptionAppearance(TCaptionAppearance* v) { captionAppearance_->Assign(v); }
  TGroupAppearance* GroupAppearance() const { return groupAppearance_.get(); }
  void SetGroupAppearance(TGroupAppearance* v) { groupAppearance_->Assign(v); }
  TQATAppearance* QATAppearance() const { return qatAppearance_.get(); }
  void SetQATAppearance(TQATAppearance* v) { qatAppearance_->Assign(v); }

  // The linked menu styler (watched for destruction), or null.
  TCustomKsqMenuStyler* KsqMenuStyler() const { return menuStyler_; }
  // Broadcasts 6, changed or not.
  void SetKsqMenuStyler(TCustomKsqMenuStyler* v);
  // The linked menu styler, else the internal one: what menus of linked controls use.
  TCustomKsqMenuStyler* ActiveMenuStyler() const;
  TKsqMenuStyler* InternalMenuStyler() const { return internalMenuStyler_; }

  // Appends the control (duplicates kept); both hear of the other's destruction.
  void LinkControl(TComponent* control);
  // Removes the first occurrence; nothing when absent.
  void UnlinkControl(TComponent* control);
  // The linked controls in link order.
  std::vector<TComponent*> LinkedControls() const;
  // Tells the controls linked at entry that are still linked at their turn; those linked
  // meanwhile wait for the next change.
  void BroadcastChange(int kind);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ReleaseControls();
  void ColorChanged(TObject*) { BroadcastChange(scLook); }
  TToolBarStylerValues v_;
  std::unique_ptr<TBitmap> backGround_, dragGripImage_, rightHandleImage_;
  std::unique_ptr<TFont> font_, captionFont_;
  std::unique_ptr<TVistaGradientBackground> color_, colorHot_;
  std::unique_ptr<TGradientBackground> dockColor_;
  std::unique_ptr<ksq_toolbar::TButtonAppearance> buttonAppearance_;
  std::unique_ptr<TContainerAppearance> containerAppearance_;
  std::unique_ptr<TGlowButtonAppearance> glowButtonAppearance_, compactGlowButtonAppearance_;
  std::unique_ptr<TVistaTextBackground> pagerCaption_;
  std::unique_ptr<TTabAppearance> tabAppearance_;
  std::unique_ptr<TVistaPageBackground> pageAppearance_;
  std::unique_ptr<TCaptionAppearance> captionAppearance_;
  std::unique_ptr<TGroupAppearance> groupAppearance_;
  std::unique_ptr<TQATAppearance> qatAppearance_;
  TKsqMenuStyler* internalMenuStyler_;  // owned as a component
  TCustomKsqMenuStyler* menuStyler_ = nullptr;
  // Unlinked entries are null while a broadcast walks the list, dropped after it.
  std::vector<TComponent*> linked_;
  int broadcasting_ = 0;
  bool releasing_ = false;
};
