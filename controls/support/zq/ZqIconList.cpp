/*
 * Nested update locks collapse into a single change signal: locks and unlocks must pair, and the
 * outermost unlock calls Changed.
 */
#include "ZqIconList.h"

CLASSLIB_IMPLEMENT(TZqIconSet)

void TZqIconSet::LockUpdates() {
  if (updateCount_ == 0) UpdatingChanged(true);
  ++updateCount_;
}

void TZqIconSet::UnlockUpdates() {
  if (--updateCount_ == 0) UpdatingChanged(false);
}

void TZqIconSet::UpdatingChanged(bool updating) {
  if (!updating) Changed();
}

void StartIconListUnit() { RegisterClasses({TZqIconSet::StaticClass()}); }
