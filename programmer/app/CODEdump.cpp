#include "CODEdump.h"

#include "KVFormDef.h"
#include "MainUnit.h"
#include "MemoryViews.h"
#include "PrivateMessages.h"
#include "ProgState.h"

#include <algorithm>
#include <memory>

CLASSLIB_IMPLEMENT(TForm_CODE)

TForm_CODE* Form_CODE = nullptr;

namespace {

const bool registeredCodeView = (RegisterClasses({TKsqPanel::StaticClass(), TKsqPanelStyler::StaticClass(),
                                                  TKsqFormStyler::StaticClass(), TKsqGlowButton::StaticClass()}),
                                 true);

// The screen heights the view was laid out for and the rows it shows on them.
struct TScreenRows {
  int Height, Rows;
};
constexpr TScreenRows ScreenRows[] = {{480, 8}, {600, 25}, {768, 36}, {864, 42}, {960, 48}, {1024, 52}, {1200, 64}};
constexpr int OtherScreenRows = 32;

constexpr int LineLeft = 10;
constexpr int ViewWidth = 378;
constexpr int ButtonRightGap = 15;

char Printable(std::uint8_t Byte) { return Byte < 0x20 || Byte > 0x7E ? '.' : static_cast<char>(Byte); }

int SystemScreenHeight() { return Screen->Height(); }

}  // namespace

int CodeDumpRows(int ScreenHeight) {
  for (const TScreenRows& row : ScreenRows)
    if (row.Height == ScreenHeight) return row.Rows;
  return OtherScreenRows;
}

std::string CodeDumpLine(const std::uint8_t* Buffer, int Line) {
  const std::uint8_t* bytes = Buffer + static_cast<std::size_t>(Line) * 8;
  std::string text = Format("%.5X: ", {Line * 8});
  for (int i = 0; i < 8; ++i) text += Format("%.2X ", {bytes[i]});
  text += "; ";
  for (int i = 0; i < 8; ++i) text += Printable(bytes[i]);
  return text;
}

TDumpPage CodeDumpPage(int Position, int Rows, int Lines) {
  const int lastLine = Lines - 1;
  TDumpPage page{Position, Position + Rows - 1};
  if (page.Last > lastLine) {
    page.Last = lastLine;
    page.First = lastLine - Rows + 1;
  }
  page.First = std::max(page.First, 0);
  return page;
}

int (*TForm_CODE::ScreenHeight)() = &SystemScreenHeight;

TForm_CODE::TForm_CODE(TComponent* Owner) : TForm(Owner) { Form_CODE = this; }

TForm_CODE::~TForm_CODE() {
  if (Form_CODE == this) Form_CODE = nullptr;
}

TForm_CODE* CreateCodeView(TComponent* Owner) {
  std::unique_ptr<TForm_CODE> form(new TForm_CODE(Owner));
  form->AfterConstruction();
  return form.release();
}

void TForm_CODE::Publish(TPublisher<TForm_CODE>& p) {
  using T = TForm_CODE;
  p.Field("TopPanel", &T::TopPanel);
  p.Field("SpeedButton_BufferErase", &T::SpeedButton_BufferErase);
  p.Field("SpeedButton_BufferRandom", &T::SpeedButton_BufferRandom);
  p.Field("DumpPanel", &T::DumpPanel);
  p.Field("PaintBox", &T::PaintBox);
  p.Field("ScrollBar_V", &T::ScrollBar_V);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Field("KsqPanelStyler1", &T::KsqPanelStyler1);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormClose", &T::FormClose);
  p.Method("FormKeyDown", &T::FormKeyDown);
  p.Method("FormMouseWheel", &T::FormMouseWheel);
  p.Method("SpeedButton_BufferEraseClick", &T::SpeedButton_BufferEraseClick);
  p.Method("SpeedButton_BufferRandomClick", &T::SpeedButton_BufferRandomClick);
}

void TForm_CODE::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_REFRESH_VIEW) {
    PaintBox->Repaint();
    return;
  }
  TForm::Dispatch(Message);
}

// ---- Making and showing ---------------------------------------------------------------------

void TForm_CODE::FormCreate(TObject*) {
  Rows = CodeDumpRows(ScreenHeight());
  SetTop(0);
  SetLeft(Screen->Width() - Width());
  PaintBox->SetAlign(alClient);
  KsqFormStyler1->OnChange = TNotifyEvent(this, &TForm_CODE::KsqFormStyler1Change);
}

void TForm_CODE::KsqFormStyler1Change(TObject*) { ShowSizeCaption(); }

