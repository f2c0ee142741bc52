// The unit-version registry: its list rules, the shared page found by its signature, a
// library module joining the program's registry, and the support units' start table.
#include <windows.h>

#include <gtest/gtest.h>

#include "WbrUnitVersioning.h"
#include "ZqUnits.h"

namespace {
// The registry is tested at three levels: a local object with made-up module handles, the named
// memory page through which modules find each other, and the process-wide registry used by the
// program, a real library and the support units. The page counts its users, and the last one to
// leave takes it away. The tests of the shared registry therefore have to drop their entries and
// end with a count of 0, because the next one expects to start without modules.
const TUnitVersionInfo kFirst = {"$URL: a $", "$Revision: 1 $", "$Date: x $", "WBR\\tests", "", nullptr};
const TUnitVersionInfo kSecond = {"$URL: b $", "$Revision: 1 $", "$Date: x $", "WBR\\tests", "", nullptr};

// Makes a handle from a plain number; the registry test uses it only as a key, so no module has to
// be loaded.
HINSTANCE Instance(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

TEST(UnitVersioning, ModuleEntriesAndRecords) {
  TUnitVersioning registry;
  // Four calls leave two modules: 0x1000 with kFirst and kSecond, and 0x2000 with kFirst alone.
  registry.AddUnitRecord(Instance(0x1000), &kFirst);
  registry.AddUnitRecord(Instance(0x1000), &kFirst);
  registry.AddUnitRecord(Instance(0x1000), &kSecond);
  registry.AddUnitRecord(Instance(0x2000), &kFirst);
  ASSERT_EQ(registry.ModuleCount(), 2);
  EXPECT_EQ(registry.Modules(0)->Count(), 2) << "the same record twice is kept once";
  EXPECT_EQ(registry.Modules(0)->FindRecord(&kSecond), 1);
  // The search stays within one module, so a record known only to the other gives -1.
  EXPECT_EQ(registry.Modules(1)->FindRecord(&kSecond), -1);

  registry.RemoveModule(Instance(0x3000));
  EXPECT_EQ(registry.ModuleCount(), 2);
  registry.RemoveModule(Instance(0x1000));
  ASSERT_EQ(registry.ModuleCount(), 1);
  // The remaining entry moves down to index 0.
  EXPECT_EQ(registry.Modules(0)->Instance(), Instance(0x2000));
  // The entry points to the caller's own structure, which therefore has to outlive it.
  EXPECT_EQ(registry.Modules(0)->Items(0)->Info, &kFirst);
}

// A page signed for another process is not joined: the search moves on and creates one.
TEST(UnitVersioning, PageOfAnotherProcessIsSkipped) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  void* foreign = nullptr;
  int candidate = 0;
  for (; candidate < 21 && !foreign; ++candidate) {
    void* address = NamedBlockAddress(candidate);
    // VirtualAlloc may round a requested address down, so a page is kept only if it lies exactly
    // at the candidate address; otherwise it is released and the next candidate is tried.
    void* page = VirtualAlloc(address, system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (page == address) foreign = page;
    else if (page) VirtualFree(page, 0, MEM_RELEASE);
  }
  ASSERT_NE(foreign, nullptr);
  // The page of a process whose id differs by one, named as ours.
  auto* words = static_cast<uint32_t*>(foreign);
  uint32_t otherPid = static_cast<uint32_t>(GetCurrentProcessId()) + 1;
  // The signature mixes in the process id, so a page signed with another id does not match in this
  // process.
  words[0] = otherPid ^ 0x23456789;
  words[1] = 0xABCDEF01;
  std::memcpy(static_cast<char*>(foreign) + 8, "\x0CForeignBlock", 13);
  // Offsets are in bytes and divided by 4 for the 32-bit array. This word is checked again at the
  // end to show that the page was not touched.
  words[264 / 4] = 1;
  words[272 / 4] = otherPid ^ 0x10FEDCBA;
  words[276 / 4] = 0x98765432;

  int count = 0;
  void** userData = OpenNamedBlock("ForeignBlock", count);
  ASSERT_NE(userData, nullptr);
  EXPECT_EQ(count, 1) << "a new page, not the foreign one";
  // The user data starts at byte 280, right after the last signature word at 276, so subtracting
  // 280 gives the start of the page.
  EXPECT_NE(reinterpret_cast<char*>(userData) - 280, static_cast<char*>(foreign));
  int again = 0;
  void** same = OpenNamedBlock("ForeignBlock", again);
  EXPECT_EQ(same, userData);
  EXPECT_EQ(again, 2);
  // Closing returns the number of users left: 2 becomes 1, then 0.
  EXPECT_EQ(CloseNamedBlock(same), 1);
  EXPECT_EQ(CloseNamedBlock(userData), 0);
  EXPECT_EQ(words[264 / 4], 1u) << "the foreign page is left alone";
  VirtualFree(foreign, 0, MEM_RELEASE);
}

// Reads the count by joining the page for a moment and subtracting itself. With no other user this
// creates the page, reads 1, removes it again and returns 0.
int SharedCount() {
  int count = 0;
  void** userData = OpenNamedBlock("UnitVersioning", count);
  CloseNamedBlock(userData);
  return count - 1;
}

TEST(UnitVersioning, LibraryModuleJoinsAndLeaves) {
  HINSTANCE exe = GetModuleHandleA(nullptr);
  RecordUnitVersion(exe, &kFirst);
  TUnitVersioning* registry = AcquireRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(SharedCount(), 1);

  HMODULE module = LoadLibraryA("wbr_unit_module.dll");
  ASSERT_NE(module, nullptr);
  using RegistryFn = TUnitVersioning* (*)();
  using UnitFn = const TUnitVersionInfo* (*)();
  auto moduleRegistry = reinterpret_cast<RegistryFn>(reinterpret_cast<void*>(GetProcAddress(module, "ModuleRegistry")));
  auto moduleUnit = reinterpret_cast<UnitFn>(reinterpret_cast<void*>(GetProcAddress(module, "ModuleUnit")));
  ASSERT_TRUE(moduleRegistry && moduleUnit);
  EXPECT_EQ(moduleRegistry(), registry) << "the library uses the program's object";
  // A module counts once however often it acquires the registry: the library has done so on
  // loading and again in ModuleRegistry, yet program and library make 2.
  EXPECT_EQ(SharedCount(), 2);
  ASSERT_EQ(registry->ModuleCount(), 2);
  EXPECT_EQ(registry->Modules(1)->Instance(), module);
  EXPECT_EQ(registry->Modules(1)->FindRecord(moduleUnit()), 0);

  // Unloading runs the library's DllMain, which drops its entry and leaves the registry.
  FreeLibrary(module);
  EXPECT_EQ(SharedCount(), 1);
  ASSERT_EQ(registry->ModuleCount(), 1);
  EXPECT_EQ(registry->Modules(0)->Instance(), exe);

  // The entry goes first, while the registry is still held; the pointer is not used after
  // ReleaseRegistry.
  DropModuleUnitVersions(exe);
  EXPECT_EQ(registry->ModuleCount(), 0);
  ReleaseRegistry();
  EXPECT_EQ(SharedCount(), 0) << "the page went with its last user";
}

TEST(UnitVersioning, SupportUnitsRecordInStartOrderAndLeave) {
  HINSTANCE exe = GetModuleHandleA(nullptr);
  StartSupportUnits(exe);
  TUnitVersioning* registry = AcquireRegistry();
  ASSERT_EQ(registry->ModuleCount(), 1);
  TUnitVersioningModule* module = registry->Modules(0);
  auto units = SupportUnits();
  ASSERT_EQ(module->Count(), static_cast<int>(units.size()));
  for (int i = 0; i < module->Count(); ++i) {
    // Compares addresses: the registry must refer to the start table's own records, in the table's
    // order.
    EXPECT_EQ(module->Items(i)->Info, &units[static_cast<size_t>(i)].Version) << units[static_cast<size_t>(i)].Name;
    EXPECT_TRUE(std::string(module->Items(i)->Info->RepositoryPath).starts_with("$URL: "));
  }
  EXPECT_STREQ(units[0].Name, "WbrResources");
  EXPECT_EQ(SharedCount(), 1);
  // Also ends the use begun by AcquireRegistry above, which needs no release of its own.
  EndSupportUnits(exe);
  EXPECT_EQ(SharedCount(), 0);
}
}  // namespace
