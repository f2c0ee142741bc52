// The main window over the device simulator, with the options dialog, the programmer
// dialog and the CODE and DATA views made as the program makes them, and a programmer
// holding a KV320:
//   main_window_sample [--chip NAME] [--hex FILE] [--eeprom FILE] [--write] [--views WHICH]
//                      [--themes TAGS] [--usb] [--options] [--bmp FILE]
// --chip chooses that chip instead of the stored one; --hex loads FILE as the FLASH file
// once the chip form stands, --eeprom FILE as the EEPROM file; --write then writes them (the
// exit status is 1 when the Write did not run to its end). --views opens the CODE view
// ("code"), the DATA view ("data") or both ("both") by their buttons. --themes chooses the
// themes of the comma-separated tags in turn, as their menu items do; --usb shows the
// programmer dialog below the main window. --bmp paints the
// client area into a bitmap and ends; without it the window stays up for screenshots, with
// --options over it the options dialog as the Options button opens it. The sample keeps
// its settings under a registry key of its own.
#include "CODEdump.h"
#include "DATAdump.h"
#include "KsqGridUnit.h"
#include "KsqMenus.h"
#include "MainUnit.h"
#include "ProgState.h"
#include "RenderLibrary.h"
#include "Settings.h"
#include "SimDriver.h"
#include "USB.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* Argument(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

bool Flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

void SaveClientArea(TCustomForm* form, const std::string& file) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
  form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  bitmap.SaveToFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  InitApplication();
  StartKsqMenus();
  StartKsqGridUnit();
  SettingsKeyPath = "\\Software\\Korvalis\\Quillon 8051 sample\\2.10";

  SimDriver driver;
  driver.Plug("\\\\?\\usb#vid_1234&pid_0001#sample#{6acbf362-9e5b-4441-a6ab-795ccf197240}", L"Quillon USB Programmer",
              "KV320");
  TSystemClock clock;
  Application->CreateForm(Form_MAIN);
  Application->CreateForm(Form_Settings);
  CreateUsbDialog(Application, {&driver, &clock, 2});
  Application->CreateForm(Form_CODE);
  Application->CreateForm(Form_DATA);
  Application->ProcessMessages();  // the first activation shows the window and the chip form

  if (const char* chip = Argument(argc, argv, "--chip")) {
    Form_MAIN->ComboBox_MPU->SetItemIndex(Form_MAIN->ComboBox_MPU->Items()->IndexOf(chip));
    Form_MAIN->ComboBox_MPUSelect(Form_MAIN->ComboBox_MPU);
  }
  if (const char* hex = Argument(argc, argv, "--hex"))
    Form_MAIN->LoadFlashFile(UpperCase(std::filesystem::absolute(hex).string()));
  if (const char* eeprom = Argument(argc, argv, "--eeprom"))
    Form_MAIN->LoadEepromFile(UpperCase(std::filesystem::absolute(eeprom).string()));
  int status = 0;
  if (Flag(argc, argv, "--write")) {
    Form_MAIN->SpeedButton_WRClick(Form_MAIN);
    status = OperationOutcome == TOperationOutcome::Done ? 0 : 1;
  }
  if (const char* views = Argument(argc, argv, "--views")) {
    const std::string which = views;
    if (which != "data") Form_MAIN->SpeedButton_CODEClick(Form_MAIN);
    if (which != "code") Form_MAIN->SpeedButton_DATAClick(Form_MAIN);
  }
  if (const char* themes = Argument(argc, argv, "--themes")) {
    TStringList tags;
    tags.SetCommaText(themes);
    for (int i = 0; i < tags.Count(); ++i) {
      Form_Settings->ApplyTheme(StrToInt(tags[i]));
      Application->ProcessMessages();
    }
  }
  if (Flag(argc, argv, "--usb")) {
    Form_USB->SetPosition(poDesigned);
    Form_USB->SetTop(Form_MAIN->Top() + Form_MAIN->Height() + 8);
    Form_USB->SetLeft(Form_MAIN->Left());
    Form_USB->Show();
  }

  Application->ProcessMessages();
  if (const char* file = Argument(argc, argv, "--bmp")) SaveClientArea(Form_MAIN, file);
  else if (Flag(argc, argv, "--options")) Form_MAIN->SpeedButton_OptionsClick(nullptr);
  else Application->Run();

  DoneApplication();
  EndKsqGridUnit();
  StopKsqMenus();
  StopRenderLibrary();
  return status;
}
