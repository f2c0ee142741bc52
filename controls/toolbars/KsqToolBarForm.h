// The custom-caption form, as far as the pager needs it: the one parent on which the pager
// keeps its glass caption and draws its corner marks. The form's own caption, frame and
// glass handling join this unit with the form.
#pragma once

#include "Forms.h"

class TKsqToolBarForm : public TForm {
  CLASSLIB_CLASS(TKsqToolBarForm, TForm)
  explicit TKsqToolBarForm(TComponent* owner) : TForm(owner) {}
};
