/*
 * Holds one table row per support unit and runs the units' work from it. StartSupportUnits walks
 * kUnits from front to back, handing the row's version record to the version registry and then
 * calling the row's start function if it has one. EndSupportUnits walks the same rows backwards
 * for the end functions, then drops the module's records and releases the registry. The order of
 * the rows is therefore the start order, and a unit has to stand below the units whose start work
 * it relies on.
 */
#include "ZqUnits.h"

#include <array>

#include "WbrAnsiStrings.h"
#include "WbrSysInfo.h"
#include "ZqAni.h"
#include "ZqGIF.h"
#include "ZqIconList.h"
#include "ZqLinkLabel.h"
#include "ZqZQXKUtils.h"

namespace {
// Gives the call the signature of TSupportUnit::Start. Two rows name this function, WbrAnsiStrings
// and WbrStrings, so CharTables is called twice during one start and has to bear that.
void BuildCharTables() { CharTables(); }
void ReadSystemValues() { SystemValues(); }

// Builds the braced initializer of a TUnitVersionInfo. Folder and name must be string literals,
// since they are joined to their neighbours by literal concatenation: "wbr" and "WbrMath" give
// "$URL: controls/support/wbr/WbrMath $". The area is an element of its own, so a constant such as
// kCommon will do there.
#define UNIT_VERSION(folder, name, area)                                           \
  {                                                                                \
    "$URL: controls/support/" folder "/" name " $", "$Revision: 1 $",              \
        "$Date: 2026-12-12 12:00:00 +0000 (Sat, 12 Dec 2026) $", area, "", nullptr \
  }
#define WBR(name, area, start) \
  { name, UNIT_VERSION("wbr", name, area), start }
#define ZQ(name, start) \
  { name, UNIT_VERSION("zq", name, "ZQXK\\run"), start }
// Also fills the End member; rows made by the two macros above leave it at its default of null.
#define ZQ_ENDING(name, start, end) \
  { name, UNIT_VERSION("zq", name, "ZQXK\\run"), start, end }

constexpr const char* kCommon = "WBR\\source\\common";
constexpr const char* kWindows = "WBR\\source\\windows";

// Utility library first, component library over it. Units whose only work here is their
// version record are rows without start work.
const TSupportUnit kUnits[] = {
    WBR("WbrResources", kCommon, nullptr),
    WBR("WbrBase", kCommon, nullptr),
    WBR("WbrSysUtils", kCommon, nullptr),
    WBR("WbrWin32", kWindows, nullptr),
    WBR("WbrAnsiStrings", kCommon, BuildCharTables),
    WBR("WbrStrings", kCommon, BuildCharTables),
    WBR("WbrWideStrings", kCommon, nullptr),
    WBR("WbrLogic", kCommon, nullptr),
    WBR("Wbr8087", kCommon, nullptr),
    WBR("WbrMath", kCommon, nullptr),
    WBR("WbrSynch", kCommon, nullptr),
    WBR("WbrRegistry", kWindows, nullptr),
    WBR("WbrSecurity", kWindows, nullptr),
    WBR("WbrDateTime", kCommon, nullptr),
    WBR("WbrFileUtils", kCommon, nullptr),
    WBR("WbrShell", kWindows, nullptr),
    WBR("WbrSysInfo", kCommon, ReadSystemValues),
    WBR("WbrConsole", kWindows, nullptr),
    WBR("WbrIniFiles", kCommon, nullptr),
    WBR("WbrMime", kCommon, nullptr),
    WBR("WbrRTTI", kCommon, nullptr),
    WBR("WbrStreams", kCommon, nullptr),
    WBR("WbrCompression", kCommon, nullptr),
    WBR("WbrMapi", kWindows, nullptr),
    ZQ("ZQXKVer", nullptr),
    ZQ("ZqWin32", nullptr),
    ZQ("ZqConsts", nullptr),
    ZQ("ZqResources", nullptr),
    ZQ("ZqComponentBase", nullptr),
    ZQ("ZqComponent", nullptr),
    ZQ("ZqStrings", nullptr),
    ZQ("ZqWBRUtils", nullptr),
    ZQ("ZqTypes", nullptr),
    ZQ("ZqProgressUtils", nullptr),
    ZQ("ZqZQXKUtils", RegisterDragCursors),
    ZQ("ZqThemes", nullptr),
    ZQ("ZqExControls", nullptr),
    ZQ("ZqExStdCtrls", nullptr),
    ZQ("ZqExForms", nullptr),
    ZQ("ZqXPDrawing", nullptr),
    ZQ("ZqXPCore", nullptr),
    ZQ("ZqXPButton", nullptr),
    ZQ("ZqXPCheckbox", nullptr),
    ZQ("ZqTranslateString", nullptr),
    ZQ("ZqAppStorage", nullptr),
    ZQ("ZqAppIniStorage", nullptr),
    ZQ("ZqPropertyStorage", nullptr),
    ZQ("ZqWndProcHook", nullptr),
    ZQ("ZqFormPlacement", nullptr),
    ZQ("ZqZlibMultiple", nullptr),
    ZQ("ZqNTEventLog", nullptr),
    ZQ("ZqMail", nullptr),
    ZQ("ZqIconList", StartIconListUnit),
    ZQ_ENDING("ZqAni", StartAniUnit, EndAniUnit),
    ZQ_ENDING("ZqGIF", StartGifUnit, EndGifUnit),
    ZQ("ZqLinkLabelTools", nullptr),
    ZQ("ZqLinkLabelTree", nullptr),
    ZQ("ZqLinkLabelParser", nullptr),
    ZQ("ZqLinkLabelTextHandler", nullptr),
    ZQ("ZqLinkLabelRenderer", nullptr),
    ZQ("ZqLinkLabel", StartLinkLabelUnit),
};
}  // namespace

// A view of the table itself, not a copy; the table has static storage, so the span stays valid
// while the module is loaded.
std::span<const TSupportUnit> SupportUnits() { return kUnits; }

void StartSupportUnits(HINSTANCE module) {
  for (const TSupportUnit& unit : kUnits) {
    // The registry is given the address of the row's own record, which stays valid until
    // EndSupportUnits drops the records.
    RecordUnitVersion(module, &unit.Version);
    if (unit.Start) unit.Start();
  }
}

// The first unit to end drops all of the module's records (the others would find none);
// the registry's own end comes last.
void EndSupportUnits(HINSTANCE module) {
  // With the present rows EndGifUnit runs before EndAniUnit, the reverse of their start.
  for (auto unit = std::rbegin(kUnits); unit != std::rend(kUnits); ++unit)
    if (unit->End) unit->End();
  DropModuleUnitVersions(module);
  ReleaseRegistry();
}
