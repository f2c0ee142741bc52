// The file-information window: name, folder, attributes and size of the FLASH HEX file,
// read from its stored description (FileInfo.dfm). Its panel takes the main window's panel
// styler, which the description names as "Form_MAIN.KsqPanelStyler1".
#pragma once

#include <string>

#include "CheckLst.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqPanel.h"
#include "StdCtrls.h"
#include "ZqXPButton.h"

class TForm_FInfo : public TForm {
  CLASSLIB_CLASS(TForm_FInfo, TForm)
  // Make it with CreateFileInfoForm.
  explicit TForm_FInfo(TComponent* Owner);
  ~TForm_FInfo() override;
  static void Publish(TPublisher<TForm_FInfo>& p);

  // The main window's "&Info" item, while the FLASH HEX file exists: shows that file's
  // information modally.
  int ShowModalFor(const std::string& FileName);

  void FormActivate(TObject* Sender);
  void CheckListBox_FattrClickCheck(TObject* Sender);

  TKsqPanel* KsqPanel1 = nullptr;
  TLabel* Label_Name = nullptr;
  TLabel* Label_Location = nullptr;
  TLabel* Label_Attributes = nullptr;
  TLabel* Label_Size = nullptr;
  TEdit* Edit_Name = nullptr;
  TEdit* Edit_Location = nullptr;
  TCheckListBox* CheckListBox_Fattr = nullptr;
  TLabel* Label_Fsize = nullptr;
  TZqXPButton* BitBtn_Close = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;

  // The file shown.
  std::string FileName;
  // The attributes last read; INVALID_FILE_ATTRIBUTES (-1) while none are.
  DWORD Attributes = INVALID_FILE_ATTRIBUTES;

 private:
  void ShowAttributes();
};

// Makes the window from its description, its panel styled by the main window's panel styler.
TForm_FInfo* CreateFileInfoForm(TComponent* Owner, TKsqPanelStyler* MainPanelStyler);

extern TForm_FInfo* Form_FInfo;
