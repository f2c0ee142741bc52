/*
 * Sets up the KV360 of FamilyT2 for the shared show procedure.
 */
#include "KV360.h"

CLASSLIB_IMPLEMENT(TForm_KV360)

TKVChipForm* Form_KV360 = nullptr;

namespace KV360 {
TChipConstants ChipConstants = MemberConstants(FamilyT2, "KV360");
const TKVChipUnit Unit{FamilyT2, ChipConstants, Form_KV360, &MakeChipForm<TForm_KV360>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV360

// The Unit reaches the chip form through the family's own base class.
TForm_KV360::TForm_KV360(TComponent* Owner) : TKVFamilyT2Form(Owner, KV360::Unit) {}
