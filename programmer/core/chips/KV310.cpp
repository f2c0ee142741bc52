/*
 * Ties the KV310 to FamilyT3; Form_KV310 is null until a form is made and again once that form is
 * destroyed.
 */
#include "KV310.h"

CLASSLIB_IMPLEMENT(TForm_KV310)

TKVChipForm* Form_KV310 = nullptr;

namespace KV310 {
TChipConstants ChipConstants = MemberConstants(FamilyT3, "KV310");
const TKVChipUnit Unit{FamilyT3, ChipConstants, Form_KV310, &MakeChipForm<TForm_KV310>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV310

TForm_KV310::TForm_KV310(TComponent* Owner) : TKVChipForm(Owner, KV310::Unit) {}
