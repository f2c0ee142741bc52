// The KV230 of family T7: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV230 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV230, TKVChipForm)
  explicit TForm_KV230(TComponent* Owner);
};

extern TKVChipForm* Form_KV230;

namespace KV230 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV230
