// The KV240 of family T8: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV240 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV240, TKVChipForm)
  explicit TForm_KV240(TComponent* Owner);
};

extern TKVChipForm* Form_KV240;

namespace KV240 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV240
