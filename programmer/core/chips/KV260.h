// The KV260 of family T4: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV260 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV260, TKVChipForm)
  explicit TForm_KV260(TComponent* Owner);
};

extern TKVChipForm* Form_KV260;

namespace KV260 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV260
