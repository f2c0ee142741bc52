// The KV320 of family T1: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV320 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV320, TKVChipForm)
  explicit TForm_KV320(TComponent* Owner);
};

extern TKVChipForm* Form_KV320;

namespace KV320 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV320
