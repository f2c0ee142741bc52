#include "LibraryUnits.h"

#include "KsgUni.h"
#include "KsqGridUnit.h"
#include "KsqMenus.h"
#include "KsqToolBarUnit.h"
#include "RenderLibrary.h"
#include "VmrUnits.h"
#include "ZqUnits.h"

#include <iterator>

namespace {

void StartSupport() { StartSupportUnits(GetModuleHandleA(nullptr)); }
void EndSupport() { EndSupportUnits(GetModuleHandleA(nullptr)); }

struct TLibrary {
  void (*Start)();
  void (*End)();  // none where the unit has nothing to undo
};
// In start order: rendering first, which the others draw with; the toolbars right after the
// auxiliary library, as the units stand in the program.
constexpr TLibrary Libraries[] = {
    {&StartRenderLibrary, &StopRenderLibrary}, {&StartAuxiliaryUnits, &EndAuxiliaryUnits},
    {&StartKsqToolBarUnit, nullptr},           {&StartSupport, &EndSupport},
    {&StartKsqGridUnit, &EndKsqGridUnit},      {&StartUnicodeControls, &EndUnicodeControls},
    {&StartKsqMenus, &StopKsqMenus},
};

}  // namespace

TLibraryUnits::TLibraryUnits() {
  for (const TLibrary& library : Libraries) library.Start();
}

TLibraryUnits::~TLibraryUnits() {
  for (auto library = std::rbegin(Libraries); library != std::rend(Libraries); ++library)
    if (library->End) library->End();
}
