/*
 * Connects the KV270 row of FamilyT6 with its form class, leaving creation, docking and display to
 * the shared ShowChipForm.
 */
#include "KV270.h"

CLASSLIB_IMPLEMENT(TForm_KV270)

TKVChipForm* Form_KV270 = nullptr;

namespace KV270 {
TChipConstants ChipConstants = MemberConstants(FamilyT6, "KV270");
const TKVChipUnit Unit{FamilyT6, ChipConstants, Form_KV270, &MakeChipForm<TForm_KV270>};

void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV270

TForm_KV270::TForm_KV270(TComponent* Owner) : TKVChipForm(Owner, KV270::Unit) {}
