/*
 * Binds the KV350 row of FamilyT2 to a form derived from TKVFamilyT2Form, which takes the Unit in
 * place of TKVChipForm.
 */
#include "KV350.h"

CLASSLIB_IMPLEMENT(TForm_KV350)

TKVChipForm* Form_KV350 = nullptr;

namespace KV350 {
TChipConstants ChipConstants = MemberConstants(FamilyT2, "KV350");
const TKVChipUnit Unit{FamilyT2, ChipConstants, Form_KV350, &MakeChipForm<TForm_KV350>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV350

TForm_KV350::TForm_KV350(TComponent* Owner) : TKVFamilyT2Form(Owner, KV350::Unit) {}
