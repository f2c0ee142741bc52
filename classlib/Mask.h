// The platform's masked edit base. Edits that later take an edit mask derive from it; until
// masks are carried it is the plain edit, so its key, focus and paste processing are the
// edit's.
#pragma once

#include "StdCtrls.h"

class TCustomMaskEdit : public TCustomEdit {
  CLASSLIB_CLASS(TCustomMaskEdit, TCustomEdit)
  explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
};
