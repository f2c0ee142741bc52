/*
 * Shows one file's name, folder, attributes and size in a modal window. ShowModalFor stores the
 * file name, and FormActivate reads the disk through it and fills the controls. The attributes it
 * read stay in the form, so that a click on a check mark can be undone from them without another
 * disk access.
 */
#include "FileInfo.h"

#include <memory>

#include "Streaming.h"

CLASSLIB_IMPLEMENT(TForm_FInfo)

TForm_FInfo* Form_FInfo = nullptr;

namespace {
const bool registeredFileInfo = (RegisterClasses({TKsqPanel::StaticClass(), TZqXPButton::StaticClass(),
                                                  TKsqFormStyler::StaticClass(), TCheckListBox::StaticClass()}),
                                 true);

// The attribute of each item, in the order of the list's items: "Archive", "Hidden",
// "Read Only", "System".
constexpr DWORD kAttributeBits[] = {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY,
                                    FILE_ATTRIBUTE_SYSTEM};
}  // namespace

TForm_FInfo::TForm_FInfo(TComponent* Owner) : TForm(Owner) { Form_FInfo = this; }

TForm_FInfo::~TForm_FInfo() {
  // Only the window the global points to clears it; destroying an older one leaves a newer one's
  // pointer in place.
  if (Form_FInfo == this) Form_FInfo = nullptr;
}

void TForm_FInfo::Publish(TPublisher<TForm_FInfo>& p) {
  p.Field("KsqPanel1", &TForm_FInfo::KsqPanel1);
  p.Field("Label_Name", &TForm_FInfo::Label_Name);
  p.Field("Label_Location", &TForm_FInfo::Label_Location);
  p.Field("Label_Attributes", &TForm_FInfo::Label_Attributes);
  p.Field("Label_Size", &TForm_FInfo::Label_Size);
  p.Field("Edit_Name", &TForm_FInfo::Edit_Name);
  p.Field("Edit_Location", &TForm_FInfo::Edit_Location);
  p.Field("CheckListBox_Fattr", &TForm_FInfo::CheckListBox_Fattr);
  p.Field("Label_Fsize", &TForm_FInfo::Label_Fsize);
  p.Field("BitBtn_Close", &TForm_FInfo::BitBtn_Close);
  p.Field("KsqFormStyler1", &TForm_FInfo::KsqFormStyler1);
  p.Method("FormActivate", &TForm_FInfo::FormActivate);
  p.Method("CheckListBox_FattrClickCheck", &TForm_FInfo::CheckListBox_FattrClickCheck);
}

TForm_FInfo* CreateFileInfoForm(TComponent* Owner, TKsqPanelStyler* MainPanelStyler) {
  // The scope must be open while Create reads the description, which refers to the styler by this
  // name.
  TGlobalComponentScope mainWindow({{"Form_MAIN.KsqPanelStyler1", MainPanelStyler}});
  return TCustomForm::Create<TForm_FInfo>(Owner);
}

int TForm_FInfo::ShowModalFor(const std::string& Name) {
  // Set before the window shows, because FormActivate works from it.
  FileName = Name;
  return ShowModal();
}

void TForm_FInfo::FormActivate(TObject*) {
  Edit_Name->SetText(ExtractFileName(FileName));
  Edit_Location->SetText(ExtractFilePath(FileName));
  Attributes = GetFileAttributesA(FileName.c_str());
  ShowAttributes();
  // The size stays "?" when the file cannot be opened: the stream's constructor then throws, and
  // the next caption is not reached. Name, folder and attributes are already shown by then.
  Label_Fsize->SetCaption("?");
  TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
  Label_Fsize->SetCaption(IntToStr(file.Size()) + " Bytes");
}

// The checks follow the attributes last read; none when they could not be read (rather than
// another file's).
void TForm_FInfo::ShowAttributes() {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed read would check
  // all four items.
  for (int i = 0; i < static_cast<int>(std::size(kAttributeBits)); ++i)
    CheckListBox_Fattr->SetChecked(i, Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & kAttributeBits[i]) != 0);
}

// The user cannot change the marks: a click puts them back as read.
void TForm_FInfo::CheckListBox_FattrClickCheck(TObject*) {
  if (Attributes != INVALID_FILE_ATTRIBUTES) ShowAttributes();
}
