// libFuzzer target: any text as a command line. The parser leaves a record the steps can
// perform: active, a chip from the combo whenever one is selected, a file flag exactly with
// its name, whole paths only, named files that exist (a history's newest may have gone: its
// step tells it), and no Write without a file to load; the clock reader gives only values a
// divider can use.
#include "MessageBoxes.h"
#include "Unit_CmdLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TQuietBoxes final : public TMessageBoxes {
 public:
  int Show(TBoxOwner, const std::string&, const std::string&, unsigned) override { return 1; }
};

// Names ending in ".HEX" exist, those ending in a backslash are folders; the first byte of the input chooses reload and
// the selection.
class TFuzzHost final : public TCmdLineHost {
 public:
  explicit TFuzzHost(std::uint8_t Choice) : choice_(Choice) {}
  std::string ProgramPath() override { return "C:\\PROG\\QUILLON.EXE"; }
  std::string WorkingFolder() override { return choice_ & 0x20 ? "C:\\WORK" : ""; }
  bool FileExists(const std::string& Name) override { return Name.ends_with(".HEX"); }
  bool FolderExists(const std::string& Name) override { return Name.ends_with("\\"); }
  std::vector<std::string> ChipItems() override { return {"KV320", "KV330", "KV340"}; }
  int SelectedChip() override { return choice_ % 4 - 1; }
  bool AutoHexReload() override { return choice_ & 0x10; }
  std::string NewestHistoryFile(bool Flash) override { return Flash ? "C:\\NEW.HEX" : "C:\\NEW.IHEX"; }
  void SetCurrentFile(bool, const std::string&) override {}
  bool HoldsCurrentFile() override { return choice_ & 0x40; }
  void LineRead(const TCmdRec&) override {}

 private:
  std::uint8_t choice_;
};

bool Taken(TCmdLineHost& Host, const TCmdRec& Record, bool Flash, const std::string& Name, bool Flag) {
  if (Flag != !Name.empty()) return false;
  if (Name.empty()) return true;
  const bool remembered = Record.bReloaded && Name == Host.NewestHistoryFile(Flash);
  return IsWholePath(Name) && (Host.FileExists(Name) || remembered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TQuietBoxes boxes;
  SetMessageBoxes(&boxes);
  if (size == 0) return 0;
  TFuzzHost host(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ParseCommandLine(text, host);
  const TCmdRec& r = CommandLine;
  if (!r.bActive) std::abort();
  if (host.SelectedChip() >= 0 && r.sMCU.empty()) std::abort();
  if (!Taken(host, r, true, r.sHEX, r.bHEXcode) || !Taken(host, r, false, r.sHEXdata, r.bHEXdata)) std::abort();
  if (r.bWRITE && r.sHEX.empty() && r.sHEXdata.empty()) std::abort();
  if (const auto hertz = ClockHertz(r.sMCUclk); hertz && *hertz <= 0) std::abort();
  return 0;
}
