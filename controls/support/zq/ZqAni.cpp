/*
 * Loads animated cursors into a list of icon frames and plays them as steps. Bytes from a stream
 * go through zqani::ReadAni, each image becomes a frame in AddIcon, and LoadBytes then fixes the
 * step count. A step is an index into the sequence table, or straight into the frames when there
 * is none; GetStepInfo does that mapping for drawing, sizes and timing. SelectStep moves the
 * current step and reports the change, whether called by the timer, a load or RenderStrip. Saving
 * hands the same tables and the frames' icons to zqani::WriteAni.
 */
#include "ZqAni.h"

#include <algorithm>

#include "ZqZQXKUtils.h"

// ---- TZqIconFrame -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqIconFrame)

void TZqIconFrame::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TZqIconFrame*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // The frame copies into an icon of its own, so source and copy never share one.
  if (!icon_) icon_ = std::make_unique<TIcon>();
  icon_->Assign(other->icon_.get());
  isIcon_ = other->isIcon_;
  hotSpot_ = other->hotSpot_;
  rate_ = other->rate_;
}

// ---- TZqAni -------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqAni)

TZqAni::TZqAni() : timer_(std::make_unique<TTimer>(nullptr)) {
  // The timer stays off until SetAnimating or NextStepTick switches it on.
  timer_->SetEnabled(false);
  timer_->SetInterval(100);
  timer_->OnTimer = [this](TObject*) { NextStepTick(); };
}

TZqAni::~TZqAni() = default;

void TZqAni::ResetAni() {
  frames_.clear();
  rates_.clear();
  sequence_.clear();
  stepCount_ = 0;
  title_.clear();
  author_.clear();
  header_ = {};
  fileColors_ = 0;
  index_ = -1;
}

void TZqAni::ClearAni() {
  // With no frames there is nothing to clear, and Changed is not called.
  if (frames_.empty()) return;
  ResetAni();
  Changed(this);
}

// A sequence entry past the icons, or a step past a short rate table, is no fault of the
// reader: the step shows nothing, or takes the header's rate.
std::optional<TAniStep> TZqAni::GetStepInfo(int index) const {
  if (index < 0 || index >= stepCount_) return std::nullopt;
  const size_t i = size_t(index);
  TAniStep step;
  // With the sequence {0, 1, 2, 1}, step 3 shows icon 1; without a sequence step 3 shows icon 3.
  // The index is within the sequence because stepCount_ is then its size.
  const int64_t icon = sequence_.empty() ? index : sequence_[i];
  if (icon >= 0 && icon < int64_t(frames_.size())) {
    const TZqIconFrame& frame = *frames_[size_t(icon)];
    step.Icon = frame.Icon();
    step.IsIcon = frame.IsIcon();
    step.HotSpot = frame.HotSpot();
  }
  step.Rate = i < rates_.size() ? uint32_t(rates_[i]) : header_.DefaultRate;
  return step;
}

TIcon* TZqAni::IconAt(int index) const {
  return index >= 0 && index < int(frames_.size()) ? frames_[size_t(index)]->Icon() : nullptr;
}

TIcon* TZqAni::StepIcon() const {
  auto step = GetStepInfo(index_);
  return step ? step->Icon : nullptr;
}

void TZqAni::SelectStep(int value) {
  // Selecting the current step again is ignored, so Changed is called only on a real move; a
  // picture of one step stays quiet on every tick.
  if (value < 0 || value >= stepCount_ || value == index_) return;
  index_ = value;
  Changed(this);
}

void TZqAni::NextStepTick() {
  // Stopped while the step changes, so no further tick can come in while Changed runs.
  timer_->SetEnabled(false);
  // Wraps at the end: with 4 steps, index 3 goes to 0. The unselected index -1 also goes to 0.
  if (stepCount_ > 0) SelectStep((index_ + 1) % stepCount_);
  ApplyStepDelay();
  timer_->SetEnabled(true);
}

void TZqAni::ApplyStepDelay() {
  auto step = GetStepInfo(index_);
  if (!step) {
    timer_->SetEnabled(false);
    return;
  }
  // Rates count sixtieths of a second, and 1000 / 60 is 100 / 6: rate 6 gives 100 ms, rate 10
  // gives 166 ms. The product is taken in 64 bits so a large rate cannot overflow it. A rate of 0
  // falls back to 100 ms.
  const unsigned interval = unsigned(uint64_t(step->Rate) * 100 / 6);
  timer_->SetInterval(interval ? interval : 100);
}

