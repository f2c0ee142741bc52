// The eleven office looks of the toolbar styler as data. A look is a list of blocks of
// (field, value) rows, applied in order through the fields' setters, so each value that
// changes is reported; a field a look has no row for keeps what the previous look left.
// Later rows win over earlier ones: a look may start from a block it shares with others
// and then give its own values.
#pragma once

#include <cstdint>
#include <span>

#include "KsqToolBarStyler.h"

// Maps a toolbar style to rows of plain data that recolour a styler and the appearance objects
// reached from it. A style goes through ToolBarLook to a TToolBarLook, whose flag asks for the
// shared glow blocks first and whose Blocks then give the look's own rows. Each row pairs a
// TLookField with a 32-bit value, and the field list macro ties each such name to its object and
// member, so enum and list cannot drift apart. Order carries meaning throughout, because later
// rows overwrite earlier ones and the glow copy takes what has been written so far. The paint
// colours at the end stand outside this path.
enum TToolBarStyle : uint8_t {
  bsOffice2003Blue,
  bsOffice2003Silver,
  bsOffice2003Olive,
  bsOffice2003Classic,
  bsOffice2007Luna,
  bsOffice2007Obsidian,
  bsWindowsXP,
  bsWhidbeyStyle,
  bsCustom,
  bsOffice2007Silver,
  bsOfficeXP
};
// The strings repeat the enumerators one for one in declaration order, so a style added, removed
// or moved above needs the same change here. The enumerators have no explicit values, so their
// numbers follow from position: bsOffice2003Blue is 0, bsCustom is 8, bsOffice2007Silver is 9 and
// bsOfficeXP is 10. Inserting a style in the middle renumbers those after it, which matters
// wherever a style is kept as a number. Since bsCustom sits before two styles that do have a look,
// a test such as style < bsCustom would wrongly leave out 9 and 10; a null result from ToolBarLook
// is the reliable sign.
CLASSLIB_ENUM(TToolBarStyle, "bsOffice2003Blue", "bsOffice2003Silver", "bsOffice2003Olive", "bsOffice2003Classic",
              "bsOffice2007Luna", "bsOffice2007Obsidian", "bsWindowsXP", "bsWhidbeyStyle", "bsCustom",
              "bsOffice2007Silver", "bsOfficeXP")

