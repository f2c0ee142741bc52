// Shows the sample form for a screenshot (tools/screenshot); not a test of its own.
#include "SampleForm.h"

int main() {
  InitApplication();
  Application->SetTitle("Sample form");
  TSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->NameEdit->SetFocus();
  Application->Run();
  DoneApplication();
  return 0;
}
