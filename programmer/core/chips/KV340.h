// The KV340 of family T1: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV340 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV340, TKVChipForm)
  explicit TForm_KV340(TComponent* Owner);
};

extern TKVChipForm* Form_KV340;

namespace KV340 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV340
