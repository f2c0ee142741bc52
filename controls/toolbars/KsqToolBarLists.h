// The library's checked list (KsqToolBarLists.cpp): every list of the toolbar family is one.
#pragma once

#include "Classes.h"

// The library's list: reading or writing at or past Count raises "Index out of bounds in
// list read access" (or "write access"); a negative index gets the platform list's error.
class TDbgList : public TList {
 public:
  void* GetItem(int index) const;
  void SetItem(int index, void* item);
};
