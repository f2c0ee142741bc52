// The version-history window: the list of changes per release in a read-only memo, read
// from its stored description (Unit_Changes.dfm). Escape closes it.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class TForm_Changes : public TForm {
  CLASSLIB_CLASS(TForm_Changes, TForm)
  // Make it with TCustomForm::Create<TForm_Changes>; the main window's "History" item calls Show.
  explicit TForm_Changes(TComponent* Owner);
  ~TForm_Changes() override;
  static void Publish(TPublisher<TForm_Changes>& p);

  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  TMemo* Memo_Changes = nullptr;
};

extern TForm_Changes* Form_Changes;
