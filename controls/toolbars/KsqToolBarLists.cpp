/*
 * Puts an upper bound check before the platform list's Get and Put, so an index at or past Count
 * raises first.
 */
#include "KsqToolBarLists.h"

namespace {

const char kReadError[] = "Index out of bounds in list read access";
const char kWriteError[] = "Index out of bounds in list write access";

}  // namespace

void* TDbgList::GetItem(int index) const {
  if (index >= Count()) throw Exception(kReadError);
  return Get(index);
}

void TDbgList::SetItem(int index, void* item) {
  if (index >= Count()) throw Exception(kWriteError);
  Put(index, item);
}
