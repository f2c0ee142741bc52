// The KV330 of family T1: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV330 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV330, TKVChipForm)
  explicit TForm_KV330(TComponent* Owner);
};

extern TKVChipForm* Form_KV330;

namespace KV330 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV330
