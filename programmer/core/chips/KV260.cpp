/*
 * Gives the KV260 its Unit, form class and show procedure.
 */
#include "KV260.h"

CLASSLIB_IMPLEMENT(TForm_KV260)

TKVChipForm* Form_KV260 = nullptr;

namespace KV260 {
TChipConstants ChipConstants = MemberConstants(FamilyT4, "KV260");
const TKVChipUnit Unit{FamilyT4, ChipConstants, Form_KV260, &MakeChipForm<TForm_KV260>};

// Does nothing while the unit's present form is busy with an operation.
void ShowChipForm() { ::ShowChipForm(Unit); }
}  // namespace KV260

TForm_KV260::TForm_KV260(TComponent* Owner) : TKVChipForm(Owner, KV260::Unit) {}
