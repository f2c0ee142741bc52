/*
 * Sets up the KV230 as a member of FamilyT7; its behaviour comes from TKVChipForm, driven by the
 * Unit passed to it.
 */
#include "KV230.h"

CLASSLIB_IMPLEMENT(TForm_KV230)

TKVChipForm* Form_KV230 = nullptr;

namespace KV230 {
TChipConstants ChipConstants = MemberConstants(FamilyT7, "KV230");
const TKVChipUnit Unit{FamilyT7, ChipConstants, Form_KV230, &MakeChipForm<TForm_KV230>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV230

TForm_KV230::TForm_KV230(TComponent* Owner) : TKVChipForm(Owner, KV230::Unit) {}
