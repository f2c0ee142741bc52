// The grid's looks: the Look setter, the style presets the form styler applies through
// IStyledComponent, and the colour scheme of the system's visual style. The colours come
// from the rows of KsqGridLooks.cpp; ControlLook's gradient setters keep the grid's copies.
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqXPVS.h"

namespace {
constexpr TColor kXPFace = TColor(0xEACAB6);
// TColor holds blue, green and red from the high byte down, so 0xCFD0D1 has red 0xD1. This set and
// the next name four colours and no Border, and ApplyPlainLook passes withBorder as false, so
// their Border is not read.
constexpr TFixedCellColors kXPHover{TColor(0xCFD0D1), TColor(0xBEC6C8), TColor(0xBEC6C8), TColor(0xABBCBF)};
constexpr TFixedCellColors kXPDown{TColor(0x868788), TColor(0x737C7E), TColor(0x737C7E), TColor(0x627376)};

// The theme colour names of GetCurrentThemeName, as the scheme numbers 1, 2 and 3.
constexpr const wchar_t* kSchemeNames[] = {L"NormalColor", L"HomeStead", L"Metallic"};

bool IsPlainFixedLook(TGridLook look) { return look == glStandard || look == glSoft || look == glClassic; }

// Writes a colour set through the control look's setters instead of straight into fixedColors_, so
// that the look and the grid's copies agree.
void WriteSet(TControlLook* look, TFixedColorSet set, const TFixedCellColors& c, bool withBorder) {
  using Setter = void (TControlLook::*)(TColor);
  struct Parts {
    Setter From, To, Mirror, MirrorTo, Border;
  };
  // Indexed by TFixedColorSet, so the rows must stay in the order look, hover, down. The look's
  // own set has no border setter, hence the nullptr that the last test in this function checks.
  static constexpr Parts kParts[] = {
      {&TControlLook::SetFixedGradientFrom, &TControlLook::SetFixedGradientTo,
       &TControlLook::SetFixedGradientMirrorFrom, &TControlLook::SetFixedGradientMirrorTo, nullptr},
      {&TControlLook::SetFixedGradientHoverFrom, &TControlLook::SetFixedGradientHoverTo,
       &TControlLook::SetFixedGradientHoverMirrorFrom, &TControlLook::SetFixedGradientHoverMirrorTo,
       &TControlLook::SetFixedGradientHoverBorder},
      {&TControlLook::SetFixedGradientDownFrom, &TControlLook::SetFixedGradientDownTo,
       &TControlLook::SetFixedGradientDownMirrorFrom, &TControlLook::SetFixedGradientDownMirrorTo,
       &TControlLook::SetFixedGradientDownBorder},
  };
  const Parts& p = kParts[set];
  (look->*p.From)(c.From);
  (look->*p.To)(c.To);
  (look->*p.Mirror)(c.Mirror);
  (look->*p.MirrorTo)(c.MirrorTo);
  if (withBorder && p.Border) (look->*p.Border)(c.Border);
}
}  // namespace

// ---- The grid's copies --------------------------------------------------------------------
void TKsqStringGrid::InitLookColors() {
  // clBtnFace is a system colour index; ColorToRGB turns it into the colour it stands for at this
  // moment, and a later change of the system colours does not alter the copy.
  fixedColors_[fcsLook] = {clWhite, TColor(ColorToRGB(clBtnFace)), clNone, clNone};
}

// The look's own gradient is kept as RGB and shows at once; the hover and pressed sets wait
// for the pointer.
void TKsqStringGrid::TakeFixedColor(TFixedColorSet set, TColor TFixedCellColors::*part, TColor v) {
  if (set != fcsLook) {
    fixedColors_[set].*part = v;
    return;
  }
  fixedColors_[fcsLook].*part = TColor(ColorToRGB(v));
  Invalidate();
}

// ---- Look ---------------------------------------------------------------------------------
void TKsqStringGrid::SetLook(TGridLook v) {
  // Setting the current look again does nothing, so colours changed by hand since then are not put
  // back to the preset.
  if (v == look_) return;
  // Must come before the switch: SetComponentStyle reads look_ and gives tsOffice2007Luna its
  // selection look only when look_ is already glOffice2007.
  look_ = v;
  // glCustom keeps the colours in place as a starting point. Any other look first clears the
  // gradient, so that nothing of the previous look shows through where the new one sets no colour.
  if (v != glCustom) {
    controlLook_->SetFixedGradientMirrorFrom(clNone);
    controlLook_->SetFixedGradientMirrorTo(clNone);
    controlLook_->SetFixedGradientFrom(clNone);
    controlLook_->SetFixedGradientTo(clNone);
    fixedColors_[fcsLook] = {};
  }
  switch (v) {
    case glVista: SetComponentStyle(tsWindowsVista); break;
    case glWin7: SetComponentStyle(tsWindows7); break;
    case glOffice2007: SetComponentStyle(tsOffice2007Luna); break;
    case glCustom: break;
    default: ApplyPlainLook(v); break;
  }
  Invalidate();
}

