// The KV350 of family T2: its form class, form variable, constants and show procedure.
#pragma once

#include "KVFamilyT2.h"

class TForm_KV350 : public TKVFamilyT2Form {
  CLASSLIB_CLASS(TForm_KV350, TKVFamilyT2Form)
  explicit TForm_KV350(TComponent* Owner);
};

extern TKVChipForm* Form_KV350;

namespace KV350 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV350
