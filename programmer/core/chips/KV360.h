// The KV360 of family T2: its form class, form variable, constants and show procedure.
#pragma once

#include "KVFamilyT2.h"

class TForm_KV360 : public TKVFamilyT2Form {
  CLASSLIB_CLASS(TForm_KV360, TKVFamilyT2Form)
  explicit TForm_KV360(TComponent* Owner);
};

extern TKVChipForm* Form_KV360;

namespace KV360 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV360