// Every field a look may write: X(name, the object holding it reached from the styler s,
// its values row, the field) for the styler's and the appearance objects' values, XG(name,
// object, state, field) for the glow-button appearances' state colours.
// clang-format off
#define KSQ_TOOLBAR_LOOK_FIELDS(X, XG) \
  X(lfChildStyle, (&s), TToolBarStylerValues, ChildStyle) \
  X(lfQATDeepCurve, (&s), TToolBarStylerValues, QATDeepCurve) \
  X(lfRightHandleColor, (&s), TToolBarStylerValues, RightHandleColor) \
  X(lfRightHandleColorTo, (&s), TToolBarStylerValues, RightHandleColorTo) \
  X(lfRightHandleColorHot, (&s), TToolBarStylerValues, RightHandleColorHot) \
  X(lfRightHandleColorHotTo, (&s), TToolBarStylerValues, RightHandleColorHotTo) \
  X(lfRightHandleColorDown, (&s), TToolBarStylerValues, RightHandleColorDown) \
  X(lfRightHandleColorDownTo, (&s), TToolBarStylerValues, RightHandleColorDownTo) \
  X(lfFloatingWindowBorderColor, (&s), TToolBarStylerValues, FloatingWindowBorderColor) \
  X(lfFloatingWindowBorderWidth, (&s), TToolBarStylerValues, FloatingWindowBorderWidth) \
  X(lfRoundedFrame, (&s), TToolBarStylerValues, RoundedFrame) \
  X(lfDragGripStyle, (&s), TToolBarStylerValues, DragGripStyle) \
  X(lfToolBarBevel, (&s), TToolBarStylerValues, ToolBarBevel) \
  X(lfShowToolBarBevel, (&s), TToolBarStylerValues, ShowToolBarBevel) \
  X(lfBorderColor, (&s), TToolBarStylerValues, BorderColor) \
  X(lfBorderColorHot, (&s), TToolBarStylerValues, BorderColorHot) \
  X(lfColor, s.Color(), TGradientBackgroundValues, Color) \
  X(lfColorTo, s.Color(), TGradientBackgroundValues, ColorTo) \
  X(lfColorDirection, s.Color(), TGradientBackgroundValues, Direction) \
  X(lfColorSteps, s.Color(), TGradientBackgroundValues, Steps) \
  X(lfColorMirrorColor, s.Color()->Mirror(), TMirrorGradientValues, Color) \
  X(lfColorMirrorColorTo, s.Color()->Mirror(), TMirrorGradientValues, ColorTo) \
  X(lfColorMirrorMirror, s.Color()->Mirror(), TMirrorGradientValues, ColorMirror) \
  X(lfColorMirrorMirrorTo, s.Color()->Mirror(), TMirrorGradientValues, ColorMirrorTo) \
  X(lfHotColor, s.ColorHot(), TGradientBackgroundValues, Color) \
  X(lfHotColorTo, s.ColorHot(), TGradientBackgroundValues, ColorTo) \
  X(lfHotDirection, s.ColorHot(), TGradientBackgroundValues, Direction) \
  X(lfHotMirrorColor, s.ColorHot()->Mirror(), TMirrorGradientValues, Color) \
  X(lfHotMirrorColorTo, s.ColorHot()->Mirror(), TMirrorGradientValues, ColorTo) \
  X(lfHotMirrorMirror, s.ColorHot()->Mirror(), TMirrorGradientValues, ColorMirror) \
  X(lfHotMirrorMirrorTo, s.ColorHot()->Mirror(), TMirrorGradientValues, ColorMirrorTo) \
  X(lfDockColor, s.DockColor(), TGradientBackgroundValues, Color) \
  X(lfDockColorTo, s.DockColor(), TGradientBackgroundValues, ColorTo) \
  X(lfDockDirection, s.DockColor(), TGradientBackgroundValues, Direction) \
  X(lfDockSteps, s.DockColor(), TGradientBackgroundValues, Steps) \
  X(lfButtonColor, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, Color) \
  X(lfButtonColorTo, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorTo) \
  X(lfButtonColorHot, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorHot) \
  X(lfButtonColorHotTo, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorHotTo) \
  X(lfButtonColorDown, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorDown) \
  X(lfButtonColorDownTo, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorDownTo) \
  X(lfButtonColorChecked, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorChecked) \
  X(lfButtonColorCheckedTo, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, ColorCheckedTo) \
  X(lfButtonCaptionTextColor, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, CaptionTextColor) \
  X(lfButtonCaptionTextColorHot, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, CaptionTextColorHot) \
  X(lfButtonCaptionTextColorDown, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, CaptionTextColorDown) \
  X(lfButtonCaptionTextColorChecked, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, CaptionTextColorChecked) \
  X(lfButtonBorderDownColor, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, BorderDownColor) \
  X(lfButtonBorderHotColor, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, BorderHotColor) \
  X(lfButtonBorderCheckedColor, s.ButtonAppearance(), ksq_toolbar::TButtonAppearanceValues, BorderCheckedColor) \
  XG(lfGlowColor, s.GlowButtonAppearance(), Normal, Color) \
  XG(lfGlowColorTo, s.GlowButtonAppearance(), Normal, ColorTo) \
  XG(lfGlowMirror, s.GlowButtonAppearance(), Normal, ColorMirror) \
  XG(lfGlowMirrorTo, s.GlowButtonAppearance(), Normal, ColorMirrorTo) \
  XG(lfGlowGradient, s.GlowButtonAppearance(), Normal, Gradient) \
  XG(lfGlowGradientMirror, s.GlowButtonAppearance(), Normal, GradientMirror) \
  XG(lfGlowHotColor, s.GlowButtonAppearance(), Hot, Color) \
  XG(lfGlowHotColorTo, s.GlowButtonAppearance(), Hot, ColorTo) \
  XG(lfGlowHotMirror, s.GlowButtonAppearance(), Hot, ColorMirror) \
  XG(lfGlowHotMirrorTo, s.GlowButtonAppearance(), Hot, ColorMirrorTo) \
  XG(lfGlowHotGradient, s.GlowButtonAppearance(), Hot, Gradient) \
  XG(lfGlowHotGradientMirror, s.GlowButtonAppearance(), Hot, GradientMirror) \
  XG(lfGlowDownColor, s.GlowButtonAppearance(), Down, Color) \
  XG(lfGlowDownColorTo, s.GlowButtonAppearance(), Down, ColorTo) \
  XG(lfGlowDownMirror, s.GlowButtonAppearance(), Down, ColorMirror) \
  XG(lfGlowDownMirrorTo, s.GlowButtonAppearance(), Down, ColorMirrorTo) \
  XG(lfGlowDownGradient, s.GlowButtonAppearance(), Down, Gradient) \
  XG(lfGlowDownGradientMirror, s.GlowButtonAppearance(), Down, GradientMirror) \
  XG(lfGlowCheckedColor, s.GlowButtonAppearance(), Checked, Color) \
  XG(lfGlowCheckedColorTo, s.GlowButtonAppearance(), Checked, ColorTo) \
  XG(lfGlowCheckedMirror, s.GlowButtonAppearance(), Checked, ColorMirror) \
  XG(lfGlowCheckedMirrorTo, s.GlowButtonAppearance(), Checked, ColorMirrorTo) \
  XG(lfGlowCheckedGradient, s.GlowButtonAppearance(), Checked, Gradient) \
  XG(lfGlowCheckedGradientMirror, s.GlowButtonAppearance(), Checked, GradientMirror) \
  XG(lfGlowBorder, s.GlowButtonAppearance(), Normal, BorderColor) \
  XG(lfGlowBorderHot, s.GlowButtonAppearance(), Hot, BorderColor) \
  XG(lfGlowBorderDown, s.GlowButtonAppearance(), Down, BorderColor) \
  XG(lfGlowBorderChecked, s.GlowButtonAppearance(), Checked, BorderColor) \
  XG(lfCompactHotColor, s.CompactGlowButtonAppearance(), Hot, Color) \
  XG(lfCompactHotColorTo, s.CompactGlowButtonAppearance(), Hot, ColorTo) \
  XG(lfCompactHotMirror, s.CompactGlowButtonAppearance(), Hot, ColorMirror) \
  XG(lfCompactHotMirrorTo, s.CompactGlowButtonAppearance(), Hot, ColorMirrorTo) \
  XG(lfCompactHotBorder, s.CompactGlowButtonAppearance(), Hot, BorderColor) \
  XG(lfCompactDownColor, s.CompactGlowButtonAppearance(), Down, Color) \
  XG(lfCompactDownColorTo, s.CompactGlowButtonAppearance(), Down, ColorTo) \
  XG(lfCompactDownMirror, s.CompactGlowButtonAppearance(), Down, ColorMirror) \
  XG(lfCompactDownMirrorTo, s.CompactGlowButtonAppearance(), Down, ColorMirrorTo) \
  XG(lfCompactDownBorder, s.CompactGlowButtonAppearance(), Down, BorderColor) \
  XG(lfCompactCheckedColor, s.CompactGlowButtonAppearance(), Checked, Color) \
  XG(lfCompactCheckedColorTo, s.CompactGlowButtonAppearance(), Checked, ColorTo) \
  XG(lfCompactCheckedMirror, s.CompactGlowButtonAppearance(), Checked, ColorMirror) \
  XG(lfCompactCheckedMirrorTo, s.CompactGlowButtonAppearance(), Checked, ColorMirrorTo) \
  XG(lfCompactCheckedBorder, s.CompactGlowButtonAppearance(), Checked, BorderColor) \
  X(lfCaptionColor, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionColor) \
  X(lfCaptionColorTo, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionColorTo) \
  X(lfCaptionBorderColor, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionBorderColor) \
  X(lfCaptionColorHot, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionColorHot) \
  X(lfCaptionColorHotTo, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionColorHotTo) \
  X(lfCaptionTextColor, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionTextColor) \
  X(lfCaptionTextColorHot, s.CaptionAppearance(), TCaptionAppearanceValues, CaptionTextColorHot) \
  X(lfTabBackGroundColor, s.TabAppearance()->BackGround(), TGradientBackgroundValues, Color) \
  X(lfTabBackGroundColorTo, s.TabAppearance()->BackGround(), TGradientBackgroundValues, ColorTo) \
  X(lfTabBackGroundDirection, s.TabAppearance()->BackGround(), TGradientBackgroundValues, Direction) \
  X(lfTabBorderColor, s.TabAppearance(), TCustomTabAppearanceValues, BorderColor) \
  X(lfTabBorderColorDisabled, s.TabAppearance(), TCustomTabAppearanceValues, BorderColorDisabled) \
  X(lfTabBorderColorHot, s.TabAppearance(), TCustomTabAppearanceValues, BorderColorHot) \
  X(lfTabBorderColorSelected, s.TabAppearance(), TCustomTabAppearanceValues, BorderColorSelected) \
  X(lfTabBorderColorSelectedHot, s.TabAppearance(), TCustomTabAppearanceValues, BorderColorSelectedHot) \
  X(lfTabTextColor, s.TabAppearance(), TCustomTabAppearanceValues, TextColor) \
  X(lfTabTextColorHot, s.TabAppearance(), TCustomTabAppearanceValues, TextColorHot) \
  X(lfTabTextColorSelected, s.TabAppearance(), TCustomTabAppearanceValues, TextColorSelected) \
  X(lfTabTextColorDisabled, s.TabAppearance(), TCustomTabAppearanceValues, TextColorDisabled) \
  X(lfTabColor, s.TabAppearance(), TCustomTabAppearanceValues, Color) \
  X(lfTabColorTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorTo) \
  X(lfTabColorMirror, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirror) \
  X(lfTabColorMirrorTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorTo) \
  X(lfTabColorSelected, s.TabAppearance(), TCustomTabAppearanceValues, ColorSelected) \
  X(lfTabColorSelectedTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorSelectedTo) \
  X(lfTabColorMirrorSelected, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorSelected) \
  X(lfTabColorMirrorSelectedTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorSelectedTo) \
  X(lfTabColorDisabled, s.TabAppearance(), TCustomTabAppearanceValues, ColorDisabled) \
  X(lfTabColorDisabledTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorDisabledTo) \
  X(lfTabColorMirrorDisabled, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorDisabled) \
  X(lfTabColorMirrorDisabledTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorDisabledTo) \
  X(lfTabColorHot, s.TabAppearance(), TCustomTabAppearanceValues, ColorHot) \
  X(lfTabColorHotTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorHotTo) \
  X(lfTabColorMirrorHot, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorHot) \
  X(lfTabColorMirrorHotTo, s.TabAppearance(), TCustomTabAppearanceValues, ColorMirrorHotTo) \
  X(lfTabGradient, s.TabAppearance(), TCustomTabAppearanceValues, Gradient) \
  X(lfTabGradientDisabled, s.TabAppearance(), TCustomTabAppearanceValues, GradientDisabled) \
  X(lfTabGradientHot, s.TabAppearance(), TCustomTabAppearanceValues, GradientHot) \
  X(lfTabGradientMirrorDisabled, s.TabAppearance(), TCustomTabAppearanceValues, GradientMirrorDisabled) \
  X(lfTabGradientMirrorHot, s.TabAppearance(), TCustomTabAppearanceValues, GradientMirrorHot) \
  X(lfTabGradientMirrorSelected, s.TabAppearance(), TCustomTabAppearanceValues, GradientMirrorSelected) \
  X(lfTabGradientSelected, s.TabAppearance(), TCustomTabAppearanceValues, GradientSelected) \
  X(lfTabShadowColor, s.TabAppearance(), TCustomTabAppearanceValues, ShadowColor) \
  X(lfTabHighLightColor, s.TabAppearance(), TCustomTabAppearanceValues, HighLightColor) \
  X(lfTabHighLightColorSelected, s.TabAppearance(), TCustomTabAppearanceValues, HighLightColorSelected) \
  X(lfTabHighLightColorSelectedHot, s.TabAppearance(), TCustomTabAppearanceValues, HighLightColorSelectedHot) \
  X(lfTabHighLightColorDown, s.TabAppearance(), TCustomTabAppearanceValues, HighLightColorDown) \
  X(lfTabHighLightColorHot, s.TabAppearance(), TCustomTabAppearanceValues, HighLightColorHot) \
  X(lfPageColor, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, Color) \
  X(lfPageColorTo, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorTo) \
  X(lfPageColorMirror, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorMirror) \
  X(lfPageColorMirrorTo, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorMirrorTo) \
  X(lfPageBorderColor, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, BorderColor) \
  X(lfPageGradient, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, Gradient) \
  X(lfPageGradientMirror, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, GradientMirror) \
  X(lfPageShadowColor, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ShadowColor) \
  X(lfPageHighLightColor, s.PageAppearance(), ksq_toolbar::TVistaBackgroundValues, HighLightColor) \
  X(lfPagerCaptionColor, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, Color) \
  X(lfPagerCaptionColorTo, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, ColorTo) \
  X(lfPagerCaptionColorMirror, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, ColorMirror) \
  X(lfPagerCaptionColorMirrorTo, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, ColorMirrorTo) \
  X(lfPagerCaptionBorderColor, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, BorderColor) \
  X(lfPagerCaptionGradient, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, Gradient) \
  X(lfPagerCaptionGradientMirror, s.PagerCaption(), ksq_toolbar::TVistaBackgroundValues, GradientMirror) \
  X(lfPagerCaptionTextColor, s.PagerCaption(), TVistaTextBackgroundValues, TextColor) \
  X(lfPagerCaptionTextColorExtended, s.PagerCaption(), TVistaTextBackgroundValues, TextColorExtended) \
  X(lfGroupTextColor, s.GroupAppearance(), TGroupAppearanceValues, TextColor) \
  X(lfGroupColor, s.GroupAppearance(), TGroupAppearanceValues, Color) \
  X(lfGroupColorTo, s.GroupAppearance(), TGroupAppearanceValues, ColorTo) \
  X(lfGroupColorMirror, s.GroupAppearance(), TGroupAppearanceValues, ColorMirror) \
  X(lfGroupColorMirrorTo, s.GroupAppearance(), TGroupAppearanceValues, ColorMirrorTo) \
  X(lfGroupGradient, s.GroupAppearance(), TGroupAppearanceValues, Gradient) \
  X(lfGroupGradientMirror, s.GroupAppearance(), TGroupAppearanceValues, GradientMirror) \
  X(lfGroupBorderColor, s.GroupAppearance(), TGroupAppearanceValues, BorderColor) \
  X(lfGroupTabColorHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorHot) \
  X(lfGroupTabColorHotTo, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorHotTo) \
  X(lfGroupTabColorMirrorHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorMirrorHot) \
  X(lfGroupTabColorMirrorHotTo, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorMirrorHotTo) \
  X(lfGroupTabGradient, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, Gradient) \
  X(lfGroupTabGradientMirror, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, GradientMirror) \
  X(lfGroupTabColorSelected, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorSelected) \
  X(lfGroupTabColorSelectedTo, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorSelectedTo) \
  X(lfGroupTabColorMirrorSelected, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorMirrorSelected) \
  X(lfGroupTabColorMirrorSelectedTo, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ColorMirrorSelectedTo) \
  X(lfGroupTabTextColorSelected, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, TextColorSelected) \
  X(lfGroupTabBorderColorSelected, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, BorderColorSelected) \
  X(lfGroupTabBorderColorSelectedHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, BorderColorSelectedHot) \
  X(lfGroupTabBorderColorHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, BorderColorHot) \
  X(lfGroupTabBorderColor, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, BorderColor) \
  X(lfGroupTabTextColor, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, TextColor) \
  X(lfGroupTabTextColorHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, TextColorHot) \
  X(lfGroupTabShadowColor, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, ShadowColor) \
  X(lfGroupTabHighLightColor, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, HighLightColor) \
  X(lfGroupTabHighLightColorHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, HighLightColorHot) \
  X(lfGroupTabHighLightColorSelected, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, HighLightColorSelected) \
  X(lfGroupTabHighLightColorSelectedHot, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, HighLightColorSelectedHot) \
  X(lfGroupTabHighLightColorDown, s.GroupAppearance()->TabAppearance(), TCustomTabAppearanceValues, HighLightColorDown) \
  X(lfGroupPageColor, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, Color) \
  X(lfGroupPageColorTo, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorTo) \
  X(lfGroupPageBorderColor, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, BorderColor) \
  X(lfGroupPageColorMirror, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorMirror) \
  X(lfGroupPageColorMirrorTo, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ColorMirrorTo) \
  X(lfGroupPageGradient, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, Gradient) \
  X(lfGroupPageGradientMirror, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, GradientMirror) \
  X(lfGroupPageShadowColor, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, ShadowColor) \
  X(lfGroupPageHighLightColor, s.GroupAppearance()->PageAppearance(), ksq_toolbar::TVistaBackgroundValues, HighLightColor) \
  X(lfGroupToolBarColor, s.GroupAppearance()->ToolBarAppearance()->Color(), TGradientBackgroundValues, Color) \
  X(lfGroupToolBarColorTo, s.GroupAppearance()->ToolBarAppearance()->Color(), TGradientBackgroundValues, ColorTo) \
  X(lfGroupToolBarHotColor, s.GroupAppearance()->ToolBarAppearance()->ColorHot(), TGradientBackgroundValues, Color) \
  X(lfGroupToolBarHotColorTo, s.GroupAppearance()->ToolBarAppearance()->ColorHot(), TGradientBackgroundValues, ColorTo) \
  X(lfGroupToolBarBorderColor, s.GroupAppearance()->ToolBarAppearance(), TToolBarAppearanceValues, BorderColor) \
  X(lfGroupToolBarBorderColorHot, s.GroupAppearance()->ToolBarAppearance(), TToolBarAppearanceValues, BorderColorHot) \
  X(lfGroupCaptionColor, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionColor) \
  X(lfGroupCaptionColorTo, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionColorTo) \
  X(lfGroupCaptionColorHot, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionColorHot) \
  X(lfGroupCaptionColorHotTo, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionColorHotTo) \
  X(lfGroupCaptionTextColor, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionTextColor) \
  X(lfGroupCaptionTextColorHot, s.GroupAppearance()->CaptionAppearance(), TCaptionAppearanceValues, CaptionTextColorHot) \
  X(lfQATColor, s.QATAppearance(), TQATAppearanceValues, Color) \
  X(lfQATColorTo, s.QATAppearance(), TQATAppearanceValues, ColorTo) \
  X(lfQATBorderColor, s.QATAppearance(), TQATAppearanceValues, BorderColor) \
  X(lfQATFullSizeColor, s.QATAppearance(), TQATAppearanceValues, FullSizeColor) \
  X(lfQATFullSizeColorTo, s.QATAppearance(), TQATAppearanceValues, FullSizeColorTo) \
  X(lfQATFullSizeBorderColor, s.QATAppearance(), TQATAppearanceValues, FullSizeBorderColor)
