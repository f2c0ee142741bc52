// The KV300 of family T3: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV300 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV300, TKVChipForm)
  explicit TForm_KV300(TComponent* Owner);
};

extern TKVChipForm* Form_KV300;

namespace KV300 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV300
