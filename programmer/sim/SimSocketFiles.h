// The chip in the simulator's socket, kept in files between runs of the program: its CODE
// flash as a raw binary in the file named, so other tools read what was programmed, and its
// DATA EEPROM, lock bytes and fuse bytes beside it, each a raw binary of its own (the name
// followed by ".data", ".lock" and ".fuses"). A missing file leaves its memory erased, a short
// one fills only its own length, a long one only the memory's size.
#pragma once

#include <string>

#include "SimChip.h"

// EFOpenError when a file is there but cannot be read.
void LoadSocketFiles(SimChip& chip, const std::string& codeFile);
// Each file is written beside its place and moved there only once complete, so a reader never
// finds one half-written; EFCreateError when one cannot be.
void SaveSocketFiles(const SimChip& chip, const std::string& codeFile);
