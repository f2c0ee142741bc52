// The grid editor controls' sample: grid buttons in their looks and states, the edits with a
// button and a unit, flat combos, date-time pickers, the Unicode edits and combo with
// Cyrillic and CJK text, and spin edits of every type; each flat, etched, XP-looking and
// disabled where the control has the look.
// "grid_editors_sample --bmp FILE" paints the client area into a bitmap and exits (its first
// control, at (8, 8), is a captionless grid button with a red 16 x 16 glyph whose
// bottom-left pixel, white, is transparent); bare, the form stays up for screenshots.
#include <cstring>
#include <memory>
#include <string>

#include "Forms.h"
#include "GridEditorsSampleSizes.h"
#include "KSGEdit.h"
#include "KsgUni.h"
#include "KsqDateTimePicker.h"
#include "KsqObj.h"
#include "KsqOfficeCheckBox.h"
#include "RenderLibrary.h"
#include "ksgcombo.h"
#include "ksgspin.h"

namespace {

constexpr int kClientWidth = 900, kClientHeight = 520;
constexpr int kRowHeight = 62, kLabelWidth = 110, kColumnWidth = 150;

// Wine's common controls report version 5.81 although they draw themed parts: the sample
// asks for the themed route so that the XP column shows it.
int ThemedComctl() { return 6; }

const char* const kColumns[] = {"flat", "etched", "XP", "disabled", "more"};

std::unique_ptr<TBitmap> Glyph(TColor color, int size) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(size, size);
  glyph->Canvas()->Brush()->SetColor(color);
  glyph->Canvas()->FillRect(TRect(0, 0, size, size));
  glyph->Canvas()->SetPixel(0, size - 1, clWhite);
  return glyph;
}

