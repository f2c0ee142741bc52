// The abstract chip option form: the thirteen operations through which the main window,
// its menus, the automation and the hex views reach the chip, in their slot order, and the
// constants each chip unit keeps for the whole run.
#pragma once

#include "Forms.h"

#include <cstdint>
#include <string>

class TKVForm : public TForm {
  CLASSLIB_CLASS(TKVForm, TForm)
  explicit TKVForm(TComponent* Owner) : TForm(Owner) {}

  virtual void ReadDevice(bool Code, bool Data, bool Lock, bool Fuse) = 0;
  virtual void VerifyDevice(bool Code, bool Data, bool Lock, bool Fuse) = 0;
  virtual void WriteDevice(bool Code, bool Data, bool Lock, bool Fuse) = 0;
  virtual void EraseDevice() = 0;
  virtual void ClearCodeBuffer() = 0;
  virtual void ClearDataBuffer() = 0;
  virtual void RandomizeCodeBuffer() = 0;
  virtual void RandomizeDataBuffer() = 0;
  // DATA size in bytes, 0 for a chip without DATA.
  virtual int GetDataSize() = 0;
  virtual std::uint8_t* GetDataBuffer() = 0;
  virtual int GetCodeSize() = 0;
  virtual std::uint8_t* GetCodeBuffer() = 0;
  virtual HWND GetFormHandle() = 0;
};

// One per chip unit, outliving every form object the unit makes.
struct TChipConstants {
  bool Shown = false;  // the unit's form has cleared the images; cleared when it closes
  std::uint16_t CodeSize = 0;
  std::uint16_t DataSize = 0;
  std::string ChipName;         // as in the chip combo and the chip table
  std::int32_t EnterCount = 0;  // programming-mode nesting level
};
