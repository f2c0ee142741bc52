/*
 * Supplies the Unit from which the shared ShowChipForm deletes any earlier KV210 form and makes
 * and shows a new one.
 */
#include "KV210.h"

CLASSLIB_IMPLEMENT(TForm_KV210)

TKVChipForm* Form_KV210 = nullptr;

namespace KV210 {
TChipConstants ChipConstants = MemberConstants(FamilyT5, "KV210");
const TKVChipUnit Unit{FamilyT5, ChipConstants, Form_KV210, &MakeChipForm<TForm_KV210>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV210

TForm_KV210::TForm_KV210(TComponent* Owner) : TKVChipForm(Owner, KV210::Unit) {}
