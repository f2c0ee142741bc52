#include "Settings.h"

#include "About.h"
#include "CODEdump.h"
#include "DATAdump.h"
#include "EllipsLabel.h"
#include "FileInfo.h"
#include "KVFormDef.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "KsqGroupBox.h"
#include "KsqMenuStylers.h"
#include "KsqMenus.h"
#include "Unit_SendLog.h"
#include "Unit_SysLog.h"
#include "KsqOfficeCheckBox.h"
#include "KsqPanel.h"
#include "MainUnit.h"
#include "ProgState.h"
#include "USB.h"

#include <memory>

CLASSLIB_IMPLEMENT(TForm_Settings)

TForm_Settings* Form_Settings = nullptr;
bool AutoHexReload = true;

namespace {

constexpr TThemeRow Themes[] = {
    {"Default", 0, tsWhidbey},
    {"Office 2007 Luna", 5, tsOffice2007Luna},
    {"Office 2007 Obsidian", 1, tsOffice2007Obsidian},
    {"Office 2007 Silver", 7, tsOffice2007Silver},
    {"Office 2003 Blue", 2, tsOffice2003Blue},
    {"Office 2003 Olive", 3, tsOffice2003Olive},
    {"Office 2003 Silver", 4, tsOffice2003Silver},
    {"Windows 98", 6, tsWindowsXP},
};

constexpr const char* ProgramMemories[] = {"CheckBox_W_CODE", "CheckBox_W_DATA", "CheckBox_W_LOCK", "CheckBox_W_FUSE"};
constexpr const char* VerifyMemories[] = {"CheckBox_V_CODE", "CheckBox_V_DATA", "CheckBox_V_LOCK", "CheckBox_V_FUSE"};

}  // namespace

std::span<const TThemeRow> ThemeRows() { return Themes; }

const TThemeRow* ThemeOfIndex(int Index) {
  for (const TThemeRow& row : Themes)
    if (row.Tag == Index) return &row;
  return nullptr;
}

// Main window, options, DATA view, CODE view, about, driver messages, send driver log,
// programmer selection, file information: each window joins here as it is built.
std::vector<TCustomForm*> ThemedWindows() {
  std::vector<TCustomForm*> windows;
  for (TCustomForm* form : std::initializer_list<TCustomForm*>{
           Form_MAIN, Form_Settings, Form_DATA, Form_CODE, Form_About, Form_SysLog, Form_SendLog, Form_USB, Form_FInfo})
    if (form) windows.push_back(form);
  return windows;
}

TForm_Settings::TForm_Settings(TComponent* Owner) : TForm(Owner) { Form_Settings = this; }

TForm_Settings::~TForm_Settings() {
  // The form library fires OnDestroy from its own destructor, when this class's members
  // are gone: the handler runs here instead.
  OnDestroy(this);
  OnDestroy = nullptr;
  if (Form_Settings == this) Form_Settings = nullptr;
}

TForm_Settings* CreateSettingsDialog(TComponent* Owner) {
  std::unique_ptr<TForm_Settings> form(new TForm_Settings(Owner));
  form->AfterConstruction();
  return form.release();
}

void TForm_Settings::Publish(TPublisher<TForm_Settings>& p) {
  using T = TForm_Settings;
  p.Field("GroupBox_W", &T::GroupBox_W);
  p.Field("GroupBox_V", &T::GroupBox_V);
  p.Field("GroupBox_ADVANCED", &T::GroupBox_ADVANCED);
  p.Field("KsqGroupBox1", &T::KsqGroupBox1);
  p.Field("CheckBox_SPIENprg", &T::CheckBox_SPIENprg);
  p.Field("CheckBox_HINTSD", &T::CheckBox_HINTSD);
  p.Field("EllipsLabel1", &T::EllipsLabel1);
  p.Field("KsqGlowMenuButton1", &T::KsqGlowMenuButton1);
  p.Field("KsqPopupMenu1", &T::KsqPopupMenu1);
  p.Field("Button_Ok", &T::Button_Ok);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormDestroy", &T::FormDestroy);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("CheckBox_W_ALLClick", &T::CheckBox_W_ALLClick);
  p.Method("CheckBox_V_ALLClick", &T::CheckBox_V_ALLClick);
  p.Method("CheckBox_HINTSDClick", &T::CheckBox_HINTSDClick);
  p.Method("Office2007LunaClick", &T::Office2007LunaClick);
}