// clang-format on

#define KSQ_TOOLBAR_LOOK_ENUM(name, ...) name,
enum TLookField : uint16_t {
  // The same macro is passed for both X and XG, because only the first argument matters here: it
  // keeps the name, adds a comma and drops the rest through its variadic part. X(lfChildStyle,
  // (&s), TToolBarStylerValues, ChildStyle) becomes just lfChildStyle with the value 0, and
  // lfQATDeepCurve follows as 1. The object expressions vanish, so no s is needed at this point,
  // but an expansion that uses them must have a styler named s in scope. One list row therefore
  // creates one field, a repeated name fails to compile as a redefinition, and moving rows
  // renumbers the fields without harming code that uses their names.
  KSQ_TOOLBAR_LOOK_FIELDS(KSQ_TOOLBAR_LOOK_ENUM, KSQ_TOOLBAR_LOOK_ENUM)
  // Not a value: the compact glow button's appearance copies the glow button's.
  lfCopyGlowToCompact,
  // Has to stay last, because its value is the number of enumerators before it: all the fields
  // from the list plus lfCopyGlowToCompact. With a list of three rows, the fields would be 0 to 2,
  // the copy 3 and this count 4. A table indexed by TLookField and sized with it therefore also
  // has a slot for the copy, although the copy has no entry in the list and so no object or member
  // behind it; code generated from the list alone must handle it separately. The count grows by
  // itself when a row is added to the list, and it is not a field that a row can write.
  kLookFieldCount
};
#undef KSQ_TOOLBAR_LOOK_ENUM

