// The styler applications place: every setting of the toolbar styler published, eleven
// office looks (KsqToolBarLooks) and following the Windows XP colour scheme.
#pragma once

#include "KsqThemeWatch.h"
#include "KsqToolBarStyler.h"
#include "KsqToolBarLooks.h"

class TKsqToolBarOfficeStyler : public TCustomKsqToolBarStyler, public IStyledComponent {
  CLASSLIB_CLASS(TKsqToolBarOfficeStyler, TCustomKsqToolBarStyler)
  // Holds the blue look over the Windows XP one: values blue leaves keep XP's.
  explicit TKsqToolBarOfficeStyler(TComponent* owner);
  static void Publish(TPublisher<TKsqToolBarOfficeStyler>& p);

  TToolBarStyle Style() const { return style_; }
  // A new value: ChildStyle tsCustom and QATDeepCurve off, the system-font names, the shared
  // glow block (2003 looks and Whidbey), the look's rows, then one broadcast of kind 2. A
  // value without a look (bsCustom, 11, 12) keeps every colour.
  void SetStyle(TToolBarStyle v);
  bool AutoThemeAdapt() const { return Get<&TToolBarStylerValues::AutoThemeAdapt>(); }
  void SetAutoThemeAdapt(bool v) { Set<&TToolBarStylerValues::AutoThemeAdapt>(v); }
  // The look of the same ordinal; tsWindowsVista is bsOfficeXP.
  void ApplyComponentStyle(TKsqStyle style) override;
  // With AutoThemeAdapt, the 2003 look of the Windows XP colour scheme (Classic for none).
  void ThemeChanged();
  TNotifierWindow* Notifier() const { return notifier_; }

 protected:
  void Loaded() override;

 private:
  // Style as stored forms write it: a value without a name there is written as bsCustom.
  TToolBarStyle StoredStyle() const { return style_ > bsOfficeXP ? bsCustom : style_; }
  void ApplyBlocks(std::span<const TLookBlock> blocks);
  TToolBarStyle style_ = bsOffice2003Blue;
  TNotifierWindow* notifier_;  // owned as a component
};

// The fields the looks write, by name, read and written as the rows hold them.
struct TLookFieldInfo {
  const char* Name;
  uint32_t (*Get)(TCustomKsqToolBarStyler& s);
  void (*Set)(TCustomKsqToolBarStyler& s, uint32_t value);
};
const TLookFieldInfo& LookField(TLookField field);
