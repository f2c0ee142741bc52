/*
 * Asks the shell for the folder's item list, turns that into a path and frees the list through the
 * shell's allocator, on failed conversion too.
 */
#include "WbrShell.h"

#include <windows.h>
#include <shlobj.h>

#include "WbrStrings.h"

std::string SpecialFolderPath(int folder) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &items)) || !items) return {};
  std::string path(MAX_PATH, '\0');
  if (SHGetPathFromIDListA(items, path.data())) CutAtZero(path);
  else path.clear();
  IMalloc* shellMalloc = nullptr;
  if (SUCCEEDED(SHGetMalloc(&shellMalloc))) {
    if (shellMalloc->DidAlloc(items) == 1) shellMalloc->Free(items);
    shellMalloc->Release();
  }
  return path;
}
