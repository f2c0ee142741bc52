// The icon list's update counting, the one part of that class the library carries: the
// first lock reports that updating begins, the last unlock that it ended, which signals a
// change.
#pragma once

#include "Classes.h"

class TZqIconSet : public TPersistent {
  CLASSLIB_CLASS(TZqIconSet, TPersistent)
  TZqIconSet() = default;
  void LockUpdates();
  void UnlockUpdates();
  int UpdateCount() const { return updateCount_; }
  TNotifyEvent OnChange;

 protected:
  virtual void UpdatingChanged(bool updating);
  virtual void Changed() { OnChange(this); }

 private:
  int32_t updateCount_ = 0;
};

void StartIconListUnit();
