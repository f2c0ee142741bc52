// The chip in the simulator's socket, kept in files between runs of the program: its CODE
// flash as a raw binary in the file named, so other tools read what was programmed, and its
// DATA EEPROM, lock bytes and fuse bytes beside it, each a raw binary of its own (the name
// followed by ".data", ".lock" and ".fuses"). A missing file leaves its memory erased, a short
// one fills only its own length, a long one only the memory's size.
//
// The files belong to the user as much as to the program: other tools may read or change
// them while it runs, and a file may be longer than the chip. So a run writes back only the
// memories its operations changed, each file keeping the bytes beyond the chip's memory as
// they stand on disk when it is written; a file the run did not change is never written.
#pragma once

#include <array>
#include <string>

#include "SimChip.h"

class SimSocket {
 public:
  // Hears the chip's changes from now on; nothing is read yet.
  SimSocket(SimChip& chip, std::string codeFile);
  ~SimSocket();
  SimSocket(const SimSocket&) = delete;
  SimSocket& operator=(const SimSocket&) = delete;

  // Reads the four files into the chip. Files that cannot be read (locked, a folder) are
  // reported in one box, and nothing of the run is stored then: the first operation that
  // changes the chip says so, since the box at start is easily forgotten by then. A file the
  // file seam put back from a save that did not finish is told by the seam's notice.
  void Load();
  // Writes the files of the memories that changed. Every file is read again first: one that
  // cannot be read stops the save before anything is written. The files are then replaced in
  // turn through the file seam; when one cannot be, those already replaced get back the bytes
  // they held, so a failure leaves the old set (a box says what happened, at which stage, and
  // names any file that could not be put back). False when what the run changed is not in the files.
  bool Save();

  // Loaded, and every file could be read.
  bool Storable() const { return loaded_ && unreadable_.empty(); }

 private:
  void ChipChanged(SimMemory memory);

  SimChip& chip_;
  std::string codeFile_;
  std::array<bool, 4> changed_{};  // by SimMemory
  std::string unreadable_;         // the files that could not be read at start, one a line
  bool loaded_ = false;
  bool toldUnstored_ = false;
};
