/*
 * Joins the KV220 sizes, form variable and form factory in one Unit for the shared chip-form code.
 */
#include "KV220.h"

CLASSLIB_IMPLEMENT(TForm_KV220)

TKVChipForm* Form_KV220 = nullptr;

namespace KV220 {
// Throws during static initialization if FamilyT7 has no "KV220" row.
TChipConstants ChipConstants = MemberConstants(FamilyT7, "KV220");
const TKVChipUnit Unit{FamilyT7, ChipConstants, Form_KV220, &MakeChipForm<TForm_KV220>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV220

TForm_KV220::TForm_KV220(TComponent* Owner) : TKVChipForm(Owner, KV220::Unit) {}