// The sizing runs once per show: the width, the buttons against the right edge, the place
// at the screen's top right, the scroll bar over the image and the height of the rows.
void TForm_CODE::FormActivate(TObject*) {
  if (Shown) return;
  SetWidth(ViewWidth);
  SpeedButton_BufferErase->SetLeft(Width() - SpeedButton_BufferErase->Width() - ButtonRightGap);
  SpeedButton_BufferRandom->SetLeft(SpeedButton_BufferErase->Left());
  PaintBox->OnPaint = TNotifyEvent(this, &TForm_CODE::PaintBoxPaint);
  SetTop(0);
  SetLeft(Screen->Width() - Width());
  SetUpScrollBar();
  // The first measure may come before the font is in place: the pending messages run and
  // the second one counts.
  LineHeight();
  Application->ProcessMessages();
  SetClientHeight(Rows * LineHeight() + TopPanel->Height());
  RefreshCodeView();
  Shown = true;
}

// Measured on the paint box, which has a device context of its own only while it paints.
int TForm_CODE::LineHeight() {
  auto* canvas = static_cast<TControlCanvas*>(PaintBox->Canvas());
  canvas->AcquireHandle();
  canvas->Font()->Assign(PaintBox->Font());
  const int height = canvas->TextHeight("Ag");
  canvas->FreeHandle();
  return height;
}

// An image of fewer lines than rows gets a page of its lines, so the bar never reaches
// past the image.
void TForm_CODE::SetUpScrollBar() {
  ScrollBar_V->OnChange = nullptr;
  ScrollBar_V->OnScroll = nullptr;
  ScrollBar_V->SetPageSize(0);
  const int maximum = std::max(Lines() - 1, 0);
  ScrollBar_V->SetParams(0, 0, maximum);
  ScrollBar_V->SetPageSize(std::min(Rows, maximum + 1));
  ScrollBar_V->LargeChange = Rows;
  ScrollBar_V->SmallChange = 1;
  ScrollBar_V->OnScroll = TScrollEvent(this, &TForm_CODE::ScrollBar_VScroll);
}

int TForm_CODE::ScrollLimit() const { return std::max(Lines() - Rows, 0); }

void TForm_CODE::RefreshCodeView() {
  PaintBox->Repaint();
  ShowSizeCaption();
}

void TForm_CODE::ShowSizeCaption() {
  TopPanel->Caption()->SetText("<BR><P align=\"center\">CODE Memory Size: " + std::to_string(Size >> 10) + "K</P>");
  TopPanel->Caption()->SetHeight(MemorySizeCaptionHeight);
}

void TForm_CODE::FormClose(TObject*, TCloseAction&) {
  Shown = false;
  if (Form_MAIN) Form_MAIN->ViewClosed(TImageView::Code);
}

void TForm_CODE::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

// ---- Scrolling ------------------------------------------------------------------------------

// A dragged thumb repaints the dump when it is let go, not on every move.
void TForm_CODE::ScrollBar_VScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  ScrollPos = std::clamp(ScrollPos, 0, ScrollLimit());
  if (ScrollCode != scTrack && ScrollCode != scEndScroll) PostMessageA(Handle(), WM_REFRESH_VIEW, 0, 0);
}

void TForm_CODE::ScrollTo(int Position) {
  ScrollBar_V->SetPosition(std::clamp(Position, 0, ScrollLimit()));
  PostMessageA(Handle(), WM_REFRESH_VIEW, 0, 0);
}

// The plain wheel scrolls a line a notch; with a shift key or a mouse button held it does
// nothing here.
void TForm_CODE::FormMouseWheel(TObject*, TShiftState Shift, int WheelDelta, POINT, bool& Handled) {
  if (!Shift.Empty() || WheelDelta == 0) return;
  ScrollTo(ScrollBar_V->Position() - (WheelDelta > 0 ? 1 : -1) * ScrollBar_V->SmallChange);
  Handled = true;
}

// ---- Painting -------------------------------------------------------------------------------

void TForm_CODE::PaintBoxPaint(TObject*) {
  if (!Buffer) return;
  TCanvas* canvas = PaintBox->Canvas();
  const int height = canvas->TextHeight("Ag");
  const TDumpPage page = CodeDumpPage(ScrollBar_V->Position(), Rows, Lines());
  for (int line = page.First; line <= page.Last; ++line)
    canvas->TextOut(LineLeft, (line - page.First) * height, CodeDumpLine(Buffer, line));
}

// ---- Erase and Randomize --------------------------------------------------------------------

void TForm_CODE::SpeedButton_BufferEraseClick(TObject*) {
  if (!ImagesChangeable()) return;
  Form_MAIN->NameImage(TImageView::Code, {});
  CurrentChipForm->ClearCodeBuffer();
  AfterImageChange();
}

void TForm_CODE::SpeedButton_BufferRandomClick(TObject*) {
  if (!ImagesChangeable()) return;
  CurrentChipForm->RandomizeCodeBuffer();
  Form_MAIN->NameImage(TImageView::Code, RandomizedImageName);
  AfterImageChange();
}

void TForm_CODE::AfterImageChange() {
  if (!Visible()) return;
  RefreshCodeView();
  if (ScrollBar_V->CanFocus()) ScrollBar_V->SetFocus();
}
