/*
 * Makes the KV320 available as a chip form of FamilyT1, with code and data sizes copied from its
 * family row.
 */
#include "KV320.h"

CLASSLIB_IMPLEMENT(TForm_KV320)

TKVChipForm* Form_KV320 = nullptr;

namespace KV320 {
TChipConstants ChipConstants = MemberConstants(FamilyT1, "KV320");
const TKVChipUnit Unit{FamilyT1, ChipConstants, Form_KV320, &MakeChipForm<TForm_KV320>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV320

TForm_KV320::TForm_KV320(TComponent* Owner) : TKVChipForm(Owner, KV320::Unit) {}
