// The KV210 of family T5: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV210 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV210, TKVChipForm)
  explicit TForm_KV210(TComponent* Owner);
};

extern TKVChipForm* Form_KV210;

namespace KV210 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV210
