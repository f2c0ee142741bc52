// The "Options" dialog: which memories Write and Verify touch, the advanced switches the
// programming code obeys, the hint switch and the visual theme. Its check boxes are the
// working copy of the options between the registry and the settings flags: the main
// window runs it modally and stores it on Ok, and closing it otherwise gives every box
// back the state it had when the dialog was opened.
#pragma once

#include "Forms.h"
#include "KsqStyleIF.h"
#include "StdCtrls.h"

#include <span>
#include <string>
#include <vector>

class TEllipsLabel;
class TKsqFormStyler;
class TKsqGlowMenuButton;
class TKsqGroupBox;
class TKsqOfficeCheckBox;
class TKsqPopupMenu;

// "Automatic HEX File Reload", which the command-line parser reads.
extern bool AutoHexReload;

// One theme of the theme menu: its caption, the index stored as "Theme" (the item's Tag)
// and the look it sets.
struct TThemeRow {
  const char* Caption;
  int Tag;
  TKsqStyle Look;
};
// In menu order.
std::span<const TThemeRow> ThemeRows();
// The row of that index, or null for an index that names no theme.
const TThemeRow* ThemeOfIndex(int Index);

// The windows whose form stylers take the theme, in the order they are given it; those not
// made are left out.
std::vector<TCustomForm*> ThemedWindows();

class TForm_Settings : public TForm {
  CLASSLIB_CLASS(TForm_Settings, TForm)
  explicit TForm_Settings(TComponent* Owner);
  ~TForm_Settings() override;
  static void Publish(TPublisher<TForm_Settings>& p);

  // Handlers bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormActivate(TObject* Sender);
  void CheckBox_W_ALLClick(TObject* Sender);
  void CheckBox_V_ALLClick(TObject* Sender);
  void CheckBox_HINTSDClick(TObject* Sender);
  // A theme item: its Tag is the theme index.
  void Office2007LunaClick(TObject* Sender);

  // The checked and enabled state of every check box, in component order.
  void SnapshotCheckBoxes();
  void RestoreCheckBoxes();
  // Both groups' "Program ALL" rule: checked, it checks and disables its four boxes;
  // unchecked, it enables them and leaves their checks.
  void ApplyAllMemoriesRules();
  // The theme index: the theme button shows it, the themed windows take its look and the
  // shown chip form is restyled in place. An index that names no theme changes no look.
  void ApplyTheme(int Index);
  // The theme index the theme button holds (stored as "Theme" on Ok).
  int ChosenTheme() const;

  // The check box of that name (a programming error when there is none).
  TKsqOfficeCheckBox& Box(const std::string& Name) const;
  bool Checked(const std::string& Name) const;

  TKsqGroupBox* GroupBox_W = nullptr;
  TKsqGroupBox* GroupBox_V = nullptr;
  TKsqGroupBox* GroupBox_ADVANCED = nullptr;
  TKsqGroupBox* KsqGroupBox1 = nullptr;
  TKsqOfficeCheckBox* CheckBox_SPIENprg = nullptr;
  TKsqOfficeCheckBox* CheckBox_HINTSD = nullptr;
  TEllipsLabel* EllipsLabel1 = nullptr;
  TKsqGlowMenuButton* KsqGlowMenuButton1 = nullptr;
  TKsqPopupMenu* KsqPopupMenu1 = nullptr;
  TButton* Button_Ok = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;

  // Read from the registry at the main window's first activation.
  int ThemeIndex = 0;

 private:
  struct TBoxState {
    bool Checked, Enabled;
  };
  std::vector<TKsqOfficeCheckBox*> CheckBoxes() const;
  void ApplyAllMemoriesRule(const char* All, std::span<const char* const> Memories);

  std::vector<TBoxState> snapshot_;
};

extern TForm_Settings* Form_Settings;

TForm_Settings* CreateSettingsDialog(TComponent* Owner);
