// The office presets of the menu stylers: for every property a preset sets, its value in
// each of the nine office looks (a cell the look leaves untouched where it keeps the value).
// Gradient directions travel as their ordinal in the colour of the cell.
#pragma once

#include <span>

#include "KsqOfficeLooks.h"

// The properties, in the order of the rows.
enum TMenuPresetProperty {
  mpBackgroundColor,
  mpBackgroundColorTo,
  mpMenuBorderColor,
  mpRootItemColor,
  mpRootItemColorTo,
  mpRootItemGradientDirection,
  mpRootItemSelectedColor,
  mpRootItemSelectedColorTo,
  mpRootItemSelectedColorMirror,
  mpRootItemSelectedColorMirrorTo,
  mpRootItemSelectedBorderColor,
  mpRootItemSelectedTextColor,
  mpRootItemHoverColor,
  mpRootItemHoverColorTo,
  mpRootItemHoverColorMirror,
  mpRootItemHoverColorMirrorTo,
  mpRootItemHoverBorderColor,
  mpRootItemHoverTextColor,
  mpRootItemDisabledTextColor,
  mpSelectedItemColor,
  mpSelectedItemColorTo,
  mpSelectedItemColorMirror,
  mpSelectedItemColorMirrorTo,
  mpSelectedItemBorderColor,
  mpSelectedItemCheckColor,
  mpSelectedItemCheckColorTo,
  mpSelectedItemCheckBorder,
  mpSelectedItemRadioColor,
  mpSelectedItemRadioColorTo,
  mpSelectedItemRadioBorder,
  mpIconBarColor,
  mpIconBarColorTo,
  mpIconBarCheckColor,
  mpIconBarCheckColorTo,
  mpIconBarCheckBorder,
  mpIconBarRadioColor,
  mpIconBarRadioColorTo,
  mpIconBarRadioBorder,
  mpIconBarSeparatorColor,
  mpSeparatorColor,
  mpSeparatorColorTo,
  mpButtonAppearanceDownColor,
  mpButtonAppearanceDownColorTo,
  mpButtonAppearanceHoverColor,
  mpButtonAppearanceHoverColorTo,
  mpButtonAppearanceDownBorderColor,
  mpButtonAppearanceHoverBorderColor
};

// The looks with a preset, in the order of their columns: the office styles from
// osOffice2003Blue to osWhidbey without osCustom.
inline constexpr int kMenuPresetLooks = 9;

struct TMenuPresetRow {
  TMenuPresetProperty Property;
  TPresetCell Looks[kMenuPresetLooks];
};

// Every row, in the order in which the preset is applied.
std::span<const TMenuPresetRow> KsqMenuPresetRows();
// The column of an office style by its ordinal (osOffice2003Blue 0 ... osWhidbey 9), or -1
// for osCustom and ordinals past them.
int KsqMenuPresetColumn(int style);
