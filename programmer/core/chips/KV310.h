// The KV310 of family T3: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV310 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV310, TKVChipForm)
  explicit TForm_KV310(TComponent* Owner);
};

extern TKVChipForm* Form_KV310;

namespace KV310 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV310
