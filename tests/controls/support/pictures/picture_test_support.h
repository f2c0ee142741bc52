// Shared pieces of the picture tests under Wine: the units started once, a white 24-bit
// bitmap to draw on, and the folder where written files wait for the Python checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Graphics.h"
#include "PixelProbe.h"
#include "ZqAni.h"
#include "ZqGIF.h"
#include "ZqIconList.h"
#include "picture_fixtures.h"

inline void StartPictureUnits() {
  static const bool started = [] {
    StartGifUnit();
    StartAniUnit();
    StartIconListUnit();
    return true;
  }();
  (void)started;
}

inline std::unique_ptr<TBitmap> WhiteCanvas(int width, int height, TColor colour = clWhite) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(colour);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// Files the test program writes for check_written_pictures.py, beside the program.
inline std::string WrittenPath(const std::string& name) {
  std::filesystem::create_directories("written");
  return "written/" + name;
}

inline uint32_t RgbValue(TColor c) { return uint32_t(ColorToRGB(c)) & 0xFFFFFF; }
