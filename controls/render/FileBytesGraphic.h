// The common ground of the pictures that keep their file's bytes untouched (TGDIPPicture,
// TKsqImage, THTMLPicture): the bytes are what is saved and stored, a picture's size is its
// file's, and the clipboard is not theirs.
#pragma once

#include <vector>

#include "Graphics.h"

class TFileBytesGraphic : public TGraphic {
  CLASSLIB_CLASS(TFileBytesGraphic, TGraphic)

  bool Empty() const override { return empty_; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  // The bytes, unchanged (none: nothing).
  void SaveToStream(TStream* stream) override;
  void WriteData(TStream* stream) override { SaveToStream(stream); }
  void LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) override {}
  void SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) override {}

  const std::vector<uint8_t>& Data() const { return data_.Bytes(); }

 protected:
  TFileBytesGraphic() = default;
  // Replaces the bytes (rewound); the empty flag is the caller's.
  void SetBytes(const std::vector<uint8_t>& bytes);
  // No bytes, empty.
  void DropBytes();

  TMemoryStream data_;
  bool empty_ = true;
};