int TZqAni::Width() {
  TIcon* icon = StepIcon();
  return icon ? icon->Width() : 0;
}

int TZqAni::Height() {
  TIcon* icon = StepIcon();
  return icon ? icon->Height() : 0;
}

void TZqAni::SetWidth(int) { throw EInvalidGraphicOperation(GraphicsConst::SChangeIconSize); }
void TZqAni::SetHeight(int) { throw EInvalidGraphicOperation(GraphicsConst::SChangeIconSize); }

void TZqAni::Draw(TCanvas* canvas, const TRect& r) {
  TIcon* icon = StepIcon();
  // Only the rectangle's top left corner counts; the icon is not scaled to fit.
  if (!frames_.empty() && icon && !icon->Empty()) DrawIconRealSize(canvas, icon, r.left, r.top);
}

void TZqAni::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) { throw EInvalidGraphicOperation(SNoIconClipboard); }
void TZqAni::SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) { throw EInvalidGraphicOperation(SNoIconClipboard); }

// ---- Reading and writing ------------------------------------------------------------------
void TZqAni::AddIcon(const zqani::TAniIcon& image) {
  const zqani::TIconFileInfo info = zqani::InspectIconFile(image.File.data(), image.File.size());
  auto frame = std::make_unique<TZqIconFrame>(header_.DefaultRate);
  frame->SetIsIcon(info.IsIcon);
  frame->SetHotSpot(TPoint(info.HotX, info.HotY));
  fileColors_ = std::max(fileColors_, info.Colors);
  // A cursor loads as an icon: its directory differs only in the type.
  std::vector<uint8_t> file = image.File;
  // Byte 2 is the low byte of the directory's type, 2 for a cursor and 1 for an icon. The change
  // is made on a copy, after info has taken the real type and hot spot.
  file[2] = 1;
  auto icon = std::make_unique<TIcon>();
  try {
    icon->LoadFromBytes(file.data(), file.size());
    // An icon file has no hot spot, so the centre is used: (16, 16) for 32 x 32.
    if (info.IsIcon) frame->SetHotSpot(TPoint(icon->Width() / 2, icon->Height() / 2));
    frame->SetIcon(std::move(icon));
  } catch (const EInvalidGraphic&) {
  }
  // An image that failed to load is still added, without an icon; LoadBytes drops such frames once
  // all are read.
  frames_.push_back(std::move(frame));
}

void TZqAni::LoadBytes(const uint8_t* data, size_t size) {
  zqani::TAniFile file;
  try {
    // Parsed before anything is cleared, so data that ReadAni rejects leave the present picture as
    // it was.
    file = zqani::ReadAni(data, size);
  } catch (const zqani::TAniError& e) {
    throw EReadError(e.what());
  }
  ClearAni();
  // The header must be in place before AddIcon, which gives each frame its default rate.
  header_ = file.Header;
  title_ = file.Title;
  author_ = file.Author;
  rates_ = file.Rates;
  sequence_ = file.Sequence;
  for (const zqani::TAniIcon& image : file.Icons) AddIcon(image);
  std::erase_if(frames_, [](const auto& frame) { return !frame->Icon(); });
  if (frames_.empty()) {
    ResetAni();
    throw EReadError(zqani::SReadError);
  }
  // The steps are counted from what was read, not from the header's Steps: 3 icons with a sequence
  // of 4 entries make 4 steps, and without a sequence 3.
  stepCount_ = int(sequence_.empty() ? frames_.size() : sequence_.size());
  header_.Frames = uint32_t(frames_.size());
}

void TZqAni::LoadFromStream(TStream* stream) {
  const std::vector<uint8_t> data = ReadRest(stream);
  if (!data.empty()) LoadBytes(data.data(), data.size());
  // Loading left the index at -1, so this selects the first step and calls Changed.
  if (stepCount_ > 0) SelectStep(0);
}

void TZqAni::LoadFromFile(const std::string& fileName) {
  try {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(&stream);
  } catch (...) {
    // Any failure, even in opening the file, leaves the picture empty here, whereas LoadFromStream
    // alone may keep the old one.
    ResetAni();
    throw;
  }
}

