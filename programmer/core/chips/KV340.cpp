/*
 * Defines the KV340 chip form of FamilyT1.
 */
#include "KV340.h"

CLASSLIB_IMPLEMENT(TForm_KV340)

TKVChipForm* Form_KV340 = nullptr;

namespace KV340 {
// Copies the sizes and name from the family row; Shown is changed later by the form.
TChipConstants ChipConstants = MemberConstants(FamilyT1, "KV340");
const TKVChipUnit Unit{FamilyT1, ChipConstants, Form_KV340, &MakeChipForm<TForm_KV340>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV340

TForm_KV340::TForm_KV340(TComponent* Owner) : TKVChipForm(Owner, KV340::Unit) {}
