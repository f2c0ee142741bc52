/*
 * Starts and ends the library's global services from a single table of function pairs. Starting
 * walks the table downwards and ending walks it upwards, so an object is freed before those made
 * ahead of it. The globals hold null again after their end functions, and the table order is the
 * only place where dependencies between units are expressed.
 */
#include "VmrUnits.h"

#include <array>

#include "KsqXPVS.h"
#include "Vmr3DCaption.h"
#include "VmrBevel.h"
#include "VmrBitmapEffectObject.h"
#include "VmrCFCSettingObject.h"
#include "VmrClass.h"
#include "VmrCont.h"
#include "VmrCtlStates.h"
#include "VmrFXCaption.h"
#include "VmrFillObject.h"
#include "VmrSysIn.h"
#include "VmrXPThemeManager.h"

namespace {
void MakeThemeManager() { GlobalThemeManager = new TVmrXPThemeManager(nullptr); }
void FreeThemeManager() { FreeAndNil(GlobalThemeManager); }

// The theme library is bound by the program's theme binding (loaded once, kept to the end).
void MakeApplication() {
  // Binding comes before the loaded flag is read, and both come before the application object is
  // constructed, so its constructor already finds the flag set.
  BindThemeApi();
  ThemeLibraryLoaded = ThemeApiLoaded();
  GlobalApplication = new TVmrApplication();
}
void FreeApplication() { FreeAndNil(GlobalApplication); }

void MakeContainer() { GlobalContainer = new TVmrContainer(nullptr); }
void FreeContainer() { FreeAndNil(GlobalContainer); }

// So that streams naming them can be read.
void RegisterSettingClasses() {
  RegisterClasses({TVmrBevel::StaticClass(), TVmr3DCaption::StaticClass(), TVmrFxCaption::StaticClass(),
                   TVmrFillObject::StaticClass(), TFont::StaticClass(), TVmrBitmapEffectObject::StaticClass(),
                   TVmrColorObject::StaticClass(), TVmrCtlSettings::StaticClass()});
}

// clang-format off
const std::array<TAuxiliaryUnit, 6> kUnits = {{
    {"VmrSysIn",            DetectWindowsVersion,   ReleaseCompositionLibrary},
    {"VmrXPThemeManager",   MakeThemeManager,       FreeThemeManager},
    {"VmrClass",            MakeApplication,        FreeApplication},
    {"VmrCont",             MakeContainer,          FreeContainer},
    {"VmrCFCSettingObject", RegisterSettingClasses, nullptr},
    {"VmrCtlStates",        BuildStateNameList,     FreeStateEntries},
}};
// clang-format on
}  // namespace

std::span<const TAuxiliaryUnit> AuxiliaryUnits() { return kUnits; }

void StartAuxiliaryUnits() {
  for (const TAuxiliaryUnit& unit : kUnits) unit.Start();
}

void EndAuxiliaryUnits() {
  // VmrSysIn ends last, so the composition library stays loaded while the other units are torn
  // down. Registering the settings classes has no end function, hence the null check.
  for (auto unit = kUnits.rbegin(); unit != kUnits.rend(); ++unit)
    if (unit->End) unit->End();
}
