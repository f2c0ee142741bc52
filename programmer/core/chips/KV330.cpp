/*
 * Combines the KV330 row of FamilyT1 with a form factory, so that showing the chip replaces its
 * earlier form.
 */
#include "KV330.h"

CLASSLIB_IMPLEMENT(TForm_KV330)

TKVChipForm* Form_KV330 = nullptr;

namespace KV330 {
TChipConstants ChipConstants = MemberConstants(FamilyT1, "KV330");
const TKVChipUnit Unit{FamilyT1, ChipConstants, Form_KV330, &MakeChipForm<TForm_KV330>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV330

TForm_KV330::TForm_KV330(TComponent* Owner) : TKVChipForm(Owner, KV330::Unit) {}
