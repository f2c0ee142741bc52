// The KV220 of family T7: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV220 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV220, TKVChipForm)
  explicit TForm_KV220(TComponent* Owner);
};

extern TKVChipForm* Form_KV220;

namespace KV220 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV220
