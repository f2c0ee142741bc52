// The main window's CODE and DATA view buttons with their "Windows" menu items, and the
// views' refreshes after the images change. The two views differ only in the data of their
// TViewSwitch row.
#include "CODEdump.h"
#include "DATAdump.h"
#include "KVFormDef.h"
#include "KsqGlowButton.h"
#include "MainUnit.h"
#include "Menus.h"
#include "ProgState.h"

namespace {

TCustomForm* CodeView() { return Form_CODE; }
TCustomForm* DataView() { return Form_DATA; }

// The view takes the chip form's image; false when the chip has none of that memory.
bool HandCodeImage(TKVForm& Chip) {
  Form_CODE->Buffer = Chip.GetCodeBuffer();
  Form_CODE->Size = Chip.GetCodeSize();
  return true;
}

bool HandDataImage(TKVForm& Chip) {
  if (Chip.GetDataSize() == 0) return false;
  Form_DATA->Buffer = Chip.GetDataBuffer();
  Form_DATA->Size = Chip.GetDataSize();
  return true;
}

void RefreshCode() { Form_CODE->RefreshCodeView(); }
void RefreshData() { Form_DATA->RefreshDataView(); }

bool IsOpen(TCustomForm* View) { return View && View->Visible(); }

}  // namespace

bool ImagesChangeable() { return CurrentChipForm && Form_MAIN && !Form_MAIN->OperationRunning(); }

// One view: its button (whose Tag is -1 off, 1 on), its menu item, the view, how it takes
// the chip's image and how it repaints.
struct TForm_MAIN::TViewSwitch {
  TKsqGlowButton* TForm_MAIN::*Button;
  const char* MenuItem;
  TCustomForm* (*View)();
  bool (*TakeImage)(TKVForm& Chip);
  void (*Refresh)();
};

const TForm_MAIN::TViewSwitch TForm_MAIN::ViewSwitches[] = {
    {&TForm_MAIN::SpeedButton_CODE, "MenuItem_CODE", &CodeView, &HandCodeImage, &RefreshCode},
    {&TForm_MAIN::SpeedButton_DATA, "MenuItem_DATA", &DataView, &HandDataImage, &RefreshData},
};

void TForm_MAIN::SpeedButton_CODEClick(TObject*) { ToggleView(TImageView::Code); }

void TForm_MAIN::SpeedButton_DATAClick(TObject*) { ToggleView(TImageView::Data); }

// The items press the button as a click would, so they toggle exactly like it.
void TForm_MAIN::MenuItem_CODEClick(TObject*) { PressViewButton(TImageView::Code); }

void TForm_MAIN::MenuItem_DATAClick(TObject*) { PressViewButton(TImageView::Data); }

void TForm_MAIN::PressViewButton(TImageView View) {
  const HWND button = (this->*ViewSwitches[static_cast<int>(View)].Button)->Handle();
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// On, the view takes the chip's image and opens at the screen's top right; off, it closes.
// A chip without the view's memory leaves everything as it is.
void TForm_MAIN::ToggleView(TImageView View) {
  const TViewSwitch& view = ViewSwitches[static_cast<int>(View)];
  TCustomForm* form = view.View();
  if (!CurrentChipForm || !form) return;
  TKsqGlowButton* button = this->*view.Button;
  const bool on = button->GetTag() != 1;
  if (on && !form->Visible()) {
    if (!view.TakeImage(*CurrentChipForm)) return;
    form->SetTop(0);
    form->SetLeft(Screen->Width() - form->Width());
    form->Show();
  } else if (!on) {
    form->Close();
  }
  button->SetTag(on ? 1 : -1);
  if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(view.MenuItem))) item->SetChecked(on);
}

void TForm_MAIN::ViewClosed(TImageView View) {
  const TViewSwitch& view = ViewSwitches[static_cast<int>(View)];
  (this->*view.Button)->SetTag(-1);
  if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(view.MenuItem))) item->SetChecked(false);
}

void TForm_MAIN::RefreshView(TImageView View) {
  const TViewSwitch& view = ViewSwitches[static_cast<int>(View)];
  if (IsOpen(view.View())) view.Refresh();
}

void TForm_MAIN::CloseViews() {
  for (const TViewSwitch& view : ViewSwitches)
    if (IsOpen(view.View())) view.View()->Close();
}