// The looks without a style of their own: a face gradient (or the button face), plain lines
// and the plain or the XP selection.
void TKsqStringGrid::ApplyPlainLook(TGridLook look) {
  SetSelectionLook(0);
  if (IsPlainFixedLook(look)) {
    // While the form is being streamed in, the fixed colour is left alone, or the look would
    // overwrite the value stored with the form.
    if (!ComponentState().Contains(csLoading)) SetFixedColor(clBtnFace);
    controlLook_->SetFixedGradientFrom(clBtnFace);
    controlLook_->SetFixedGradientTo(clNone);
  } else {
    controlLook_->SetFixedGradientFrom(clWhite);
    controlLook_->SetFixedGradientTo(clBtnFace);
  }
  SetGridFixedLineColor(clGray);
  controlLook_->SetFixedGradientMirrorFrom(clNone);
  controlLook_->SetFixedGradientMirrorTo(clNone);
  fixedColors_[fcsLook].Mirror = fixedColors_[fcsLook].MirrorTo = clNone;
  SetGridLineColor(clSilver);
  // The remaining looks stop here with the system highlight and a flat footer; only glKsq and glXP
  // go on to the XP colours.
  if (look != glKsq && look != glXP) {
    SetActiveCellColor(clGray);
    SetActiveCellColorTo(clNone);
    SetSelectionColor(clHighlight);
    SetSelectionTextColor(clHighlightText);
    searchFooter_->SetColor(clBtnFace);
    searchFooter_->SetColorTo(clBtnFace);
    return;
  }
  SetActiveCellColor(kXPFace);
  SetActiveCellColorTo(clNone);
  SetSelectionColor(kXPFace);
  SetSelectionColorTo(clNone);
  SetSelectionTextColor(clBlack);
  // Read before the gradient is set again below. For glKsq the footer therefore runs from white to
  // the button face, while the fixed cells end in clSilver.
  searchFooter_->SetColor(fixedColors_[fcsLook].From);
  searchFooter_->SetColorTo(fixedColors_[fcsLook].To);
  controlLook_->SetFixedGradientFrom(clWhite);
  controlLook_->SetFixedGradientTo(look == glXP ? clBtnFace : clSilver);
  WriteSet(controlLook_.get(), fcsHover, kXPHover, false);
  WriteSet(controlLook_.get(), fcsDown, kXPDown, false);
}

void TKsqStringGrid::GetLookName(TGridLook look, std::string& name) {
  // GridLookName gives null for a look without a name, and name then keeps what the caller had in
  // it.
  if (const char* text = GridLookName(look)) name = text;
}

// ---- Styles -------------------------------------------------------------------------------
void TKsqStringGrid::SetComponentStyle(TKsqStyle style) {
  // The defaults go first because a row may leave them standing: the Office 2003 rows have clNone
  // as Selection and so keep the system highlight. A style without a row gets these defaults and
  // nothing else.
  SetSelectionColor(clHighlight);
  SetSelectionTextColor(clHighlightText);
  SetSelectionLook(0);
  if (const TGridStyleLook* row = GridStyleLook(style)) {
    WriteStyleFixedColors(*row);
    SetActiveCellColor(row->ActiveCell);
    SetActiveCellColorTo(row->ActiveCellTo);
    if (row->Selection != clNone) {
      SetSelectionColor(row->Selection);
      SetSelectionTextColor(row->SelectionText);
    }
    SetGridLineColor(row->GridLine);
    SetGridFixedLineColor(row->FixedLine);
    // The footer takes its colours from the grid's copies, so WriteStyleFixedColors has to run
    // before this.
    searchFooter_->SetColor(fixedColors_[fcsLook].From);
    searchFooter_->SetColorTo(fixedColors_[fcsLook].MirrorTo);
    WriteStyleFixedSets(*row);
    // With kOffice2007Luna, SetLook(glOffice2007) ends with selection look 3, but the same style
    // applied while look_ is glStandard stays at the 0 set above.
    if (!row->SelectionLookNeedsOffice2007Look || look_ == glOffice2007) SetSelectionLook(row->SelectionLook);
  }
  Invalidate();
}

