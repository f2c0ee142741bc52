/*
 * Registers two form classes and publishes the sample form's components and handlers by name,
 * which is how a stored description can reach them. The handlers leave traces in counters, the
 * list box and Log, so a caller can tell which events ran.
 */
#include "SampleForm.h"

CLASSLIB_IMPLEMENT(TSampleForm)
CLASSLIB_IMPLEMENT(TUndescribedForm)

void TSampleForm::Publish(TPublisher<TSampleForm>& p) {
  // The name in quotes is what a description's component name is matched with, so renaming one
  // side means renaming the other.
  p.Field("ButtonPanel", &TSampleForm::ButtonPanel);
  p.Field("OkButton", &TSampleForm::OkButton);
  p.Field("CancelButton", &TSampleForm::CancelButton);
  p.Field("RunButton", &TSampleForm::RunButton);
  p.Field("NameLabel", &TSampleForm::NameLabel);
  p.Field("NameEdit", &TSampleForm::NameEdit);
  p.Field("ChipCombo", &TSampleForm::ChipCombo);
  p.Field("VerifyCheck", &TSampleForm::VerifyCheck);
  p.Field("OptionsGroup", &TSampleForm::OptionsGroup);
  p.Field("FastRadio", &TSampleForm::FastRadio);
  p.Field("SafeRadio", &TSampleForm::SafeRadio);
  p.Field("LogList", &TSampleForm::LogList);
  p.Field("MainMenu", &TSampleForm::MainMenu);
  p.Field("ExitItem", &TSampleForm::ExitItem);
  p.Field("Actions", &TSampleForm::Actions);
  p.Field("RunAction", &TSampleForm::RunAction);
  p.Field("BusyTimer", &TSampleForm::BusyTimer);
  p.Field("OpenDialog", &TSampleForm::OpenDialog);
  p.Field("Images", &TSampleForm::Images);
  // Events find their handlers by these names.
  p.Method("FormCreate", &TSampleForm::FormCreate);
  p.Method("RunActionExecute", &TSampleForm::RunActionExecute);
  p.Method("ExitItemClick", &TSampleForm::ExitItemClick);
  p.Method("NameEditChange", &TSampleForm::NameEditChange);
  p.Method("BusyTimerTimer", &TSampleForm::BusyTimerTimer);
}

void TSampleForm::FormCreate(TObject*) {
  ++Created;
  // Uses LogList and ChipCombo, so both must be set, and the combo filled, before this handler
  // runs.
  LogList->Items()->Add("Created with " + std::to_string(ChipCombo->Items()->Count()) + " chips");
}

void TSampleForm::RunActionExecute(TObject*) {
  // Counted first, so the first run logs "Run 1".
  ++Runs;
  LogList->Items()->Add("Run " + std::to_string(Runs));
}

void TSampleForm::ExitItemClick(TObject*) { Close(); }

void TSampleForm::NameEditChange(TObject*) { Log.push_back("name " + NameEdit->Text()); }

void TSampleForm::BusyTimerTimer(TObject*) { ++Ticks; }
