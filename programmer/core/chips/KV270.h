// The KV270 of family T6: its form class, form variable, constants and show procedure.
#pragma once

#include "KVChipForm.h"

class TForm_KV270 : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KV270, TKVChipForm)
  explicit TForm_KV270(TComponent* Owner);
};

extern TKVChipForm* Form_KV270;

namespace KV270 {
extern TChipConstants ChipConstants;
void ShowChipForm();
}  // namespace KV270
