// What the panel tests share: a shown form to put panels and groups on. (The panel's
// Caption is an object, so OfficeFormTest's Add, which sets a text caption, does not fit.)
#pragma once

#include "KsqPanel.h"
#include "OfficeTestSupport.h"

class PanelFormTest : public OfficeFormTest {
 protected:
  template <class T = TKsqPanel>
  T* AddPanel(int left, int top, int width, int height) {
    auto* panel = new T(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(left, top, width, height);
    return panel;
  }
};