void TZqAni::SaveToStream(TStream* stream) {
  if (frames_.empty()) throw EInvalidGraphicOperation(SInvalidImage);
  zqani::TAniFile file;
  file.Header = header_;
  file.Title = title_;
  file.Author = author_;
  file.Rates = rates_;
  file.Sequence = sequence_;
  for (const auto& frame : frames_) {
    TMemoryStream icon;
    // The icon is there for every frame, since LoadBytes dropped those without one.
    frame->Icon()->SaveToStream(&icon);
    file.Icons.push_back({icon.Bytes()});
  }
  const std::vector<uint8_t> bytes = zqani::WriteAni(file);
  stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

// ---- Assignment ---------------------------------------------------------------------------
void TZqAni::Assign(TPersistent* source) {
  if (!source) {
    ClearAni();
    return;
  }
  auto* other = dynamic_cast<TZqAni*>(source);
  if (!other) {
    TGraphic::Assign(source);
    return;
  }
  // Must come before ClearAni, which would empty the source as well.
  if (other == this) return;
  ClearAni();
  try {
    header_ = other->header_;
    title_ = other->title_;
    author_ = other->author_;
    fileColors_ = other->fileColors_;
    stepCount_ = other->stepCount_;
    rates_ = other->rates_;
    sequence_ = other->sequence_;
    for (const auto& frame : other->frames_) {
      auto copy = std::make_unique<TZqIconFrame>(other->header_.DefaultRate);
      copy->Assign(frame.get());
      frames_.push_back(std::move(copy));
    }
    index_ = other->index_;
    SetAnimating(other->Animating());
  } catch (...) {
    // A copy that fails halfway is emptied rather than left with tables and frames that do not
    // match.
    ResetAni();
    throw;
  }
  Changed(this);
}

void TZqAni::AssignTo(TPersistent* dest) {
  if (auto* icon = dynamic_cast<TIcon*>(dest)) {
    icon->Assign(stepCount_ > 0 ? StepIcon() : nullptr);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    // A bitmap receives a horizontal strip on its own brush colour, with reduced colours.
    if (stepCount_ > 0) RenderStrip(bitmap, bitmap->Canvas()->Brush()->Color(), false, true);
    else bitmap->Assign(nullptr);
  } else {
    TGraphic::AssignTo(dest);
  }
}

void TZqAni::RenderStrip(TBitmap* dest, TColor background, bool vertical, bool reduceColors) {
  TBitmap strip;
  if (!frames_.empty()) {
    TIcon* first = frames_[0]->Icon();
    // Every cell has the first icon's size: 4 steps of 32 x 32 make a strip of 128 x 32, or 32 x
    // 128 when vertical.
    const int w = first->Width(), h = first->Height();
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(vertical ? w : w * stepCount_, vertical ? h * stepCount_ : h);
    strip.Canvas()->Brush()->SetColor(background);
    strip.Canvas()->FillRect(Rect(0, 0, strip.Width(), strip.Height()));
    const int previous = index_;
    for (int i = 0; i < stepCount_; ++i) {
      // Draw shows the current step, so each one is selected in turn and the previous one is
      // restored afterwards; Changed is called along the way.
      SelectStep(i);
      const TRect at = vertical ? Bounds(0, i * h, w, h) : Bounds(i * w, 0, w, h);
      Draw(strip.Canvas(), at);
    }
    SelectStep(previous);
    if (reduceColors) {
      // At least 16 colours are kept: a two-colour file is reduced to 16, a 256-colour file to
      // 256.
      std::unique_ptr<TMemoryStream> reduced = BitmapToStreamForColors(&strip, std::max(fileColors_, 16));
      strip.LoadFromStream(reduced.get());
    }
  }
  dest->Assign(&strip);
}

void StartAniUnit() {
  RegisterClasses({TZqAni::StaticClass()});
  // Ties the "ani" extension to this class for TPicture; EndAniUnit takes the class out again.
  TPicture::RegisterFileFormat("ani", "ANI Image", TZqAni::StaticClass());
}

void EndAniUnit() { TPicture::UnregisterGraphicClass(TZqAni::StaticClass()); }
