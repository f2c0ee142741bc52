/*
 * Holds the built-in toolbar looks as constant data and hands one out by style. A look is a flag
 * and an ordered list of blocks, each block a run of field and value rows, and a row in a later
 * block replaces the value an earlier one gave the same field. So each built-in look opens with
 * the shared core and puts its own rows after it. The two functions at the end return views of
 * these tables; nothing is built or changed at run time, and applying the rows is left to the
 * caller.
 */
#include "KsqToolBarLooks.h"

namespace {

// Values as the rows hold them.
constexpr uint32_t kHighlight = 0xFF00000D, kBtnFace = 0xFF00000F, kNone = 0x1FFFFFFF;
// Rows hold a uint32_t whatever the field, so directions go in as numbers beside the colours.
// These two belong in the fields whose names end in Direction; the dock is the one surface written
// as horizontal.
constexpr uint32_t kVertical = ksq_toolbar::gdVertical, kHorizontal = ksq_toolbar::gdHorizontal;
// The Gradient fields take their value from a different enumeration than the Direction fields.
// Both end up as plain uint32_t, so the compiler won't notice if kVertical is put where
// kGlowVertical belongs.
constexpr uint32_t kGlowVertical = ggVertical;

// ---- Shared blocks --------------------------------------------------------------------------
// The hot, down and checked glow colours every look but Windows XP writes.
constexpr TLookRow kGlowStates[] = {
    {lfGlowHotColor, 0xEBFDFF},          {lfGlowHotColorTo, 0xACECFF},        {lfGlowHotMirror, 0x59DAFF},
    {lfGlowHotMirrorTo, 0xA4E9FF},       {lfGlowBorderHot, 0x99CEDB},         {lfGlowDownColor, 0x76AFF1},
    {lfGlowDownColorTo, 0x4190F3},       {lfGlowDownMirror, 0x0E72F1},        {lfGlowDownMirrorTo, 0x4C9FFD},
    {lfGlowBorderDown, 0x45667B},        {lfGlowCheckedColor, 0xB5DBFB},      {lfGlowCheckedColorTo, 0x78C7FE},
    {lfGlowCheckedMirror, 0x9FEBFD},     {lfGlowCheckedMirrorTo, 0x56B4FE},   {lfGlowHotGradient, kGlowVertical},
    {lfGlowHotGradientMirror, kGlowVertical},     {lfGlowDownGradient, kGlowVertical},
    {lfGlowDownGradientMirror, kGlowVertical},    {lfGlowCheckedGradient, kGlowVertical},
    {lfGlowCheckedGradientMirror, kGlowVertical},
};
// A block of one row, kept apart so that a list can place it exactly. It has to come after the
// rows that set the glow colours, because a copy made earlier would miss them. Lists that also
// give compact colours of their own put those after it, since the copy could otherwise overwrite
// them.
constexpr TLookRow kCopyGlowToCompact[] = {{lfCopyGlowToCompact, 0}};
// The same two blocks in the same order as the looks use them, colours first and copy second, but
// without a core or any look's own rows.
constexpr TLookBlock kSharedGlow[] = {kGlowStates, kCopyGlowToCompact};

// The blue values of every field each look writes; the other looks start from it and give
// their own values after.
constexpr TLookRow kCore[] = {
    {lfQATDeepCurve, 0}, {lfRightHandleColor, 0xF1A675}, {lfRightHandleColorTo, 0x913500},
    {lfRightHandleColorHot, 0xD3F8FF}, {lfRightHandleColorHotTo, 0x76C1FF},
    {lfFloatingWindowBorderColor, 0x913500}, {lfFloatingWindowBorderWidth, 2}, {lfRoundedFrame, 1},
    {lfDragGripStyle, dsDots}, {lfToolBarBevel, bvNone}, {lfShowToolBarBevel, 0}, {lfBorderColorHot, 0xE0C7AD},
    // Toolbar background, hot background, dock.
    {lfColor, 0xFDEADA}, {lfColorTo, 0xE4AE88}, {lfColorDirection, kVertical},
    {lfColorMirrorColor, 0xFADAC4}, {lfColorMirrorColorTo, 0xFADAC4}, {lfColorMirrorMirror, 0xF9D2B9},
    {lfColorMirrorMirrorTo, 0xFCE1CE},
    {lfHotColor, 0xFFF1E6}, {lfHotColorTo, 0xFAEADE}, {lfHotDirection, kVertical},
    {lfHotMirrorColor, 0xFBE2D2}, {lfHotMirrorColorTo, 0xFBE2D2}, {lfHotMirrorMirror, 0xFBDCC8},
    {lfHotMirrorMirrorTo, 0xFDE7D7},
    {lfDockColorTo, 0xFADAC4}, {lfDockColor, 0xF5BFA0}, {lfDockDirection, kHorizontal}, {lfDockSteps, 128},
    // Toolbar buttons.
    {lfButtonColor, 0xFDEADA}, {lfButtonColorTo, 0xE4AE88}, {lfButtonColorDown, 0x4E91FE},
    {lfButtonColorDownTo, 0x91D3FF}, {lfButtonColorHot, 0xCCF4FF}, {lfButtonColorHotTo, 0x91D0FF},
    {lfButtonColorChecked, 0x8CD5FF}, {lfButtonColorCheckedTo, 0x58AFFF}, {lfButtonCaptionTextColor, 0},
    {lfButtonCaptionTextColorHot, 0}, {lfButtonCaptionTextColorDown, 0}, {lfButtonCaptionTextColorChecked, 0},
    // Glow buttons, normal state.
    {lfGlowColor, 0xEEDBC8}, {lfGlowColorTo, 0xF6DDC9}, {lfGlowMirror, 0xEDD4C0}, {lfGlowMirrorTo, 0xF7E1D0},
    {lfGlowBorder, 0xE0B99B}, {lfGlowGradient, kGlowVertical}, {lfGlowGradientMirror, kGlowVertical},
    // Captions.
    {lfCaptionColor, kHighlight}, {lfCaptionColorTo, kHighlight}, {lfCaptionColorHot, 0xCCF4FF},
    {lfCaptionColorHotTo, 0x91D0FF}, {lfCaptionTextColor, 0xFFFFFF}, {lfCaptionTextColorHot, 0},
    // Tab groups.
    {lfGroupTextColor, 0}, {lfGroupColor, 0xFDEADA}, {lfGroupColorTo, 0xF1DECC}, {lfGroupColorMirror, 0xF1DECC},
    {lfGroupColorMirrorTo, 0xFDEADA}, {lfGroupGradient, kGlowVertical}, {lfGroupGradientMirror, kGlowVertical},
    {lfGroupBorderColor, 0xC2C2C2},
    {lfGroupTabColorHot, 0xCCF4FF}, {lfGroupTabColorHotTo, 0xCCF4FF}, {lfGroupTabColorMirrorHot, 0xCCF4FF},
    {lfGroupTabColorMirrorHotTo, 0x91D0FF}, {lfGroupTabGradient, kGlowVertical},
    {lfGroupTabGradientMirror, kGlowVertical}, {lfGroupTabColorSelected, 0x9EDFFB},
    {lfGroupTabColorSelectedTo, 0xBAE8FC}, {lfGroupTabColorMirrorSelected, 0xBAE8FC},
    {lfGroupTabColorMirrorSelectedTo, 0xD4F1FD}, {lfGroupTabTextColorSelected, 0},
    {lfGroupTabBorderColorSelected, 0xA0BFCC}, {lfGroupTabBorderColorSelectedHot, 0xA0BFCC},
    {lfGroupTabBorderColorHot, kHighlight}, {lfGroupTabBorderColor, kHighlight}, {lfGroupTabTextColor, 0},
    {lfGroupTabTextColorHot, 0},
    {lfGroupPageColor, 0xD6F2FE}, {lfGroupPageColorTo, 0xF9F9F9}, {lfGroupPageBorderColor, 0xC2C2C2},
    {lfGroupPageColorMirror, 0xF9F9F9}, {lfGroupPageColorMirrorTo, 0xF9F9F9}, {lfGroupPageGradient, kGlowVertical},
    {lfGroupPageGradientMirror, kGlowVertical},
    {lfGroupToolBarColor, 0xECF8FD}, {lfGroupToolBarColorTo, 0xF9F9F9}, {lfGroupToolBarBorderColor, 0xCCD1D3},
    {lfGroupToolBarHotColor, 0xEEF4F5}, {lfGroupToolBarHotColorTo, 0xFDFBFA},
    {lfGroupToolBarBorderColorHot, 0xC7C7C7},
    {lfGroupCaptionColor, 0xF2DAC2}, {lfGroupCaptionColorTo, 0xF0D9C1}, {lfGroupCaptionColorHot, 0xFFE0C8},
    {lfGroupCaptionColorHotTo, 0xFFEDD6}, {lfGroupCaptionTextColor, 0}, {lfGroupCaptionTextColorHot, 0},
    // Pager tabs.
    {lfTabBackGroundColor, 0xE4AE88}, {lfTabBackGroundColorTo, 0xFADAC4}, {lfTabBorderColor, kNone},
    {lfTabBorderColorDisabled, kNone}, {lfTabBorderColorHot, kHighlight}, {lfTabBorderColorSelected, 0},
    {lfTabBorderColorSelectedHot, 0x60CCF9}, {lfTabTextColor, 0}, {lfTabTextColorHot, 0},
    {lfTabTextColorSelected, 0}, {lfTabTextColorDisabled, 0x808080}, {lfTabColorSelected, 0xFCDCC4},
    {lfTabColorSelectedTo, 0xFAF1E9}, {lfTabColorMirrorSelected, 0xFAF1E9}, {lfTabColorMirrorSelectedTo, 0xF6EAE0},
    {lfTabColorDisabled, 0xFFFFFF}, {lfTabColorMirrorDisabled, 0xFFFFFF}, {lfTabColorDisabledTo, 0xC0C0C0},
    {lfTabColorMirrorDisabledTo, 0xC0C0C0}, {lfTabColorHot, 0xCCF4FF}, {lfTabColorHotTo, 0xCCF4FF},
    {lfTabColorMirrorHot, 0xCCF4FF}, {lfTabColorMirrorHotTo, 0x91D0FF}, {lfTabGradient, kGlowVertical},
    {lfTabGradientDisabled, kGlowVertical}, {lfTabGradientHot, kGlowVertical},
    {lfTabGradientMirrorDisabled, kGlowVertical}, {lfTabGradientMirrorHot, kGlowVertical},
    {lfTabGradientMirrorSelected, kGlowVertical}, {lfTabGradientSelected, kGlowVertical},
    {lfTabShadowColor, 0xA3673F}, {lfTabHighLightColor, 0xFFFABF}, {lfTabHighLightColorSelected, 0x63CCF8},
    {lfTabHighLightColorSelectedHot, 0xBDFFFF}, {lfTabHighLightColorDown, 0xFFFBD0},
    {lfTabHighLightColorHot, 0xFDF4ED},
    // Pages, the pager's caption band and the quick-access toolbar.
    {lfPageBorderColor, 0xE3B28D}, {lfPageColor, 0xFADAC4}, {lfPageColorTo, 0xFADAC4}, {lfPageColorMirror, 0xF9D2B9},
    {lfPageColorMirrorTo, 0xFDE8D7}, {lfPageGradient, kGlowVertical}, {lfPageGradientMirror, kGlowVertical},
    {lfPageShadowColor, 0xCD9D7A}, {lfPageHighLightColor, 0xFDF9CE},
    {lfPagerCaptionColor, 0xE4AE88}, {lfPagerCaptionColorTo, 0xE4AE88}, {lfPagerCaptionColorMirror, 0xE4AE88},
    {lfPagerCaptionColorMirrorTo, 0xE4AE88}, {lfPagerCaptionBorderColor, 0xF0CAAE},
    {lfPagerCaptionGradient, kGlowVertical}, {lfPagerCaptionGradientMirror, kGlowVertical},
    {lfQATColor, 0xFDEADA}, {lfQATColorTo, 0xE4AE88}, {lfQATBorderColor, 0x913500}, {lfQATFullSizeColor, 0xE4AE88},
    {lfQATFullSizeColorTo, 0xE4AE88}, {lfQATFullSizeBorderColor, 0xE4AE88},
};

// The group's tab and page shadows and highlights only Luna, Obsidian and Windows XP write
// (the pages' only Luna and Obsidian).
constexpr TLookRow kOffice2007GroupShades[] = {
    {lfGroupTabShadowColor, 0xE0C7AD},           {lfGroupTabHighLightColor, 0xFFFABF},
    {lfGroupTabHighLightColorHot, 0xFDF4ED},     {lfGroupTabHighLightColorSelected, 0x63CCF8},
    {lfGroupTabHighLightColorSelectedHot, 0xBDFFFF}, {lfGroupTabHighLightColorDown, 0xFFFBD0},
    {lfGroupPageShadowColor, 0xCD9D7A},          {lfGroupPageHighLightColor, 0xFDF9CE},
};

// ---- Office 2003 ----------------------------------------------------------------------------
constexpr TLookRow kBlue[] = {
    {lfChildStyle, tsOffice2003Blue}, {lfColorSteps, 64}, {lfRightHandleColorDown, 0x087FE8},
    {lfRightHandleColorDownTo, 0x7CDAF7}, {lfCaptionBorderColor, kHighlight}, {lfButtonBorderDownColor, 0x800000},
    {lfButtonBorderHotColor, 0x800000}, {lfButtonBorderCheckedColor, 0x800000}, {lfBorderColor, 0xEBC7AB},
};
// A field left out here keeps its blue core value: lfHotColor and lfHotColorTo are given but no
// hot mirror colours, so lfHotMirrorColor stays 0xFBE2D2. Some rows repeat the core, such as
// lfTabTextColor 0 and lfGroupBorderColor 0xC2C2C2; they change nothing now but keep this look
// fixed if the core value is edited. Colours are in the platform's TColor order, blue byte first:
// 0xC8B2B3 is blue C8, green B2, red B3.
constexpr TLookRow kSilver[] = {
    {lfChildStyle, tsOffice2003Silver}, {lfColorSteps, 64}, {lfCaptionBorderColor, kHighlight},
    {lfButtonBorderDownColor, 0x6F4B4B}, {lfButtonBorderHotColor, 0x6F4B4B}, {lfButtonBorderCheckedColor, 0x6F4B4B},
    {lfColor, 0xECE2E1}, {lfColorTo, 0xB39698}, {lfDockColor, 0xE6D8D8}, {lfDockColorTo, 0xF7F3F3},
    {lfBorderColorHot, 0xF7F3F3}, {lfRightHandleColor, 0xC8B2B3}, {lfRightHandleColorTo, 0x927476},
    {lfFloatingWindowBorderColor, 0x927476}, {lfButtonColor, 0xECE2E1}, {lfButtonColorTo, 0xB39698},
    {lfCaptionColor, kHighlight}, {lfGlowColor, 0xE6E9E2}, {lfGlowColorTo, 0xE6D8D8}, {lfGlowMirror, 0xE3D2D2},
    {lfGlowMirrorTo, 0xEBDEDE}, {lfGlowBorder, 0x927476}, {lfPagerCaptionColor, 0xE6D8D8},
    {lfPagerCaptionColorTo, 0xE6D8D8}, {lfPagerCaptionColorMirror, 0xE6D8D8}, {lfPagerCaptionColorMirrorTo, 0xE6D8D8},
    {lfPagerCaptionBorderColor, 0xE6D8D8}, {lfTabBackGroundColor, 0xE6D8D8}, {lfTabBackGroundColorTo, 0xF7F3F3},
    {lfTabTextColor, 0}, {lfGroupColor, 0xC8B2B3}, {lfGroupColorTo, 0xE6D8D8}, {lfQATColor, 0xECE2E1},
    {lfQATColorTo, 0xB39698}, {lfQATBorderColor, 0x927476}, {lfQATFullSizeColor, 0xE6D8D8},
    {lfQATFullSizeColorTo, 0xE6D8D8}, {lfQATFullSizeBorderColor, 0xE6D8D8}, {lfColorMirrorColor, 0xEBDEDE},
    {lfColorMirrorColorTo, 0xEBDEDE}, {lfColorMirrorMirror, 0xE3D2D2}, {lfColorMirrorMirrorTo, 0xEBDEDE},
    {lfCaptionTextColor, 0xFFFFFF}, {lfTabColorSelected, 0x927476}, {lfTabColorSelectedTo, 0xE6D8D8},
    {lfPageColor, 0xEBDEDE}, {lfPageColorTo, 0xEBDEDE}, {lfPageColorMirror, 0xE3D2D2}, {lfPageColorMirrorTo, 0xF7F3F3},
    {lfPageBorderColor, 0x927476}, {lfGroupTextColor, 0xFFFFFF}, {lfGroupBorderColor, 0xC2C2C2},
    {lfHotColor, 0xF7F3F3}, {lfHotColorTo, 0xEBDEDE},
};
// Writes the same fields as kSilver in the same order, which makes the two easy to compare; a
// field added to one alone falls back to the core in the other. The shade 0x8CC0B1 is spelled out
// in many rows, from lfColorTo to lfPageBorderColor, so changing it means changing each of them.
// The right handle's 0x8CC2B0 looks alike but is another value.
constexpr TLookRow kOlive[] = {
    {lfChildStyle, tsOffice2003Olive}, {lfColorSteps, 64}, {lfCaptionBorderColor, kHighlight},
    {lfButtonBorderDownColor, 0x385D3F}, {lfButtonBorderHotColor, 0x385D3F}, {lfButtonBorderCheckedColor, 0x385D3F},
    {lfColor, 0xCFF0EA}, {lfColorTo, 0x8CC0B1}, {lfDockColor, 0xAADADA}, {lfDockColorTo, 0xE4F1F2},
    {lfBorderColorHot, 0x8CC0B1}, {lfRightHandleColor, 0x8CC2B0}, {lfRightHandleColorTo, 0x6B7760},
    {lfFloatingWindowBorderColor, 0x6B7760}, {lfButtonColor, 0xCFF0EA}, {lfButtonColorTo, 0x8CC0B1},
    {lfCaptionColor, kHighlight}, {lfGlowColor, 0xCFF0EA}, {lfGlowColorTo, 0xCFF0EA}, {lfGlowMirror, 0xB9EAE1},
    {lfGlowMirrorTo, 0xCFF0EA}, {lfGlowBorder, 0x8CC0B1}, {lfPagerCaptionColor, 0x8CC0B1},
    {lfPagerCaptionColorTo, 0x8CC0B1}, {lfPagerCaptionColorMirror, 0x8CC0B1}, {lfPagerCaptionColorMirrorTo, 0x8CC0B1},
    {lfPagerCaptionBorderColor, 0x8CC0B1}, {lfTabBackGroundColor, 0x8CC0B1}, {lfTabBackGroundColorTo, 0xE4F1F2},
    {lfTabTextColor, 0}, {lfGroupColor, 0xCFF0EA}, {lfGroupColorTo, 0xB9EAE1}, {lfQATColor, 0xCFF0EA},
    {lfQATColorTo, 0x8CC0B1}, {lfQATBorderColor, 0x6B7760}, {lfQATFullSizeColor, 0x8CC0B1},
    {lfQATFullSizeColorTo, 0x8CC0B1}, {lfQATFullSizeBorderColor, 0x8CC0B1}, {lfColorMirrorColor, 0xB9EAE1},
    {lfColorMirrorColorTo, 0xB9EAE1}, {lfColorMirrorMirror, 0xA6E3D9}, {lfColorMirrorMirrorTo, 0xB9EAE1},
    {lfCaptionTextColor, 0xFFFFFF}, {lfTabColorSelected, 0x8CC0B1}, {lfTabColorSelectedTo, 0xCFF0EA},
    {lfPageColor, 0xB9EAE1}, {lfPageColorTo, 0xB9EAE1}, {lfPageColorMirror, 0xA6E3D9}, {lfPageColorMirrorTo, 0xE4F1F2},
    {lfPageBorderColor, 0x8CC0B1}, {lfGroupTextColor, 0}, {lfGroupBorderColor, 0xC2C2C2},
    {lfHotColor, 0xE4F1F2}, {lfHotColorTo, 0xB9EAE1},
};
// This look has no lfChildStyle row and the core has none to inherit, so its list does not name
// that field. The kNone rows undo core values: the core runs the hot button from 0xCCF4FF to
// 0x91D0FF, this block sets lfButtonColorHot to 0xD2BDB6 and lfButtonColorHotTo to kNone, and
// without the second row the button would keep 0x91D0FF as its end colour. The normal, down and
// checked buttons work the same way.
constexpr TLookRow kClassic[] = {
    {lfColorSteps, 64}, {lfRightHandleColorDown, 0x087FE8}, {lfRightHandleColorDownTo, 0x7CDAF7},
    {lfCaptionBorderColor, kHighlight}, {lfButtonBorderDownColor, 0x6A240A}, {lfButtonBorderHotColor, 0x6A240A},
    {lfColor, 0xFFFFFF}, {lfColorTo, 0xC9D1D5}, {lfDockColor, 0xD2BDB6}, {lfDockColorTo, 0xD2BDB6},
    {lfBorderColorHot, 0xD8D5D4}, {lfRightHandleColor, 0x808080}, {lfRightHandleColorTo, 0x808080},
    {lfFloatingWindowBorderColor, 0x828F92}, {lfButtonColor, kBtnFace}, {lfButtonColorTo, kNone},
    {lfButtonColorHot, 0xD2BDB6}, {lfButtonColorHotTo, kNone}, {lfButtonColorDown, 0xB59285},
    {lfButtonColorDownTo, kNone}, {lfButtonColorChecked, 0xD8D5D4}, {lfButtonColorCheckedTo, kNone},
    {lfCaptionColor, 0x808080}, {lfCaptionColorTo, 0x808080}, {lfGlowColor, 0xFFFFFF}, {lfGlowColorTo, 0xC9D1D5},
    {lfGlowMirror, 0xC9D1D5}, {lfGlowMirrorTo, 0xDFE3E6}, {lfGlowBorder, 0}, {lfPagerCaptionColor, 0x808080},
    {lfPagerCaptionColorTo, 0x859D9D}, {lfPagerCaptionColorMirror, 0x859D9D}, {lfPagerCaptionColorMirrorTo, 0x808080},
    {lfPagerCaptionBorderColor, 0xF0CAAE}, {lfTabBackGroundColor, 0xC9D1D5}, {lfTabBackGroundColorTo, 0xDFE3E6},
    {lfTabTextColor, 0}, {lfGroupColor, 0xB59285}, {lfGroupColorTo, 0xC9D1D5}, {lfQATColor, 0xFFFFFF},
    {lfQATColorTo, 0xC9D1D5}, {lfQATBorderColor, 0x828F92}, {lfQATFullSizeColor, 0x808080},
    {lfQATFullSizeColorTo, 0x808080}, {lfQATFullSizeBorderColor, 0x828F92}, {lfColorMirrorColor, 0xDFE3E6},
    {lfColorMirrorColorTo, 0xDFE3E6}, {lfColorMirrorMirror, 0xCAD2D6}, {lfColorMirrorMirrorTo, 0xDFE3E6},
    {lfCaptionTextColor, 0xFFFFFF}, {lfTabColorSelected, 0xC9D1D5}, {lfTabColorSelectedTo, 0xDFE3E6},
    {lfPageColor, 0xDFE3E6}, {lfPageColorTo, 0xDFE3E6}, {lfPageColorMirror, 0xCAD2D6}, {lfPageColorMirrorTo, 0xDFE3E6},
    {lfPageBorderColor, 0}, {lfGroupTextColor, 0xFFFFFF}, {lfGroupBorderColor, 0xFFFFFF},
    {lfHotColor, 0xF5F5F5}, {lfHotColorTo, 0xDFE3E6},
};
// Only the normal button colours are replaced here, with kBtnFace and kNone. The hot, down and
// checked pairs come from the core, so a hot button still runs from 0xCCF4FF to 0x91D0FF, unlike
// in kClassic, which clears those second colours. Tab text is split in the same way:
// lfTabTextColor becomes 0xFFFFFF, while hot and selected text keep the core's 0.
constexpr TLookRow kWhidbey[] = {
    {lfChildStyle, tsWhidbey}, {lfColorSteps, 64}, {lfRightHandleColorDown, 0x087FE8},
    {lfRightHandleColorDownTo, 0x7CDAF7}, {lfCaptionBorderColor, kHighlight}, {lfButtonBorderDownColor, 0x6F4B4B},
    {lfButtonBorderHotColor, 0x6F4B4B}, {lfColor, 0xF5F9FA}, {lfColorTo, 0xA8C0C0}, {lfDockColor, 0xD7E5E5},
    {lfDockColorTo, 0xE7F2F3}, {lfBorderColorHot, 0xE0C7AD}, {lfRightHandleColor, 0xEBEEEF},
    {lfRightHandleColorTo, 0x7E9898}, {lfFloatingWindowBorderColor, 0x828F92}, {lfButtonColor, kBtnFace},
    {lfButtonColorTo, kNone}, {lfCaptionColor, 0x99A8AC}, {lfCaptionColorTo, 0x99A8AC}, {lfGlowColor, 0xFFFFFF},
    {lfGlowColorTo, 0xDFEDF0}, {lfGlowMirror, 0xD2E6E8}, {lfGlowMirrorTo, 0xDFEDF0}, {lfGlowBorder, 0x99A8AC},
    {lfPagerCaptionColor, 0x859D9D}, {lfPagerCaptionColorTo, 0x859D9D}, {lfPagerCaptionColorMirror, 0x859D9D},
    {lfPagerCaptionColorMirrorTo, 0x859D9D}, {lfPagerCaptionBorderColor, 0xF0CAAE}, {lfTabBackGroundColor, 0x859D9D},
    {lfTabBackGroundColorTo, 0xA8C0C0}, {lfTabTextColor, 0xFFFFFF}, {lfGroupColor, 0xFFFFFF},
    {lfGroupColorTo, 0xD2E6E8}, {lfQATColor, 0xF5F9FA}, {lfQATColorTo, 0xA8C0C0}, {lfQATBorderColor, 0x828F92},
    {lfQATFullSizeColor, 0x859D9D}, {lfQATFullSizeColorTo, 0x859D9D}, {lfQATFullSizeBorderColor, 0x828F92},
    {lfColorMirrorColor, 0xD2E6E8}, {lfColorMirrorColorTo, 0xD2E6E8}, {lfColorMirrorMirror, 0xC5DDE0},
    {lfColorMirrorMirrorTo, 0xD2E6E8}, {lfCaptionTextColor, 0xFFFFFF}, {lfTabColorSelected, 0xADC4C4},
    {lfTabColorSelectedTo, 0xD2E6E8}, {lfPageColor, 0xD2E6E8}, {lfPageColorTo, 0xD2E6E8},
    {lfPageColorMirror, 0xC5DDE0}, {lfPageColorMirrorTo, 0xE7F2F3}, {lfPageBorderColor, 0},
    {lfGroupTextColor, 0}, {lfGroupBorderColor, 0xFFFFFF}, {lfHotColor, 0xF5F9FA}, {lfHotColorTo, 0xD7E5E5},
};

// ---- Office 2007 ----------------------------------------------------------------------------
// What the three 2007 looks share after the core: no grip, thin floating frame, the
// compact button's copy.
constexpr TLookRow kOffice2007[] = {
    {lfDragGripStyle, dsNone}, {lfFloatingWindowBorderWidth, 1}, {lfButtonColor, 0xCFF0EA},
    {lfButtonColorTo, 0x8CC0B1}, {lfRightHandleColorDown, 0x087FE8}, {lfRightHandleColorDownTo, 0x7CDAF7},
    {lfButtonBorderDownColor, 0x6A8CBF}, {lfButtonBorderHotColor, 0x6A8CBF}, {lfButtonBorderCheckedColor, 0x6A8CBF},
    {lfGlowBorderChecked, 0x6A8CBF},
};
// Relies on the core for lfHotColor, the glow mirror pair and lfGroupColorTo. The last one
// matters: lfGroupColor here is 0xF1DECC and so is the core's lfGroupColorTo, which makes that
// pair one flat colour, and editing the core's value would turn it into a gradient. None of the
// three 2007 looks gives lfColorSteps, which the other looks set to 64.
constexpr TLookRow kLuna[] = {
    {lfChildStyle, tsOffice2007Luna}, {lfColor, 0xEDD8C7}, {lfColorTo, 0xF6E9D9}, {lfDockColor, 0xEDD8C7},
    {lfDockColorTo, 0xFAF1E9}, {lfBorderColor, 0xD7C8B7}, {lfBorderColorHot, 0xE0C7AD},
    {lfRightHandleColor, 0xDFD2C5}, {lfRightHandleColorTo, 0xE0C7AD}, {lfFloatingWindowBorderColor, 0xE3B28D},
    {lfCaptionColor, 0xF2DAC2}, {lfCaptionColorTo, 0xF0D9C1}, {lfGlowColor, 0xEEDBC8}, {lfGlowColorTo, 0xF6DDC9},
    {lfGlowBorder, 0xE0B99B}, {lfPagerCaptionColor, 0xECE7E2}, {lfPagerCaptionColorTo, 0xEDE5DE},
    {lfPagerCaptionColorMirror, 0xEDE5DE}, {lfPagerCaptionColorMirrorTo, 0xECE7E2},
    {lfPagerCaptionBorderColor, 0xF0CAAE}, {lfTabBackGroundColor, 0xFFDBBF}, {lfTabBackGroundColorTo, 0xFFDBBF},
    {lfTabTextColor, 0x8B4215}, {lfTabTextColorHot, 0x8B4215}, {lfGroupColor, 0xF1DECC},
    {lfQATColor, 0xF4E7DE}, {lfQATColorTo, 0xEED8C9}, {lfQATBorderColor, 0xD5B39A}, {lfQATFullSizeColor, 0xEDCDB2},
    {lfQATFullSizeColorTo, 0xEDCDB2}, {lfQATFullSizeBorderColor, 0xCDA17E}, {lfColorMirrorColor, 0xF3E5DA},
    {lfColorMirrorColorTo, 0xF3E5DA}, {lfColorMirrorMirror, 0xEDD9C8}, {lfColorMirrorMirrorTo, 0xF3E5DA},
    {lfCaptionTextColor, 0xAA6A3E}, {lfTabColorSelected, 0xFEF6F0}, {lfTabColorSelectedTo, 0xFAF1E9},
    {lfPageColor, 0xF3E5DA}, {lfPageColorTo, 0xF3E5DA}, {lfPageColorMirror, 0xEDD9C8}, {lfPageColorMirrorTo, 0xFAF1E9},
    {lfPageBorderColor, 0xE3B28D}, {lfGroupTextColor, 0x8B4215}, {lfGroupBorderColor, 0xC2C2C2},
};
// Replaces what the glow copy left in the compact button's hot, down and checked fields; the
// normal state is not listed. The five checked rows repeat the five down rows value for value,
// from 0xDEC6AD to the 0xB7A38E border, so edit both sets together if a checked button should go
// on matching a pressed one.
constexpr TLookRow kLunaCompact[] = {
    {lfCompactHotColor, 0xF7F7EF},       {lfCompactHotColorTo, 0xF7E7D6},     {lfCompactHotMirror, 0xF7EAC3},
    {lfCompactHotMirrorTo, 0xF7E7D6},    {lfCompactHotBorder, 0xE7D6B5},      {lfCompactDownColor, 0xDEC6AD},
    {lfCompactDownColorTo, 0xCEAD8C},    {lfCompactDownMirror, 0xFFD6B5},     {lfCompactDownMirrorTo, 0xC69473},
    {lfCompactDownBorder, 0xB7A38E},     {lfCompactCheckedColor, 0xDEC6AD},   {lfCompactCheckedColorTo, 0xCEAD8C},
    {lfCompactCheckedMirror, 0xFFD6B5},  {lfCompactCheckedMirrorTo, 0xC69473}, {lfCompactCheckedBorder, 0xB7A38E},
};
// Two settings are this look's alone: lfQATDeepCurve goes from the core's 0 to 1, and
// lfTabBackGroundDirection has no row in any other block. Normal and hot tab text turn 0xFFFFFF
// against the dark 0x535353 tab background, while lfTabTextColorSelected keeps the core's 0, which
// suits the light selected tab, 0xEFEEED. The pager caption's mirror pair is its first pair
// reversed, 0x524743 to 0x4A403C and back, so edit the two together.
constexpr TLookRow kObsidian[] = {
    {lfChildStyle, tsOffice2007Obsidian}, {lfQATDeepCurve, 1}, {lfColor, 0xC5BBB4}, {lfColorTo, 0xECECE5},
    {lfDockColor, 0xCFC6C1}, {lfDockColorTo, 0xC5BBB4}, {lfBorderColor, 0xB4B0AE}, {lfBorderColorHot, 0xB4B0AE},
    {lfRightHandleColor, 0xCAC7C6}, {lfRightHandleColorTo, 0xB4B0AE}, {lfFloatingWindowBorderColor, 0xB4B0AE},
    {lfCaptionColor, 0xB8B8B6}, {lfCaptionColorTo, 0xB8B8B6}, {lfGlowColor, 0xDFDED6}, {lfGlowColorTo, 0xE4E2DB},
    {lfGlowMirror, 0xD7D5CC}, {lfGlowMirrorTo, 0xE4E2DB}, {lfGlowBorder, 0xC0BCB2}, {lfPagerCaptionColor, 0x524743},
    {lfPagerCaptionColorTo, 0x4A403C}, {lfPagerCaptionColorMirror, 0x4A403C}, {lfPagerCaptionColorMirrorTo, 0x524743},
    {lfPagerCaptionBorderColor, 0}, {lfTabBackGroundColor, 0x535353}, {lfTabBackGroundColorTo, 0x474747},
    {lfTabBackGroundDirection, kVertical}, {lfTabTextColor, 0xFFFFFF}, {lfTabTextColorHot, 0xFFFFFF},
    {lfGroupColor, 0x43575F}, {lfGroupColorTo, 0x474747}, {lfQATColor, 0x847E7B}, {lfQATColorTo, 0x474747},
    {lfQATBorderColor, 0x292929}, {lfQATFullSizeColor, 0x8F8D8A}, {lfQATFullSizeColorTo, 0x8F8D8A},
    {lfQATFullSizeBorderColor, 0xCECCCB}, {lfColorMirrorColor, 0xE0DBD7}, {lfColorMirrorColorTo, 0xE0DBD7},
    {lfColorMirrorMirror, 0xC6BCB5}, {lfColorMirrorMirrorTo, 0xE0DBD7}, {lfCaptionTextColor, 0xFFFFFF},
    {lfTabColorSelected, 0xEFEEED}, {lfTabColorSelectedTo, 0xE0DBD7}, {lfPageColor, 0xE0DBD7},
    {lfPageColorTo, 0xE0DBD7}, {lfPageColorMirror, 0xC6BCB5}, {lfPageColorMirrorTo, 0xECECE5},
    {lfPageBorderColor, 0xB4B0AE}, {lfGroupTextColor, 0xFFFFFF}, {lfGroupBorderColor, 0x877B73},
    {lfHotColor, 0xECECE5}, {lfHotColorTo, 0xE0DBD7},
};
// Separate from kSilver, the 2003 look: both sit on the same core, but an edit to one block does
// not reach the other. The page's first pair is flat, 0xF8F4F1 at both ends, and its gradient lies
// in the mirror pair, 0xE7DCD5 to 0xF4F4EE.
constexpr TLookRow kSilver2007[] = {
    {lfChildStyle, tsOffice2007Silver}, {lfCaptionBorderColor, kHighlight}, {lfColor, 0xE7DCD5},
    {lfColorTo, 0xF4F4EE}, {lfDockColor, 0xE5D7D7}, {lfDockColorTo, 0xF7F3F3}, {lfBorderColor, 0x939291},
    {lfBorderColorHot, 0x91908F}, {lfRightHandleColor, 0xC6B0B1}, {lfRightHandleColorTo, 0x947779},
    {lfFloatingWindowBorderColor, 0xC6B0B1}, {lfCaptionColor, 0xEFE3DF}, {lfCaptionColorTo, 0xEFE3DF},
    {lfGlowColor, 0xF3F3F1}, {lfGlowColorTo, 0xF2F2F0}, {lfGlowMirror, 0xEBEBE9}, {lfGlowMirrorTo, 0xF2F2F0},
    {lfGlowBorder, 0xCAC7C6}, {lfPagerCaptionColor, 0xEBE8E7}, {lfPagerCaptionColorTo, 0xD1CDCA},
    {lfPagerCaptionColorMirror, 0xD1CDCA}, {lfPagerCaptionColorMirrorTo, 0xEBE8E7},
    {lfPagerCaptionBorderColor, 0x989898}, {lfTabBackGroundColor, 0xDDD4D0}, {lfTabBackGroundColorTo, 0xE7DCD5},
    {lfTabTextColor, 0x5C534C}, {lfTabTextColorHot, 0x5C534C}, {lfGroupColor, 0xD1CDCA}, {lfGroupColorTo, 0xE7DCD5},
    {lfQATColor, 0xE7DCD5}, {lfQATColorTo, 0xF4F4EE}, {lfQATBorderColor, 0x939291}, {lfQATFullSizeColor, 0xE6DED9},
    {lfQATFullSizeColorTo, 0xE6DED9}, {lfQATFullSizeBorderColor, 0xF3EFED}, {lfColorMirrorColor, 0xF8F4F1},
    {lfColorMirrorColorTo, 0xF8F4F1}, {lfColorMirrorMirror, 0xE7DCD5}, {lfColorMirrorMirrorTo, 0xF8F4F1},
    {lfCaptionTextColor, 0x595453}, {lfTabColorSelected, 0xF6F6F6}, {lfTabColorSelectedTo, 0xF8F4F1},
    {lfPageColor, 0xF8F4F1}, {lfPageColorTo, 0xF8F4F1}, {lfPageColorMirror, 0xE7DCD5}, {lfPageColorMirrorTo, 0xF4F4EE},
    {lfPageBorderColor, 0xC1BFBD}, {lfGroupTextColor, 0x5C534C}, {lfGroupBorderColor, 0xB7AFAC},
    {lfHotColor, 0xF4F4EE}, {lfHotColorTo, 0xE7DCD5},
};
// The same fifteen fields as kLunaCompact, with checked again repeating down. The To and MirrorTo
// rows share a value within each state, 0xEDEBEA when hot and 0xC9C4C1 when down, so both pairs
// end on the same colour.
constexpr TLookRow kSilver2007Compact[] = {
    {lfCompactHotColor, 0xF7F7F5},       {lfCompactHotColorTo, 0xEDEBEA},     {lfCompactHotMirror, 0xE5E2E0},
    {lfCompactHotMirrorTo, 0xEDEBEA},    {lfCompactHotBorder, 0xB7B2AF},      {lfCompactDownColor, 0xD9D5D2},
    {lfCompactDownColorTo, 0xC9C4C1},    {lfCompactDownMirror, 0xBDB7B3},     {lfCompactDownMirrorTo, 0xC9C4C1},
    {lfCompactDownBorder, 0x8F8A87},     {lfCompactCheckedColor, 0xD9D5D2},   {lfCompactCheckedColorTo, 0xC9C4C1},
    {lfCompactCheckedMirror, 0xBDB7B3},  {lfCompactCheckedMirrorTo, 0xC9C4C1}, {lfCompactCheckedBorder, 0x8F8A87},
};

// ---- Windows XP -----------------------------------------------------------------------------
// Every toolbar and pager surface in the button face, with highlight accents.
constexpr TLookRow kWindowsXP[] = {
    {lfChildStyle, tsWindowsXP}, {lfColorSteps, 64}, {lfRoundedFrame, 0}, {lfDragGripStyle, dsSingleLine},
    {lfToolBarBevel, bvRaised}, {lfShowToolBarBevel, 1}, {lfRightHandleColorDown, kHighlight},
    {lfRightHandleColorDownTo, kHighlight}, {lfCaptionBorderColor, kHighlight}, {lfColor, kBtnFace},
    {lfColorTo, kBtnFace}, {lfDockColor, kBtnFace}, {lfDockColorTo, kBtnFace}, {lfBorderColorHot, kHighlight},
    {lfRightHandleColor, kBtnFace}, {lfRightHandleColorTo, kNone}, {lfRightHandleColorHot, 0xEFD3C6},
    {lfRightHandleColorHotTo, kNone}, {lfFloatingWindowBorderColor, kHighlight}, {lfButtonColor, kBtnFace},
    {lfButtonColorTo, kBtnFace}, {lfButtonColorHot, 0xEFD3C6}, {lfButtonColorHotTo, 0xEFD3C6},
    {lfButtonColorDown, 0xB59284}, {lfButtonColorDownTo, 0xB59284}, {lfButtonColorChecked, 0xB9D8DC},
    {lfButtonColorCheckedTo, 0xB9D8DC}, {lfCaptionColor, kHighlight}, {lfCaptionColorTo, kHighlight},
    {lfCaptionColorHot, 0xEFD3C6}, {lfCaptionColorHotTo, 0xEFD3C6},
    {lfGlowColor, 0xFFFFFF}, {lfGlowColorTo, 0xB9D8DC}, {lfGlowMirror, 0xB9D8DC}, {lfGlowMirrorTo, 0xFFFFFF},
    {lfGlowBorder, 0xB9D8DC}, {lfGlowHotColor, 0xEFD3C6}, {lfGlowHotColorTo, 0xEFD3C6}, {lfGlowHotMirror, 0xEFD3C6},
    {lfGlowHotMirrorTo, 0xEFD3C6}, {lfGlowDownColor, 0xB59284}, {lfGlowDownColorTo, 0xB59284},
    {lfGlowDownMirror, 0xB59284}, {lfGlowDownMirrorTo, 0xB59284}, {lfGlowCheckedColor, 0xB9D8DC},
    {lfGlowCheckedColorTo, 0xB9D8DC}, {lfGlowCheckedMirror, 0xB9D8DC}, {lfGlowCheckedMirrorTo, 0xB9D8DC},
    {lfGlowBorderHot, kHighlight}, {lfGlowBorderDown, kHighlight}, {lfGlowBorderChecked, 0},
    {lfGlowHotGradient, kGlowVertical}, {lfGlowHotGradientMirror, kGlowVertical},
    {lfGlowDownGradient, kGlowVertical}, {lfGlowDownGradientMirror, kGlowVertical},
    {lfGlowCheckedGradient, kGlowVertical}, {lfGlowCheckedGradientMirror, kGlowVertical},
    {lfPagerCaptionColor, kBtnFace}, {lfPagerCaptionColorTo, kBtnFace}, {lfPagerCaptionColorMirror, kBtnFace},
    {lfPagerCaptionColorMirrorTo, kBtnFace}, {lfPagerCaptionBorderColor, 0}, {lfTabBackGroundColor, kBtnFace},
    {lfTabBackGroundColorTo, kBtnFace}, {lfTabTextColor, 0}, {lfTabColorHot, 0xEFD3C6}, {lfTabColorHotTo, 0xEFD3C6},
    {lfTabColorMirrorHot, 0xEFD3C6}, {lfTabColorMirrorHotTo, 0xEFD3C6}, {lfTabBorderColorHot, kHighlight},
    {lfGroupColor, 0xEFD3C6}, {lfGroupColorTo, kBtnFace}, {lfGroupColorMirror, kBtnFace},
    {lfGroupColorMirrorTo, kBtnFace}, {lfQATColor, kBtnFace}, {lfQATColorTo, kBtnFace}, {lfQATBorderColor, 0x808080},
    {lfQATFullSizeColor, kBtnFace}, {lfQATFullSizeColorTo, kBtnFace}, {lfQATFullSizeBorderColor, 0x808080},
    {lfColorMirrorColor, kBtnFace}, {lfColorMirrorColorTo, kBtnFace}, {lfColorMirrorMirror, kBtnFace},
    {lfColorMirrorMirrorTo, kBtnFace}, {lfHotColor, kBtnFace}, {lfHotColorTo, kBtnFace},
    {lfHotMirrorColor, kBtnFace}, {lfHotMirrorColorTo, kBtnFace}, {lfHotMirrorMirror, kBtnFace},
    {lfHotMirrorMirrorTo, kBtnFace}, {lfCaptionTextColor, 0xFFFFFF}, {lfTabColorSelected, 0xFFFFFF},
    {lfTabColorSelectedTo, 0xFFFFFF}, {lfTabColorMirrorSelected, 0xFFFFFF}, {lfTabColorMirrorSelectedTo, kBtnFace},
    {lfPageColor, kBtnFace}, {lfPageColorTo, kBtnFace}, {lfPageColorMirror, kBtnFace},
    {lfPageColorMirrorTo, kBtnFace}, {lfPageBorderColor, 0}, {lfGroupTextColor, 0},
    {lfGroupBorderColor, kHighlight}, {lfGroupTabShadowColor, 0xA4BCBF}, {lfGroupTabHighLightColor, 0xFFFFFF},
    {lfGroupTabHighLightColorHot, 0xEFD3C6}, {lfGroupTabHighLightColorSelected, 0xFFFFFF},
    {lfGroupTabHighLightColorSelectedHot, 0xEFD3C6}, {lfGroupTabHighLightColorDown, 0xB59284},
    {lfGroupPageColor, kBtnFace}, {lfGroupPageColorTo, kBtnFace}, {lfGroupPageColorMirror, kBtnFace},
    {lfGroupPageColorMirrorTo, kBtnFace},
};

// ---- The looks ------------------------------------------------------------------------------
constexpr TLookBlock kBlueBlocks[] = {kCore, kBlue, kGlowStates, kCopyGlowToCompact};
// The look's own rows must stay behind kCore: put first, their lfColor 0xECE2E1 would be replaced
// by the core's 0xFDEADA, and the toolbar would be blue again. kGlowStates shares no field with
// kCore or kSilver, so for that block only its place before the copy matters.
constexpr TLookBlock kSilverBlocks[] = {kCore, kSilver, kGlowStates, kCopyGlowToCompact};
constexpr TLookBlock kOliveBlocks[] = {kCore, kOlive, kGlowStates, kCopyGlowToCompact};
// No block in this list names lfButtonBorderCheckedColor or lfBorderColor, so the look says
// nothing about them. A row added to kCore to fill such a gap would reach all the other looks too,
// unless they override it.
constexpr TLookBlock kClassicBlocks[] = {kCore, kClassic, kGlowStates, kCopyGlowToCompact};
constexpr TLookBlock kWhidbeyBlocks[] = {kCore, kWhidbey, kGlowStates, kCopyGlowToCompact};
// kOffice2007 must follow kCore to turn lfDragGripStyle from dsDots into dsNone and the floating
// frame width from 2 into 1. It shares no field with kLuna or the group shades, so the order of
// those three among themselves is free. kLunaCompact must come after the copy, so that
// lfCompactHotColor ends as its own 0xF7F7EF.
constexpr TLookBlock kLunaBlocks[] = {kCore,       kOffice2007,        kLuna,       kOffice2007GroupShades,
                                      kGlowStates, kCopyGlowToCompact, kLunaCompact};
// With no compact block here, the copy comes last and the compact button takes its colours from
// the glow values. One of those, lfGlowBorderChecked, is set to 0x6A8CBF by kOffice2007 and is not
// in kGlowStates, so it still holds when the copy is reached.
constexpr TLookBlock kObsidianBlocks[] = {kCore,        kOffice2007, kObsidian, kOffice2007GroupShades, kGlowStates,
                                          kCopyGlowToCompact};
// Leaves out kOffice2007GroupShades, unlike the other two 2007 looks. The core has no rows for
// those eight fields, so this list does not name them at all, rather than falling back to blue
// ones.
constexpr TLookBlock kSilver2007Blocks[] = {kCore, kOffice2007, kSilver2007, kGlowStates, kCopyGlowToCompact,
                                            kSilver2007Compact};
// kGlowStates must stay out of this list: kWindowsXP already sets all twenty of its fields, and
// adding the block after it would change lfGlowHotColor from 0xEFD3C6 to 0xEBFDFF. kBtnFace and
// kHighlight, which fill much of this look, are the platform's system colour codes and not fixed
// shades, so those surfaces follow the user's desktop colours, while values such as 0xEFD3C6 stay
// as written.
constexpr TLookBlock kWindowsXPBlocks[] = {kCore, kWindowsXP, kCopyGlowToCompact};

// In the order of TToolBarStyle; bsCustom has none, bsOfficeXP shares Windows XP's.
constexpr TToolBarLook kLooks[] = {
    {true, kBlueBlocks},       {true, kSilverBlocks},   {true, kOliveBlocks},      {false, kClassicBlocks},
    {false, kLunaBlocks},      {false, kObsidianBlocks}, {false, kWindowsXPBlocks}, {true, kWhidbeyBlocks},
    {false, {}},               {false, kSilver2007Blocks}, {false, kWindowsXPBlocks},
};

}  // namespace

