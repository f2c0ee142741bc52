#include "Unit_Changes.h"

CLASSLIB_IMPLEMENT(TForm_Changes)

TForm_Changes* Form_Changes = nullptr;

TForm_Changes::TForm_Changes(TComponent* Owner) : TForm(Owner) { Form_Changes = this; }

TForm_Changes::~TForm_Changes() {
  if (Form_Changes == this) Form_Changes = nullptr;
}

void TForm_Changes::Publish(TPublisher<TForm_Changes>& p) {
  p.Field("Memo_Changes", &TForm_Changes::Memo_Changes);
  p.Method("FormKeyDown", &TForm_Changes::FormKeyDown);
}

void TForm_Changes::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}
