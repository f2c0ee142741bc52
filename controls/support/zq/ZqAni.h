// The animated cursor picture: a RIFF "ACON" file's icons, steps and rates, drawn at the
// icons' real size, stepped by a timer, written back, and turned into icons and bitmap
// strips. The chunk walk is ZqAniChunks'; this unit loads the icons and animates them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Graphics.h"
#include "ZqAniChunks.h"

inline constexpr const char* SInvalidImage = "Invalid image";
inline constexpr const char* SNoIconClipboard = "Clipboard does not support Icons";

// One image of the file: its icon, whether it was an icon (not a cursor), hot spot, rate.
class TZqIconFrame : public TPersistent {
  CLASSLIB_CLASS(TZqIconFrame, TPersistent)
  explicit TZqIconFrame(uint32_t rate = 0) : rate_(rate) {}
  void Assign(TPersistent* source) override;

  TIcon* Icon() const { return icon_.get(); }
  // Owned from then on.
  void SetIcon(std::unique_ptr<TIcon> icon) { icon_ = std::move(icon); }
  bool IsIcon() const { return isIcon_; }
  void SetIsIcon(bool v) { isIcon_ = v; }
  TPoint HotSpot() const { return hotSpot_; }
  void SetHotSpot(TPoint p) { hotSpot_ = p; }
  uint32_t Rate() const { return rate_; }
  void SetRate(uint32_t rate) { rate_ = rate; }

 private:
  std::unique_ptr<TIcon> icon_;
  bool isIcon_ = false;
  TPoint hotSpot_;
  uint32_t rate_;
};

// What one step shows: the icon of the frame the step points to (none when its sequence
// entry lies past the icons) and the step's rate.
struct TAniStep {
  TIcon* Icon = nullptr;
  bool IsIcon = false;
  TPoint HotSpot;
  uint32_t Rate = 0;
};

class TZqAni : public TGraphic {
  CLASSLIB_CLASS(TZqAni, TGraphic)
  TZqAni();
  ~TZqAni() override;

  void Assign(TPersistent* source) override;

  std::optional<TAniStep> GetStepInfo(int index) const;
  TIcon* IconAt(int index) const;
  int IconTotal() const { return int(frames_.size()); }
  int StepTotal() const { return stepCount_; }
  const std::string& TitleText() const { return title_; }
  void SetTitleText(const std::string& v) { title_ = v; }
  const std::string& AuthorText() const { return author_; }
  void SetAuthorText(const std::string& v) { author_ = v; }
  const zqani::TAniHeader& Header() const { return header_; }
  int FileColors() const { return fileColors_; }
  int StepIndex() const { return index_; }
  void SelectStep(int value);
  const std::vector<int32_t>& Rates() const { return rates_; }
  const std::vector<int32_t>& Sequence() const { return sequence_; }

  bool Animating() const { return timer_->Enabled(); }
  void SetAnimating(bool on) { timer_->SetEnabled(on); }
  unsigned TimerInterval() const { return timer_->Interval(); }
  // The timer's work, callable directly: the next step and its delay.
  void NextStepTick();
  void ApplyStepDelay();
  void ClearAni();

  bool Empty() const override { return stepCount_ == 0; }
  int Width() override;
  int Height() override;
  void SetWidth(int) override;
  void SetHeight(int) override;
  bool Transparent() override { return true; }
  void SetTransparent(bool) override {}
  void Draw(TCanvas* canvas, const TRect& r) override;

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void LoadFromFile(const std::string& fileName) override;
  void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) override;
  void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) override;

  // Every step side by side (or one above the other) on the background, optionally reduced
  // to the file's colours.
  void RenderStrip(TBitmap* dest, TColor background, bool vertical, bool reduceColors);

 protected:
  void AssignTo(TPersistent* dest) override;

 private:
  void ResetAni();
  void LoadBytes(const uint8_t* data, size_t size);
  void AddIcon(const zqani::TAniIcon& image);
  TIcon* StepIcon() const;

  zqani::TAniHeader header_;
  std::string title_, author_;
  std::vector<std::unique_ptr<TZqIconFrame>> frames_;
  int fileColors_ = 0;
  int index_ = -1;
  std::vector<int32_t> rates_, sequence_;
  int stepCount_ = 0;
  std::unique_ptr<TTimer> timer_;
};

// Start-up and end of the unit: the stream classes and the "ani" file format.
void StartAniUnit();
void EndAniUnit();
