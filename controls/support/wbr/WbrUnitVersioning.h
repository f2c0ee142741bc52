// The unit-version registry: every unit of the support libraries records a constant version
// record at its start, per module (the program or a library module of the same process), and
// the first unit to end drops its module's records.
//
// All modules of a process share one registry object. The first module that needs it creates
// it and publishes its address in a page at a computed address; later modules find the page
// by its signature (which carries the process id) and join. A second module calls into the
// first one's object, so adding and removing stay virtual: the calls run the creator's code,
// which allocates and frees with the creator's heap.
#pragma once

#include <windows.h>

#include "Classes.h"

struct TUnitVersionInfo {
  const char* RepositoryPath;  // "$URL: ... $"
  const char* RevisionText;    // "$Revision: n $"
  const char* DateText;        // "$Date: ... $"
  const char* LibraryArea;     // "WBR\source\common", "ZQXK\run", ...
  const char* ExtraText;
  void* UserData;
};

// One unit's record; records are compared by address, not owned.
class TUnitVersion : public TObject {
  CLASSLIB_CLASS(TUnitVersion, TObject)
  explicit TUnitVersion(const TUnitVersionInfo* info) : Info(info) {}
  const TUnitVersionInfo* Info;
};

class TUnitVersioningModule : public TObject {
  CLASSLIB_CLASS(TUnitVersioningModule, TObject)
  explicit TUnitVersioningModule(HINSTANCE instance) : instance_(instance) {}
  HINSTANCE Instance() const { return instance_; }
  int Count() const { return items_.Count(); }
  TUnitVersion* Items(int index) const { return static_cast<TUnitVersion*>(items_.Items(index)); }
  // The index of the item holding that record, or -1.
  int FindRecord(const TUnitVersionInfo* info) const;
  void AddRecord(const TUnitVersionInfo* info);

 private:
  HINSTANCE instance_;
  TObjectList items_;
};

class TUnitVersioning : public TObject {
  CLASSLIB_CLASS(TUnitVersioning, TObject)
  // Adds the record under the instance's first entry (made when missing), once per address.
  virtual void AddUnitRecord(HINSTANCE instance, const TUnitVersionInfo* info);
  // Deletes the last entry of the instance, if any.
  virtual void RemoveModule(HINSTANCE instance);
  int ModuleCount() const { return modules_.Count(); }
  TUnitVersioningModule* Modules(int index) const { return static_cast<TUnitVersioningModule*>(modules_.Items(index)); }

 private:
  TObjectList modules_;
};

// Called by every unit's start with the module's instance and the unit's own record.
void RecordUnitVersion(HINSTANCE instance, const TUnitVersionInfo* info);
// Called by every unit's end: removes the module's entry (the first call does the work).
void DropModuleUnitVersions(HINSTANCE instance);

// The registry this module uses: the published one, or a new one it then owns (private to
// the module when no page can be had). Null once its owner has cleared it.
TUnitVersioning* AcquireRegistry();
// The registry unit's own end: leaves the shared page and, as owner, frees the registry.
void ReleaseRegistry();

// The shared page (exposed for tests). Candidate i is the highest application address that
// the system gives out, rounded down to 64 KB, minus i * 64 KB. OpenNamedBlock tries the 21
// candidate addresses and
// returns the address of the user data of the page it created or joined (refCount tells
// which: 1 for created), or null. CloseNamedBlock leaves it, freeing it with the last user,
// and returns the remaining count.
void* NamedBlockAddress(int candidate);
void** OpenNamedBlock(const char* name, int& refCount);
int CloseNamedBlock(void** userData);
