/*
 * Describes the KV240 to the shared chip-form code through one Unit.
 */
#include "KV240.h"

CLASSLIB_IMPLEMENT(TForm_KV240)

TKVChipForm* Form_KV240 = nullptr;

namespace KV240 {
// The name must match a FamilyT8 row exactly, or MemberConstants throws.
TChipConstants ChipConstants = MemberConstants(FamilyT8, "KV240");
const TKVChipUnit Unit{FamilyT8, ChipConstants, Form_KV240, &MakeChipForm<TForm_KV240>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV240

TForm_KV240::TForm_KV240(TComponent* Owner) : TKVChipForm(Owner, KV240::Unit) {}