class TEditorsSampleForm : public TForm {
 public:
  explicit TEditorsSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid editor controls");
    SetPosition(poDesigned);
    SetBounds(0, 0, kClientWidth + 16, kClientHeight + 40);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetColor(clBtnFace);
    AddGridButtons();
    for (int c = 0; c < 5; ++c) AddLabel(kLabelWidth + c * kColumnWidth, 50, kColumns[c]);
    AddEditButtons(1);
    AddCombos(2);
    AddPickers(3);
    AddUnicode(4);
    AddUnicodeCombos(5);
    AddSpins(6);
  }

 private:
  template <class T>
  T* Place(int column, int row, int width, int height = 22) {
    return PlaceAt<T>(kLabelWidth + column * kColumnWidth, row, width, height);
  }
  template <class T>
  T* PlaceAt(int left, int row, int width, int height = 22) {
    auto* c = new T(this);
    c->SetParent(this);
    c->SetBounds(left, 70 + (row - 1) * kRowHeight, width, height);
    return c;
  }
  void AddLabel(int x, int y, const std::string& text) {
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetBounds(x, y, 100, 16);
    label->SetCaption(text);
  }
  void RowLabel(int row, const std::string& text) { AddLabel(8, 74 + (row - 1) * kRowHeight, text); }

  // The captionless glyph button first, then captions, looks and states along the top.
  void AddGridButtons() {
    auto red = Glyph(clRed, 16);
    auto* glyphOnly = new TKsqGridButton(this);
    glyphOnly->SetParent(this);
    glyphOnly->SetBounds(8, 8, 40, 30);
    glyphOnly->SetGlyph(red.get());
    auto blue = Glyph(clBlue, 12);
    struct TButtonLook {
      const char* Caption;
      void (*Dress)(TKsqGridButton*);
    };
    const TButtonLook looks[] = {
        {"Find", [](TKsqGridButton*) {}},
        {"Rounded",
         [](TKsqGridButton* b) {
           b->SetColor(TColor(0xFDEADA));
           b->SetColorTo(TColor(0xE4AE88));
           b->SetBorderColor(TColor(0x9C613B));
           b->SetRounded(true);
         }},
        {"Checked",
         [](TKsqGridButton* b) {
           b->SetStyle(tasCheck);
           b->SetDown(true);
         }},
        {"Menu", [](TKsqGridButton* b) { b->SetDropDownButton(true); }},
        {"Framed", [](TKsqGridButton* b) { b->SetFlat(false); }},
        {"Themed",
         [](TKsqGridButton* b) {
           b->SetFlat(false);
           b->SetAutoXPStyle(true);
         }},
        {"Adapted", [](TKsqGridButton* b) { b->SetAutoThemeAdapt(true); }},
        {"Disabled", [](TKsqGridButton* b) { b->SetEnabled(false); }},
    };
    int x = 60;
    for (const TButtonLook& look : looks) {
      auto* b = new TKsqGridButton(this);
      b->SetParent(this);
      b->SetBounds(x, 8, 96, 30);
      b->SetCaption(look.Caption);
      b->SetGlyph(blue.get());
      look.Dress(b);
      x += 104;
    }
  }

  void AddEditButtons(int row) {
    RowLabel(row, "Edit with button");
    auto* flat = Place<TKsgEditBtn>(0, row, 130);
    flat->SetButtonCaption("...");
    flat->Button()->SetFlat(true);
    auto* plain = Place<TKsgEditBtn>(1, row, 130);
    plain->SetText("12.50");
    plain->SetButtonCaption("...");
    auto* xp = Place<TKsgEditBtn>(2, row, 130);
    xp->SetIsWinXP(true);
    xp->SetText("themed");
    auto* disabled = Place<TKsgEditBtn>(3, row, 130);
    disabled->SetEnabled(false);
    auto* unit = Place<TKsgUnitEditBtn>(4, row, 130);
    unit->SetText("12");
    unit->SetUnitID("mm");
  }

  void AddCombos(int row) {
    RowLabel(row, "Flat combo");
    for (int c = 0; c < 5; ++c) {
      auto* combo = Place<TKSGComboBox>(c, row, 130);
      combo->Items()->SetCommaText("\"ninety six\",hundred,\"two hundred\"");
      combo->SetItemIndex(c % 3);
      if (c == 1) combo->SetEtched(true);
      if (c == 2) combo->SetIsWinXP(true);
      if (c == 3) combo->SetEnabled(false);
      if (c == 4) {
        combo->SetFocusBorder(true);
        combo->SetFlat(false);
      }
    }
  }

  // The date-and-time pickers need more than a column: the date, the time part beside it and
  // the drop-down button. This row keeps places of its own.
  void AddPickers(int row) {
    RowLabel(row, "Date-time picker");
    const TDateTime when = EncodeDate(2009, 2, 3) + EncodeTime(13, 14, 15, 0);
    auto* both = PlaceAt<TKsqDateTimePicker>(kLabelWidth, row, kSampleDateTimePickerWidth);
    both->SetDateTime(when);
    auto* disabled = PlaceAt<TKsqDateTimePicker>(kLabelWidth + 210, row, kSampleDateTimePickerWidth);
    disabled->SetDateTime(when);
    disabled->SetEnabled(false);
    auto* flat = PlaceAt<TCustomDateTimePicker>(kLabelWidth + 420, row, 120);
    flat->SetBorderStyle(bsSingle);
    flat->SetDateTime(when);
    auto* date = PlaceAt<TKsqDateTimePicker>(kLabelWidth + 550, row, 110);
    date->SetKind(dkDate);
    date->SetDateTime(when);
    auto* time = PlaceAt<TKsqDateTimePicker>(kLabelWidth + 670, row, 110);
    time->SetKind(dkTime);
    time->SetDateTime(when);
  }

  void AddUnicode(int row) {
    RowLabel(row, "Unicode edits");
    Place<TKsgUniEdit>(0, row, 130)->SetText(L"\u041F\u0440\u0438\u0432\u0435\u0442");  // Привет
    Place<TKsgUniEdit>(1, row, 130)->SetText(L"\u4E2D\u6587\u6587\u672C");              // 中文文本
    auto* button = Place<TKsgUniEditBtn>(2, row, 130);
    button->SetText(L"\u0416\u4E2D");
    button->SetButtonCaption("...");
    button->SetIsWinXP(true);
    auto* disabled = Place<TKsgUniEdit>(3, row, 130);
    disabled->SetText(L"\u0416\u0443\u043A");
    disabled->SetEnabled(false);
    auto* memo = Place<TKsgUniMemo>(4, row, 130, 50);
    memo->SetText(L"\u0421\u0442\u0440\u043E\u043A\u0430\r\n\u7B2C\u4E8C\u884C");  // Строка / 第二行
  }

  void AddUnicodeCombos(int row) {
    RowLabel(row, "Unicode combo");
    for (int c = 0; c < 4; ++c) {
      auto* combo = Place<TKSGUniComboBox>(c, row, 130);
      combo->Items()->SetText(L"\u041C\u043E\u0441\u043A\u0432\u0430\n\u5317\u4EAC\nParis");
      combo->SetItemIndex(c % 3);
      combo->SetText(combo->Items()->Strings(c % 3));
      if (c == 1) combo->SetEtched(true);
      if (c == 2) combo->SetIsWinXP(true);
      if (c == 3) combo->SetEnabled(false);
    }
  }

  void AddSpins(int row) {
    RowLabel(row, "Spin edit");
    auto* normal = Place<TKsgSpinEdit>(0, row, 110);
    normal->SetSpinFlat(true);
    normal->SetValue(42);
    auto* number = Place<TKsgSpinEdit>(1, row, 110);
    number->SetSpinType(sptFloat);
    number->SetPrecision(2);
    number->SetFloatValue(3.25);
    auto* date = Place<TKsgSpinEdit>(2, row, 110);
    date->SetXPLook(true);
    date->SetSpinType(sptDate);
    date->SetDateValue(EncodeDate(2009, 2, 3));
    auto* disabled = Place<TKsgSpinEdit>(3, row, 110);
    disabled->SetSpinType(sptTime);
    disabled->SetTimeValue(EncodeTime(13, 14, 15, 0));
    disabled->SetEnabled(false);
    auto* sideways = Place<TKsgSpinEdit>(4, row, 110);
    sideways->SetDirection(spHorizontal);
    sideways->SetValue(7);
  }
};

// The client area in a 24-bit bitmap file.
void SaveClientArea(TCustomForm* form, const std::string& file) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
  form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  bitmap.SaveToFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartUnicodeControls();
  SetComctlVersionSource(ThemedComctl);
  InitApplication();
  Application->SetTitle("Grid editor controls");
  TEditorsSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->ProcessMessages();
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) SaveClientArea(form, argv[2]);
  else Application->Run();
  DoneApplication();
  EndUnicodeControls();
  StopRenderLibrary();
  return 0;
}
