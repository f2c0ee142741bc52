/*
 * Moves the four memories of a simulated chip between the chip and their files on disk. Load fills
 * the chip and notes files it could not read; the chip's change callback marks the memories a run
 * touched, and Save writes those alone. Save works in two passes: it first reads the files and
 * builds their new contents, then replaces them in turn, holding the old contents in memory to
 * undo a failure. One unreadable file at Load turns storing off for the object's whole life, as
 * nothing clears unreadable_.
 */
#include "SimSocketFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "MessageBoxes.h"
#include "SysUtils.h"
#include "WholeFiles.h"

namespace {

struct SocketMemory {
  const char* Suffix;
  SimMemory Memory;
};

// The order here is the order of reading and replacing. changed_ is indexed by the enum's value
// instead, so rows may move without touching the marks.
constexpr SocketMemory kSocketMemories[] = {
    {"", SimMemory::Code},
    {".data", SimMemory::Data},
    {".lock", SimMemory::Lock},
    {".fuses", SimMemory::Fuses},
};

constexpr const char* kCaption = "Simulated socket";
constexpr const char* kNotStoredAtAll = "What is programmed in this run is not stored in the socket's files.";
constexpr const char* kKeptAsBefore = "The socket's files were not written: they keep what they held before this run.";

std::string_view BytesOf(const std::vector<std::uint8_t>& memory) {
  return {reinterpret_cast<const char*>(memory.data()), memory.size()};
}

// One file to write: what it held (none: there was no file) and what it is to hold.
struct PendingFile {
  std::string Name;
  std::optional<std::string> Old;
  std::string New;
};

// The memory's bytes, then what the file holds beyond them as it stands now. Empty when the
// file cannot be read (reason set): it is not written over.
std::optional<PendingFile> PrepareFile(const std::string& name, const std::vector<std::uint8_t>& memory,
                                       std::string& reason) {
  std::string now;
  const TFileRead read = ReadWholeFile(name, now, reason);
  if (read == TFileRead::Failed) {
    reason = Format(SysConst::SFOpenError, {name, reason});
    return std::nullopt;
  }
  PendingFile file{name, std::nullopt, std::string(BytesOf(memory))};
  if (read != TFileRead::Missing) {
    // A 5000-byte file for a 4096-byte memory keeps its last 904 bytes. This has to come before
    // the move below, which empties now.
    if (now.size() > memory.size()) file.New.append(now, memory.size());
    file.Old = std::move(now);
  }
  return file;
}

// Back to what it held; a file that was not there goes again.
bool PutBack(const PendingFile& file) {
  std::string reason;
  if (file.Old) return TryReplaceWholeFile(file.Name, *file.Old, reason) == TFileWrite::Written;
  std::error_code error;
  // remove also returns false for a file that is already gone, but sets no error then; that counts
  // as put back.
  return std::filesystem::remove(file.Name, error) || !error;
}

}  // namespace

SimSocket::SimSocket(SimChip& chip, std::string codeFile) : chip_(chip), codeFile_(std::move(codeFile)) {
  chip_.Changed = [this](SimMemory memory) { ChipChanged(memory); };
}

// The callback holds this object's address, so it is taken out before the object goes; the chip
// must still exist here.
SimSocket::~SimSocket() { chip_.Changed = nullptr; }

void SimSocket::Load() {
  std::string reasons;
  for (const SocketMemory& memory : kSocketMemories) {
    const std::string name = codeFile_ + memory.Suffix;
    std::string bytes, reason;
    const TFileRead read = ReadWholeFile(name, bytes, reason);
    if (read == TFileRead::Failed) {
      reasons += Format(SysConst::SFOpenError, {name, reason}) + "\r\n";
      unreadable_ += "\"" + name + "\"\r\n";
      continue;
    }
    std::vector<std::uint8_t>& into = chip_.Memory(memory.Memory);
    std::copy_n(bytes.begin(), std::min(bytes.size(), into.size()), into.begin());
  }
  loaded_ = true;
  if (!Storable()) ShowErrorBox(nullptr, reasons + "\r\n" + kNotStoredAtAll, kCaption);
}

void SimSocket::ChipChanged(SimMemory memory) {
  // Marked before the early return, because Save judges by these marks even when storing is off.
  changed_[static_cast<std::size_t>(memory)] = true;
  if (!loaded_ || Storable() || toldUnstored_) return;
  toldUnstored_ = true;
  ShowWarningBox(nullptr,
                 "The socket's files are not written in this run: these could not be read at start:\r\n" + unreadable_ +
                     "\r\nWhat this operation programs is kept only until the program ends.",
                 kCaption);
}

bool SimSocket::Save() {
  // Nothing can be written now, so the save succeeds exactly when the run changed nothing.
  if (!Storable()) return std::find(changed_.begin(), changed_.end(), true) == changed_.end();
  std::vector<PendingFile> files;
  for (const SocketMemory& memory : kSocketMemories) {
    if (!changed_[static_cast<std::size_t>(memory.Memory)]) continue;
    std::string reason;
    std::optional<PendingFile> file = PrepareFile(codeFile_ + memory.Suffix, chip_.Memory(memory.Memory), reason);
    if (!file) {
      ShowErrorBox(nullptr, reason + "\r\n" + kKeptAsBefore, kCaption);
      return false;
    }
    files.push_back(std::move(*file));
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::string reason;
    const TFileWrite stage = TryReplaceWholeFile(files[k].Name, files[k].New, reason);
    if (stage == TFileWrite::Written) continue;
    std::string text = DescribeFailedWrite(files[k].Name, stage, reason) + "\r\n" + kKeptAsBefore;
    std::string notBack;
    // Files before k are already replaced: a failure at k = 2 puts back 0 and 1. All are tried,
    // even after one fails.
    for (std::size_t done = 0; done < k; ++done)
      if (!PutBack(files[done])) notBack += "\r\n\"" + files[done].Name + "\"";
    if (!notBack.empty()) text += "\r\nExcept these, which could not be put back and hold this run's bytes:" + notBack;
    ShowErrorBox(nullptr, text, kCaption);
    return false;
  }
  return true;
}
