// The KV250 of family T4: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV250 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV250, TKVChipForm)
  explicit TForm_KV250(TComponent* Owner);
};

extern TKVChipForm* Form_KV250;

namespace KV250 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV250