void TKsqStringGrid::WriteStyleFixedColors(const TGridStyleLook& row) {
  TFixedCellColors& copies = fixedColors_[fcsLook];
  switch (row.FixedWrite) {
    case sfwViaControlLook:
      controlLook_->SetFixedGradientFrom(row.Fixed.From);
      controlLook_->SetFixedGradientTo(row.Fixed.To);
      // Only From and To are written on this path, so mirror colours of an earlier style would
      // linger in the copies. They are dropped unless the row asks to keep them, as
      // kOffice2007Silver does.
      if (!row.KeepMirrors) copies.Mirror = copies.MirrorTo = clNone;
      break;
    case sfwCopiesOnly:
      copies = {row.Fixed.From, row.Fixed.To, row.Fixed.Mirror, row.Fixed.MirrorTo};
      controlLook_->SetFixedGradientFrom(clNone);
      controlLook_->SetFixedGradientTo(clNone);
      break;
    case sfwAllViaThenClear:
      // Sends all four colours through the setters, then clears From and To alone, so the mirror
      // pair remains set in the control look.
      WriteSet(controlLook_.get(), fcsLook, row.Fixed, false);
      controlLook_->SetFixedGradientFrom(clNone);
      controlLook_->SetFixedGradientTo(clNone);
      break;
  }
}

// The hover and pressed sets and the sort header's colours, where the style has them.
void TKsqStringGrid::WriteStyleFixedSets(const TGridStyleLook& row) {
  // A From of clNone marks a set the style does not have; the grid then keeps the hover or pressed
  // colours written earlier.
  if (row.Hover.From != clNone) {
    WriteSet(controlLook_.get(), fcsHover, row.Hover, !row.HoverBorderCopyOnly);
    // The border goes straight into the grid's copy, so the control look's own hover border keeps
    // its value.
    if (row.HoverBorderCopyOnly) fixedColors_[fcsHover].Border = row.Hover.Border;
  }
  if (row.Down.From != clNone) WriteSet(controlLook_.get(), fcsDown, row.Down, true);
  if (row.SortHeader.From != clNone) {
    sortSettings_->SetHeaderColor(row.SortHeader.From);
    sortSettings_->SetHeaderColorTo(row.SortHeader.To);
    sortSettings_->SetHeaderMirrorColor(row.SortHeader.Mirror);
    sortSettings_->SetHeaderMirrorColorTo(row.SortHeader.MirrorTo);
  }
}

// ---- The system's colour scheme -----------------------------------------------------------
int TKsqStringGrid::GetThemeScheme() {
  if (SystemIsVistaOrLater()) return 4;
  auto currentName = ThemeApi<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(teGetCurrentThemeName);
  if (!ThemeActive() || !currentName) return 0;
  // The buffers start zeroed and are passed as 255 characters long, one less than their size, so
  // the text stays terminated.
  wchar_t file[256] = {}, color[256] = {}, size[256] = {};
  if (FAILED(currentName(file, 255, color, 255, size, 255))) return 0;
  // The position in kSchemeNames plus one is the scheme: "HomeStead" at index 1 gives 2, the row
  // of kThemeSchemes that starts with 0xCFF0EA. The comparison is case-sensitive.
  for (int i = 0; i < 3; ++i)
    if (std::wstring_view(color) == kSchemeNames[i]) return i + 1;
  return 0;
}

void TKsqStringGrid::ApplyThemeScheme(int scheme) {
  const TGridThemeScheme& s = GridThemeScheme(scheme);
  // Copies the whole set, mirrors included; the control look is given only From and To below, and
  // clNone for both in scheme 0.
  fixedColors_[fcsLook] = s.Fixed;
  SetActiveCellColor(s.ActiveCell);
  SetActiveCellColorTo(s.ActiveCellTo);
  searchFooter_->SetColor(s.Footer);
  searchFooter_->SetColorTo(s.FooterTo);
  controlLook_->SetFixedGradientFrom(scheme == 0 ? clNone : s.Fixed.From);
  controlLook_->SetFixedGradientTo(scheme == 0 ? clNone : s.Fixed.To);
}

// There is no early return for an unchanged value, so setting true again reads the scheme afresh.
// Setting false leaves the current colours as they are.
void TKsqStringGrid::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  searchFooter_->SetAutoThemeAdapt(v);
  if (!v) return;
  ApplyThemeScheme(GetThemeScheme());
  Invalidate();
}
