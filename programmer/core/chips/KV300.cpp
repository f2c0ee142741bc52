/*
 * Registers the KV300 form class and ties it to FamilyT3.
 */
#include "KV300.h"

CLASSLIB_IMPLEMENT(TForm_KV300)

TKVChipForm* Form_KV300 = nullptr;

namespace KV300 {
TChipConstants ChipConstants = MemberConstants(FamilyT3, "KV300");
const TKVChipUnit Unit{FamilyT3, ChipConstants, Form_KV300, &MakeChipForm<TForm_KV300>};

// Throws EInvalidOperation if ChipFormHost has not been set yet.
void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV300

TForm_KV300::TForm_KV300(TComponent* Owner) : TKVChipForm(Owner, KV300::Unit) {}
