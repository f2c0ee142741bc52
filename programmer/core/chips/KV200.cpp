/*
 * Binds the KV200 row of FamilyT5 to TForm_KV200, whose base constructor records each new form in
 * Form_KV200 through Unit.
 */
#include "KV200.h"

CLASSLIB_IMPLEMENT(TForm_KV200)

TKVChipForm* Form_KV200 = nullptr;

namespace KV200 {
TChipConstants ChipConstants = MemberConstants(FamilyT5, "KV200");
const TKVChipUnit Unit{FamilyT5, ChipConstants, Form_KV200, &MakeChipForm<TForm_KV200>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV200

TForm_KV200::TForm_KV200(TComponent* Owner) : TKVChipForm(Owner, KV200::Unit) {}
