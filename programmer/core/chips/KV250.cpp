/*
 * Binds the KV250 row of FamilyT4 to its form; ChipConstants outlives each form, and so does its
 * Shown mark.
 */
#include "KV250.h"

CLASSLIB_IMPLEMENT(TForm_KV250)

TKVChipForm* Form_KV250 = nullptr;

namespace KV250 {
TChipConstants ChipConstants = MemberConstants(FamilyT4, "KV250");
const TKVChipUnit Unit{FamilyT4, ChipConstants, Form_KV250, &MakeChipForm<TForm_KV250>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV250

TForm_KV250::TForm_KV250(TComponent* Owner) : TKVChipForm(Owner, KV250::Unit) {}
