#include "WbrUnitVersioning.h"

#include <cstddef>
#include <cstring>

CLASSLIB_IMPLEMENT(TUnitVersion)
CLASSLIB_IMPLEMENT(TUnitVersioningModule)
CLASSLIB_IMPLEMENT(TUnitVersioning)

namespace {
constexpr uint32_t kPidMask1 = 0x23456789, kSignature1 = 0xABCDEF01;
constexpr uint32_t kPidMask2 = 0x10FEDCBA, kSignature2 = 0x98765432;
constexpr int kCandidates = 21;
constexpr uintptr_t kStep = 65536;

struct NamedBlock {
  uint32_t Pid1;
  uint32_t Signature1;
  uint8_t Name[256];  // length-prefixed
  uint32_t RefCount;
  uint32_t Reserved;
  uint32_t Pid2;
  uint32_t Signature2;
  void* UserData;  // the registry object
};
static_assert(offsetof(NamedBlock, RefCount) == 264 && offsetof(NamedBlock, UserData) == 280);

NamedBlock* BlockOf(void** userData) {
  return reinterpret_cast<NamedBlock*>(reinterpret_cast<uint8_t*>(userData) - offsetof(NamedBlock, UserData));
}

bool SameName(const NamedBlock& b, const char* name) {
  size_t n = std::strlen(name);
  return b.Name[0] == n && std::memcmp(b.Name + 1, name, n) == 0;
}

bool SignedForThisProcess(const NamedBlock& b, uint32_t pid) {
  return b.Pid1 == (pid ^ kPidMask1) && b.Signature1 == kSignature1 && b.Pid2 == (pid ^ kPidMask2) &&
         b.Signature2 == kSignature2;
}

void Sign(NamedBlock& b, const char* name, uint32_t pid) {
  size_t n = std::min<size_t>(std::strlen(name), 255);
  b.Pid1 = pid ^ kPidMask1;
  b.Signature1 = kSignature1;
  b.Name[0] = static_cast<uint8_t>(n);
  std::memcpy(b.Name + 1, name, n);
  b.RefCount = 1;
  b.Pid2 = pid ^ kPidMask2;
  b.Signature2 = kSignature2;
}

// The page at address when it is a block of this process with that name.
NamedBlock* ExistingBlock(void* address, const char* name, uint32_t pid) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) return nullptr;
  if (info.State != MEM_COMMIT || info.Protect != PAGE_READWRITE || info.RegionSize < sizeof(NamedBlock))
    return nullptr;
  auto* b = static_cast<NamedBlock*>(address);
  return SignedForThisProcess(*b, pid) && SameName(*b, name) ? b : nullptr;
}

// This module's view of the registry.
TUnitVersioning* registry = nullptr;
void** published = nullptr;  // the user data of the shared page, when one was had
bool owner = false;
}  // namespace

int TUnitVersioningModule::FindRecord(const TUnitVersionInfo* info) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Info == info) return i;
  return -1;
}

void TUnitVersioningModule::AddRecord(const TUnitVersionInfo* info) { items_.Add(new TUnitVersion(info)); }

void TUnitVersioning::AddUnitRecord(HINSTANCE instance, const TUnitVersionInfo* info) {
  for (int i = 0; i < ModuleCount(); ++i) {
    if (Modules(i)->Instance() != instance) continue;
    if (Modules(i)->FindRecord(info) < 0) Modules(i)->AddRecord(info);
    return;
  }
  auto* module = new TUnitVersioningModule(instance);
  modules_.Add(module);
  module->AddRecord(info);
}

void TUnitVersioning::RemoveModule(HINSTANCE instance) {
  for (int i = ModuleCount() - 1; i >= 0; --i) {
    if (Modules(i)->Instance() != instance) continue;
    modules_.Delete(i);
    return;
  }
}

namespace {
// A slot the system hands out or has handed out. Some systems (Wine) report a highest
// application address above a range they keep for themselves: free, yet refused.
bool Usable(uintptr_t address) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) != sizeof info) return false;
  if (info.State != MEM_FREE) return true;
  void* page = VirtualAlloc(reinterpret_cast<void*>(address), 1, MEM_RESERVE, PAGE_NOACCESS);
  if (page) VirtualFree(page, 0, MEM_RELEASE);
  return page != nullptr;
}

// The highest application address rounded down to a 64 KB slot, lowered to the highest
// slot the system really gives out: every module of the process finds the same one.
uintptr_t HighestSlot() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  uintptr_t high = reinterpret_cast<uintptr_t>(system.lpMaximumApplicationAddress) / kStep;
  if (Usable(high * kStep)) return high * kStep;
  uintptr_t low = 1;  // slots in [low, high): low usable, high not
  while (high - low > 1) {
    uintptr_t middle = low + (high - low) / 2;
    (Usable(middle * kStep) ? low : high) = middle;
  }
  return low * kStep;
}
}  // namespace

void* NamedBlockAddress(int candidate) {
  static const uintptr_t highest = HighestSlot();
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  uintptr_t address = highest - static_cast<uintptr_t>(candidate) * kStep;
  return reinterpret_cast<void*>(address - address % system.dwPageSize);
}

void** OpenNamedBlock(const char* name, int& refCount) {
  refCount = 0;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  auto pid = static_cast<uint32_t>(GetCurrentProcessId());
  for (int i = 0; i < kCandidates; ++i) {
    void* address = NamedBlockAddress(i);
    void* page = VirtualAlloc(address, system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (page == address) {
      auto* b = static_cast<NamedBlock*>(page);
      Sign(*b, name, pid);
      refCount = 1;
      return &b->UserData;
    }
    if (page) {
      VirtualFree(page, 0, MEM_RELEASE);
      continue;
    }
    if (NamedBlock* b = ExistingBlock(address, name, pid)) {
      refCount = static_cast<int>(++b->RefCount);
      return &b->UserData;
    }
  }
  return nullptr;
}

int CloseNamedBlock(void** userData) {
  if (!userData) return 0;
  NamedBlock* b = BlockOf(userData);
  int count = static_cast<int>(--b->RefCount);
  if (count == 0) VirtualFree(b, 0, MEM_RELEASE);
  return count;
}

// A module that joined the shared page reads the object again at every use: its owner may
// have cleared it meanwhile.
TUnitVersioning* AcquireRegistry() {
  if (published) return registry = static_cast<TUnitVersioning*>(*published);
  if (registry) return registry;
  int count = 0;
  published = OpenNamedBlock("UnitVersioning", count);
  if (published && *published && count != 1) return registry = static_cast<TUnitVersioning*>(*published);
  registry = new TUnitVersioning;
  owner = true;
  if (published) *published = registry;
  return registry;
}

void ReleaseRegistry() {
  if (!registry && !published) return;
  try {
    int remaining = CloseNamedBlock(published);
    if (owner) {
      if (published && remaining > 0) *published = nullptr;
      delete registry;
    }
  } catch (...) {
    return;  // the object is kept, as a failed release leaves it
  }
  registry = nullptr;
  published = nullptr;
  owner = false;
}

void RecordUnitVersion(HINSTANCE instance, const TUnitVersionInfo* info) {
  if (TUnitVersioning* r = AcquireRegistry()) r->AddUnitRecord(instance, info);
}

void DropModuleUnitVersions(HINSTANCE instance) {
  if (TUnitVersioning* r = AcquireRegistry()) r->RemoveModule(instance);
}
