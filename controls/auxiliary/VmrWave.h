// One wave sound held as the bytes of its RIFF file, or nothing. Stored in forms as the
// binary property "Data" (a 32-bit size, then the bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes.h"
#include "SysUtils.h"
#include "VmrObject.h"

CLASSLIB_EXCEPTION(EInvalidWave, Exception)
CLASSLIB_EXCEPTION(EErrorCheckingWave, Exception)

// The one call the library makes to the system's sound player: stop the sound playing,
// done whenever a wave's data goes. Tests replace it.
extern void (*StopPlayingSound)();
// The system's own (nothing where there is no player).
void StopSystemSound();

class TVmrWave : public TVmrObject {
  CLASSLIB_CLASS(TVmrWave, TVmrObject)
  TVmrWave() = default;
  explicit TVmrWave(const std::string& fileName);
  ~TVmrWave() override;

  // A 32-bit size, then that many bytes, loaded as LoadFromStream would.
  virtual void ReadSizedData(TStream* stream);
  // A 32-bit size, then the bytes.
  virtual void WriteSizedData(TStream* stream);
  virtual void LoadFromFile(const std::string& fileName);
  // The rest of the stream. No bytes empty the wave; bytes that are no wave raise
  // EInvalidWave and the wave keeps its data.
  virtual void LoadFromStream(TStream* stream);
  virtual void SaveToFile(const std::string& fileName);
  // The bytes alone.
  virtual void SaveToStream(TStream* stream);

  // Takes over the stream (null empties the wave) and notifies.
  void SetData(std::unique_ptr<TMemoryStream> stream);
  TMemoryStream* Data() const { return data_.get(); }
  void ClearWave() { SetData(nullptr); }
  void StopSound();
  // One compressed block of the bytes.
  void ReadCompressed(TStream* stream);
  void WriteCompressed(TStream* stream);
  bool IsEmptyWave() const { return WaveSize() == 0; }
  int64_t WaveSize() const;

  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;

 private:
  void LoadBytes(TStream* stream, int64_t count);
  TMemoryStream* EnsureData();
  std::unique_ptr<TMemoryStream> data_;
};