// Uses the style itself as the index into kLooks. The result is null for bsCustom and for values
// past bsOfficeXP, so a caller has to test it before reading. Otherwise it points to constant data
// that lasts as long as the program and must not be freed. bsOfficeXP has an entry of its own, so
// its pointer differs from the Windows XP one although both list the same blocks.
const TToolBarLook* ToolBarLook(TToolBarStyle style) {
  // bsCustom lies inside the table, where an empty entry at index 8 keeps the two after it in
  // place, so it needs its own test; without that a caller would get a look with no rows instead
  // of null. The second test guards the end of the table, index 10. A style added after bsOfficeXP
  // needs a new entry and a new bound here.
  if (style == bsCustom || style > bsOfficeXP) return nullptr;
  // Correct only while kLooks follows the enumeration's order. The table takes its length from its
  // entries, so the compiler does not report a style inserted in the middle without one; later
  // styles would then read the entry after their own, and the last would read past the end.
  return &kLooks[style];
}

// Needs no style, so it also works where ToolBarLook returns null. The span owns nothing and
// points at static data, so it can be kept for the life of the program. Its rows cover the hot,
// down and checked states and the copy; the normal glow colours and lfGlowBorderChecked are not
// among them.
std::span<const TLookBlock> SharedGlowBlocks() { return kSharedGlow; }