// A colour (0xBBGGRR or a system colour), a number, a flag or an enumeration's ordinal.
struct TLookRow {
  // Names the target, or the copy step, whose position among the rows decides its effect. Glow
  // rows before lfCopyGlowToCompact reach the compact button as well, while later ones stay with
  // the glow button; compact rows before it are overwritten, while later ones last. For example,
  // lfGlowHotColor = 1, the copy, then lfGlowHotColor = 2 leaves the glow button at 2 and the
  // compact one at 1. The list has compact fields for the hot, down and checked colours and
  // borders only, with none for the normal state or for gradients, so a look has no direct row for
  // those and depends on the copy.
  TLookField Field;
  // Carries no type of its own: Field decides how the number is read, and the compiler cannot
  // notice a flag placed beside a colour field. The value 1 can be a width, a true flag, the
  // second enumerator of an enumeration or the almost black red 0x000001. Colours have red in the
  // lowest byte, so an orange written as RRGGBB FF8000 has to be entered as 0x0080FF. The type is
  // unsigned, so a negative constant in a braced row is a narrowing error and needs a cast.
  // Ordinals written as bare numbers change meaning if their enumeration is reordered. Beside
  // lfCopyGlowToCompact the number has no meaning.
  uint32_t Value;
};
using TLookBlock = std::span<const TLookRow>;