// The theme menu is drawn by the main window's menu styler.
void TForm_Settings::FormCreate(TObject*) {
  snapshot_.clear();
  if (Form_MAIN) KsqPopupMenu1->SetMenuStyler(Form_MAIN->KsqMenuOfficeStyler1);
}

void TForm_Settings::FormDestroy(TObject*) { snapshot_.clear(); }

void TForm_Settings::FormActivate(TObject*) {
  if (Button_Ok->CanFocus()) Button_Ok->SetFocus();
}

void TForm_Settings::CheckBox_W_ALLClick(TObject*) { ApplyAllMemoriesRule("CheckBox_W_ALL", ProgramMemories); }

void TForm_Settings::CheckBox_V_ALLClick(TObject*) { ApplyAllMemoriesRule("CheckBox_V_ALL", VerifyMemories); }

void TForm_Settings::CheckBox_HINTSDClick(TObject*) {
  if (Form_MAIN) Form_MAIN->ApplyHintSetting();
}

void TForm_Settings::Office2007LunaClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TComponent*>(Sender)) ApplyTheme(static_cast<int>(item->GetTag()));
}

TKsqOfficeCheckBox& TForm_Settings::Box(const std::string& Name) const {
  auto* box = dynamic_cast<TKsqOfficeCheckBox*>(FindComponent(Name));
  if (!box) throw EComponentError("the options dialog has no check box " + Name);
  return *box;
}

bool TForm_Settings::Checked(const std::string& Name) const { return Box(Name).Checked(); }

std::vector<TKsqOfficeCheckBox*> TForm_Settings::CheckBoxes() const {
  std::vector<TKsqOfficeCheckBox*> boxes;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* box = dynamic_cast<TKsqOfficeCheckBox*>(Components(i))) boxes.push_back(box);
  return boxes;
}

void TForm_Settings::SnapshotCheckBoxes() {
  snapshot_.clear();
  for (TKsqOfficeCheckBox* box : CheckBoxes()) snapshot_.push_back({box->Checked(), box->Enabled()});
}

void TForm_Settings::RestoreCheckBoxes() {
  const std::vector<TKsqOfficeCheckBox*> boxes = CheckBoxes();
  for (std::size_t i = 0; i < boxes.size() && i < snapshot_.size(); ++i) {
    boxes[i]->SetChecked(snapshot_[i].Checked);
    boxes[i]->SetEnabled(snapshot_[i].Enabled);
  }
}

void TForm_Settings::ApplyAllMemoriesRules() {
  ApplyAllMemoriesRule("CheckBox_W_ALL", ProgramMemories);
  ApplyAllMemoriesRule("CheckBox_V_ALL", VerifyMemories);
}

void TForm_Settings::ApplyAllMemoriesRule(const char* All, std::span<const char* const> Memories) {
  const bool all = Checked(All);
  for (const char* name : Memories) {
    TKsqOfficeCheckBox& box = Box(name);
    if (all) box.SetChecked(true);
    box.SetEnabled(!all);
  }
}

void TForm_Settings::ApplyTheme(int Index) {
  KsqGlowMenuButton1->SetTag(Index);
  const TThemeRow* theme = ThemeOfIndex(Index);
  if (!theme) return;
  KsqGlowMenuButton1->SetCaption(theme->Caption);
  for (TCustomForm* window : ThemedWindows())
    if (auto* styler = dynamic_cast<TKsqFormStyler*>(window->FindComponent("KsqFormStyler1")))
      styler->SetStyle(theme->Look);
  // The chip form has no form styler: it takes the look where it stands, keeping its choices.
  if (CurrentChipForm) ApplyLook(*CurrentChipForm, theme->Look);
}

int TForm_Settings::ChosenTheme() const { return static_cast<int>(KsqGlowMenuButton1->GetTag()); }
