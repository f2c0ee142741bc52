// A chip form docked in the test host over the device simulator, with the chip in the
// programmer's socket:
//   chip_form_sample [--chip KV320] [--hex FILE] [--data FILE] [--dump PREFIX] [--bmp FILE]
// --hex loads FILE into the CODE image and --data FILE into the DATA image, and either
// erases and writes the chip; --dump saves the
// simulated chip's CODE, DATA, lock and fuse bytes as PREFIX.code.bin ... (the exit status
// is 1 when the write did not run to its end). --bmp paints the client area into a bitmap
// and ends; without it the window stays up for screenshots.
#include "IntelHex.h"
#include "ProgState.h"
#include "RenderLibrary.h"
#include "SimDriver.h"
#include "USB.h"
#include "chip_host.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>

namespace {

const char* Argument(int argc, char** argv, const char* name, const char* fallback = nullptr) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return fallback;
}

bool LoadHex(const std::string& file, HexImageKind kind, std::span<std::uint8_t> image) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fill(image.begin(), image.end(), 0xFF);
  return in && ParseHex(text, kind, image).Ok;
}

// Loads the files named; false when one of them cannot be read.
bool LoadImages(const char* code, const char* data) {
  return (!code || LoadHex(code, HexImageKind::Code, CodeBuffer)) &&
         (!data || LoadHex(data, HexImageKind::Data, DataBuffer));
}

void Save(const std::string& file, std::span<const std::uint8_t> bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void DumpChip(const SimChip& chip, const std::string& prefix) {
  Save(prefix + ".code.bin", chip.Code);
  Save(prefix + ".data.bin", chip.Data);
  Save(prefix + ".lock.bin", chip.Lock);
  Save(prefix + ".fuse.bin", chip.Fuses);
}

// The client area in a 24-bit bitmap file.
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
  const std::string chipName = Argument(argc, argv, "--chip", "KV320");

  SimDriver driver;
  SimProgrammer& programmer = driver.Plug("\\\\?\\usb#vid_1234&pid_0001#sample#{6acbf362-9e5b-4441-a6ab-795ccf197240}",
                                          L"Quillon USB Programmer", chipName.c_str());
  TSystemClock clock;
  const std::unique_ptr<TForm_USB> link(CreateUsbDialog(nullptr, {&driver, &clock, 2}));
  auto host = std::make_unique<TChipHostForm>(nullptr);
  host->OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
  host->Show();
  link->MainWindow = host->Handle();
  Application->ProcessMessages();  // the dialog lists the programmer

  ChipFormHost = host.get();
  host->SelectChip(chipName);
  const TUnitRef& unit = UnitNamed(chipName);
  unit.Show();

  int status = 0;
  const char* code = Argument(argc, argv, "--hex");
  const char* data = Argument(argc, argv, "--data");
  if (code || data) {
    const bool loaded = LoadImages(code, data);
    if (loaded) {
      CurrentChipForm->EraseDevice();
      CurrentChipForm->WriteDevice(true, true, true, true);
    }
    status = loaded && OperationOutcome == TOperationOutcome::Done ? 0 : 1;
  }
  if (const char* prefix = Argument(argc, argv, "--dump")) DumpChip(*programmer.Firmware.Chip, prefix);

  Application->ProcessMessages();
  if (const char* file = Argument(argc, argv, "--bmp")) SaveClientArea(host.get(), file);
  else if (!code && !data) Application->Run();

  delete unit.Form;
  host.reset();
  ChipFormHost = nullptr;
  DoneApplication();
  StopRenderLibrary();
  return status;
}