// One look as a small constant record: a switch for the common glow start and the blocks that make
// up the rest. The common part has to come first, since run afterwards it would replace the hot,
// down and checked glow values that the look sets for itself. The copy at the end of the shared
// blocks has also run before the look's own rows, so a glow colour written by those rows,
// lfGlowColor for instance, does not reach the compact button unless the look has another copy row
// after it. Such records are handed out by pointer, and the pointer has to be checked for null
// before either member is read.
struct TToolBarLook {
  // The hot, down and checked glow colours and the copy into the compact button's, written
  // before the look's own blocks (the 2003 looks and Whidbey).
  bool SharedGlowFirst;
  // A span of spans, and neither level owns anything: the array of blocks and the row arrays they
  // point to must both outlive the look, so they belong in static storage, not in temporaries.
  // Because the rows are const, several looks can point to the same block. Take a shared block
  // with lfBorderColor = 1 followed by an own block with lfBorderColor = 2: the result is 2, but
  // if the border was 2 already, it goes from 2 to 1 and back, and both changes are reported. An
  // empty span adds no rows, so without the shared glow the styler simply keeps the previous look.
  std::span<const TLookBlock> Blocks;
};

// The look of the style; bsOfficeXP has the Windows XP look; bsCustom and values past
// bsOfficeXP have none (null).
const TToolBarLook* ToolBarLook(TToolBarStyle style);
// The shared glow blocks: hot, down and checked colours and gradients, the hot and down
// borders, then the copy into the compact button.
std::span<const TLookBlock> SharedGlowBlocks();

