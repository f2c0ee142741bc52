// The KV200 of family T5: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV200 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV200, TKVChipForm)
  explicit TForm_KV200(TComponent* Owner);
};

extern TKVChipForm* Form_KV200;

namespace KV200 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV200
