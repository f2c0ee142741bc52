/*
 * Keeps a wave file's bytes in memory and moves them between files, plain streams, compressed
 * blocks and form properties. The loading routines end in LoadBytes, which checks the bytes before
 * SetData swaps them in, stops the sound and notifies. The saving routines draw on EnsureData, so
 * an empty wave can be saved as well.
 */
#include "VmrWave.h"

#include "VmrCompress.h"
#include "VmrReadFaults.h"
#include "VmrStreamUtils.h"

CLASSLIB_IMPLEMENT(TVmrWave)
CLASSLIB_IMPLEMENT(EInvalidWave)
CLASSLIB_IMPLEMENT(EErrorCheckingWave)

void (*StopPlayingSound)() = StopSystemSound;

TVmrWave::TVmrWave(const std::string& fileName) { LoadFromFile(fileName); }

TVmrWave::~TVmrWave() {
  // Stops playback before the member's destructor frees the bytes.
  if (data_) StopSound();
}

void TVmrWave::StopSound() { StopPlayingSound(); }

int64_t TVmrWave::WaveSize() const { return data_ ? data_->Size() : 0; }

void TVmrWave::SetData(std::unique_ptr<TMemoryStream> stream) {
  // Playback stops while the old bytes still exist; the assignment below frees them.
  if (data_) StopSound();
  data_ = std::move(stream);
  if (data_) data_->SetPosition(0);
  NotifyChanged();
}

TMemoryStream* TVmrWave::EnsureData() {
  // Gives the saving routines a stream even for an empty wave. No notification is sent, as the
  // wave still counts as empty.
  if (!data_) data_ = std::make_unique<TMemoryStream>();
  return data_.get();
}

// No bytes to load empty the wave: an empty wave written out (a size of 0) reads back as one.
void TVmrWave::LoadBytes(TStream* stream, int64_t count) {
  if (count <= 0 || stream->Size() == 0) return SetData(nullptr);
  auto bytes = std::make_unique<TMemoryStream>();
  bytes->CopyFrom(stream, count);
  TVmrWaveInfo info;
  // The check runs on the new copy, so a throw here leaves the present data and any sound playing
  // from it untouched.
  if (!GetWaveInfo(bytes.get(), info)) throw EInvalidWave(ClassName() + ": " + kCannotOpenFile);
  SetData(std::move(bytes));
}

void TVmrWave::ReadSizedData(TStream* stream) {
  // The whole block is taken from the stream before its content is checked, so LoadBytes sees the
  // block alone and not what follows it.
  std::vector<uint8_t> bytes = ReadSizedBytes(stream);
  TMemoryStream sized;
  if (!bytes.empty()) sized.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  sized.SetPosition(0);
  LoadBytes(&sized, sized.Size());
}

void TVmrWave::WriteSizedData(TStream* stream) {
  TMemoryStream* data = EnsureData();
  WriteInt32(stream, static_cast<int32_t>(data->Size()));
  data->SaveToStream(stream);
}

void TVmrWave::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyRead);
  LoadFromStream(&file);
}

void TVmrWave::LoadFromStream(TStream* stream) { LoadBytes(stream, stream->Size() - stream->Position()); }

void TVmrWave::SaveToFile(const std::string& fileName) {
  // The bytes are gathered in memory first, so a failing SaveToStream leaves an existing file
  // alone.
  TMemoryStream wave;
  SaveToStream(&wave);
  wave.SaveToFile(fileName);
}

void TVmrWave::SaveToStream(TStream* stream) { EnsureData()->SaveToStream(stream); }

void TVmrWave::ReadCompressed(TStream* stream) {
  TMemoryStream plain;
  DecompressStream(stream, &plain);
  // LoadFromStream takes only what lies after the position; without the rewind it would find 0
  // bytes and empty the wave.
  plain.SetPosition(0);
  LoadFromStream(&plain);
}

void TVmrWave::WriteCompressed(TStream* stream) {
  TMemoryStream plain;
  SaveToStream(&plain);
  plain.SetPosition(0);
  CompressStream(&plain, stream, plain.Size());
}

void TVmrWave::Assign(TPersistent* source) {
  if (source == this) return;
  if (!source) return ClearWave();
  auto* wave = dynamic_cast<TVmrWave*>(source);
  if (!wave) return TVmrObject::Assign(source);
  // Stays null when the source has no data, and SetData then empties this wave.
  std::unique_ptr<TMemoryStream> copy;
  if (wave->data_) {
    copy = std::make_unique<TMemoryStream>();
    wave->data_->SaveToStream(copy.get());
    wave->data_->SetPosition(0);
  }
  SetData(std::move(copy));
}

void TVmrWave::DefineProperties(TFiler* filer) {
  TVmrObject::DefineProperties(filer);
  // The test is for a stream, not for bytes: a wave holding an empty stream is still stored, with
  // size 0.
  filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadSizedData(s); }, [this](TStream* s) { WriteSizedData(s); }, data_ != nullptr);
}
