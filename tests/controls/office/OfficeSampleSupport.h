// What the office samples share: a control that publishes "OfficeHint" (as glow buttons and
// status panels do), a picture for hints, and the bitmap of a form with its pop-ups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqOfficeHint.h"
#include "SampleBitmap.h"

class TSampleHintPanel : public TPanel {
  CLASSLIB_CLASS(TSampleHintPanel, TPanel)
  explicit TSampleHintPanel(TComponent* owner) : TPanel(owner), officeHint_(std::make_unique<TKsqHintInfo>()) {}
  static void Publish(TPublisher<TSampleHintPanel>& p) {
    p.Property("OfficeHint", &TSampleHintPanel::OfficeHint, &TSampleHintPanel::SetOfficeHint);
  }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }

 private:
  std::unique_ptr<TKsqHintInfo> officeHint_;
};

// A small picture (a disc on white) as a BMP file's bytes in a GDI+ picture.
inline void MakeDiscPicture(TGDIPPicture* picture, int size, TColor color) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(size, size);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, size, size));
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->Pen()->SetColor(color);
  bitmap.Canvas()->Ellipse(1, 1, size - 1, size - 1);
  picture->Assign(&bitmap);
}