// The fixed colours the toolbar and its buttons paint with, whatever the look.
struct TToolBarPaintColors {
  // The order of these members is part of the contract, because kToolBarPaintColors fills them by
  // position and they all have the same type. Swapping Light and FlatGripDots here alone would
  // still compile, yet it would turn the light lines from white 0xFFFFFF to the grey 0xA5A5A5 and
  // the dots to white. None of the members has a TLookField, so no look row can reach them and
  // changing the style leaves them as they are. A colour that should vary with the look needs a
  // field in the list above instead of a member here.
  TColor OpenMenuFrame;  // a button whose drop-down menu is shown
  TColor Arrow;          // a button's drop-down arrow
  TColor Light;          // the light line of separators, bevels and grips
  TColor FlatGripDots;   // the dsFlatDots strokes
  TColor ShadowGlyph;    // the silhouette under a hot button's glyph
  TColor ShadowKey;      // the backdrop an image-list glyph is drawn on for its silhouette
};
// The values follow the member order: OpenMenuFrame, Arrow, Light on the first line, then
// FlatGripDots, ShadowGlyph and ShadowKey. They are in 0xBBGGRR form, so 0x800000 is a dark blue,
// not a dark red; the other five read the same in either byte order, which means that a mix-up
// would show only in the open menu frame. ShadowKey is magenta, a colour that ordinary glyphs
// rarely contain; a glyph pixel of exactly 0xFF00FF cannot be told from the backdrop it is drawn
// on. Being inline constexpr, this is one object shared by every source file that includes the
// header.
inline constexpr TToolBarPaintColors kToolBarPaintColors{TColor(0x800000), TColor(0),        TColor(0xFFFFFF),
                                                         TColor(0xA5A5A5), TColor(0x808080), TColor(0xFF00FF)};
