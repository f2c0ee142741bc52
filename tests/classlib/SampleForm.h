// A form read from its stored description (SampleForm.dfm, compiled into the resources):
// used by the description test and by the sample program for screenshots.
#pragma once

#include "ActnList.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"

class TSampleForm : public TForm {
  CLASSLIB_CLASS(TSampleForm, TForm)
  explicit TSampleForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher<TSampleForm>& p);

  TPanel* ButtonPanel = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  TButton* RunButton = nullptr;
  TLabel* NameLabel = nullptr;
  TEdit* NameEdit = nullptr;
  TComboBox* ChipCombo = nullptr;
  TCheckBox* VerifyCheck = nullptr;
  TGroupBox* OptionsGroup = nullptr;
  TRadioButton* FastRadio = nullptr;
  TRadioButton* SafeRadio = nullptr;
  TListBox* LogList = nullptr;
  TMainMenu* MainMenu = nullptr;
  TMenuItem* ExitItem = nullptr;
  TActionList* Actions = nullptr;
  TAction* RunAction = nullptr;
  TTimer* BusyTimer = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TImageList* Images = nullptr;

  int Created = 0;
  int Runs = 0;
  int Ticks = 0;
  std::vector<std::string> Log;

  void FormCreate(TObject* Sender);
  void RunActionExecute(TObject* Sender);
  void ExitItemClick(TObject* Sender);
  void NameEditChange(TObject* Sender);
  void BusyTimerTimer(TObject* Sender);
};

// A form class that has no stored description.
class TUndescribedForm : public TForm {
  CLASSLIB_CLASS(TUndescribedForm, TForm)
  explicit TUndescribedForm(TComponent* owner) : TForm(owner) {}
};
