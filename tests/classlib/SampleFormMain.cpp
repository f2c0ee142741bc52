// Shows the sample form for a screenshot (tools/screenshot); not a test of its own.
#include "SampleForm.h"

int main() {
  InitApplication();
  Application->SetTitle("Sample form");
  TSampleForm* form = nullptr;  // the first control in tab order gets the focus on showing
  Application->CreateForm(form);
  Application->Run();
  DoneApplication();
  return 0;
}
