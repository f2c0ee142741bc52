// The support library's pictures: every frame of an animated GIF side by side, the same
// picture playing its frames on their own delays, an animated cursor stepping on its timer
// and the cursor's strip of steps.
// "support_pictures_demo --bmp FILE" paints the form through PaintTo into FILE and exits;
// without arguments it stays up for screenshots.
#include <algorithm>
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ZqAni.h"
#include "ZqGIF.h"
#include "SupportSample.h"

namespace {

std::string Fixture(const char* name) { return std::string(PICTURE_FIXTURES) + "/" + name; }

class TPicturesForm : public TForm {
 public:
  explicit TPicturesForm(TComponent* owner) : TForm(owner) {
    SetCaption("Support library: pictures");
    SetClientWidth(420);
    SetClientHeight(250);
    SetColor(clBtnFace);
    gif_.LoadFromFile(Fixture("animated.gif"));
    ani_.LoadFromFile(Fixture("steps.ani"));
    ani_.RenderStrip(&strip_, clBtnFace, false, false);

    Label(10, 8, "GIF frames, each decoded on demand:");
    Box(10, 26, 3 * 50, 34, [this](TCanvas* c) {
      for (int i = 0; i < gif_.FrameTotal(); ++i) gif_.FrameAt(i)->Draw(c, Bounds(i * 50, 0, 40, 30), true);
    });
    Label(10, 72, "Playing:");
    playing_ = Box(10, 90, 40, 30, [this](TCanvas* c) { gif_.Draw(c, Rect(0, 0, 40, 30)); });
    Label(220, 72, "Cursor stepping:");
    auto* cursor = Box(220, 90, 32, 32, [this](TCanvas* c) {
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(Rect(0, 0, 32, 32));
      ani_.Draw(c, Rect(0, 0, 32, 32));
    });
    Label(10, 140, "The cursor's steps (sequence 0 1 2 1 0):");
    Box(10, 158, strip_.Width(), strip_.Height(), [this](TCanvas* c) { c->Draw(0, 0, &strip_); });

    ani_.OnChange = [cursor](TObject*) { cursor->Invalidate(); };
    ani_.SetAnimating(true);
    auto* player = new TTimer(this);
    player->SetInterval(gif_.FrameAt(0)->AnimateInterval());
    player->OnTimer = [this, player](TObject*) {
      gif_.SetFrameIndex((gif_.FrameIndex() + 1) % gif_.FrameTotal());
      player->SetInterval(std::max<unsigned>(gif_.FrameAt(gif_.FrameIndex())->AnimateInterval(), 50));
      playing_->Invalidate();
    };
  }

 private:
  void Label(int x, int y, const std::string& text) {
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetBounds(x, y, 200, 16);
    label->SetCaption(text);
  }
  template <class Paint>
  TPaintBox* Box(int x, int y, int w, int h, Paint paint) {
    auto* box = new TPaintBox(this);
    box->SetParent(this);
    box->SetBounds(x, y, w, h);
    box->OnPaint = [box, paint](TObject*) { paint(box->Canvas()); };
    return box;
  }

  TZqGIFImage gif_;
  TZqAni ani_;
  TBitmap strip_;
  TPaintBox* playing_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) { return RunSupportSample<TPicturesForm>(argc, argv); }
