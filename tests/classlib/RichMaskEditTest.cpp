// The masked edit's masks and the rich edit's streams, notices and rendering, on a shown form
// under Wine: input by messages, rendering read back from a memory bitmap.
#include <richedit.h>

#include <memory>

#include "ComCtrls.h"
#include "GraphicsTestSupport.h"
#include "Mask.h"
#include "VclTestSupport.h"

namespace {

// ---- Edit masks ---------------------------------------------------------------------------
TEST(EditMaskSpec, ShowsAndReadsValuesThroughTheMask) {
  // A slash in a mask stands for the date separator. Fixing it keeps the expected texts
  // independent of the system's regional settings.
  FormatSettings.DateSeparator = '/';
  // A mask has three parts: the pattern, whether literals belong to the value (1) or not (0), and
  // the character shown for a blank.
  struct Case {
    const char* Mask;
    const char* Value;
    const char* Shown;
    const char* ReadBack;
    bool Complete;
  };
  // "12/3" in the date mask shows as "12/3_/____". Reading it back turns blanks into spaces and
  // drops the trailing ones, giving "12/3 /". It is incomplete because 0 demands a digit. With
  // "1x" in LL the 1 is refused and its place stays blank, while x takes the second. The positions
  // of "aa" are optional, so even an empty value is complete.
  const Case cases[] = {
      {"!99/99/0000;1;_", "12/31/2009", "12/31/2009", "12/31/2009", true},
      {"!99/99/0000;1;_", "12/3", "12/3_/____", "12/3 /", false},
      {"000-00;0;*", "12345", "123-45", "12345", true},
      {">LL-000;1;_", "ab-123", "AB-123", "AB-123", true},
      {"<LL;1;_", "XY", "xy", "xy", true},
      {"\\(000\\);1;_", "(042)", "(042)", "(042)", true},
      {"LL;1;_", "1x", "_x", " x", false},
      {"aa;1;_", "", "__", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Value);
    const TEditMaskSpec spec(c.Mask);
    const std::string shown = spec.EditTextOf(c.Value);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(spec.ValueOf(shown), c.ReadBack);
    EXPECT_EQ(spec.Complete(shown), c.Complete);
  }
}

class MaskEditTest : public FormTest {
 protected:
  // The form owns the edit. It is shown before SetFocus because a hidden window cannot take the
  // focus.
  TMaskEdit* Edit(const std::string& mask) {
    auto* e = new TMaskEdit(form);
    e->SetParent(form);
    e->SetEditMask(mask);
    form->Show();
    e->SetFocus();
    return e;
  }
  static void Type(TMaskEdit* e, const std::string& keys) {
    // The cast keeps characters above 127 from being sign-extended into a different code.
    for (char c : keys) SendMessageA(e->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
  }
};

TEST_F(MaskEditTest, TypingFillsPositionsSkipsLiteralsAndRefusesMisfits) {
  struct Case {
    const char* Mask;
    const char* Typed;
    const char* Shown;
    const char* Text;
  };
  // The x in the date and the 7 in LL are refused without using up a position. A typed dash meets
  // the literal and passes over it. Backspace turns the filled position into a blank again, and a
  // mask of blanks reads as empty text.
  const Case cases[] = {
      {"!99/99/0000;1;_", "12x312009", "12/31/2009", "12/31/2009"},
      {"000-00;0;_", "123-45", "123-45", "12345"},
      {">LL;1;_", "q7z", "QZ", "QZ"},
      {"00;1;_", "1\b", "__", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " typed " + c.Typed);
    TMaskEdit* e = Edit(c.Mask);
    // Typing fills from the caret, so it is put at the first position.
    SendMessageA(e->Handle(), EM_SETSEL, 0, 0);
    Type(e, c.Typed);
    EXPECT_EQ(e->EditText(), c.Shown);
    EXPECT_EQ(e->GetText(), c.Text);
    delete e;
  }
}

TEST_F(MaskEditTest, DeleteBlanksAndAWindowMadeAnewKeepsTheValue) {
  TMaskEdit* e = Edit("000-00;0;_");
  e->SetText("12345");
  SendMessageA(e->Handle(), EM_SETSEL, 1, 1);
  // The caret stands before the 2 with nothing selected. Delete blanks that position and the
  // digits after it do not move up.
  SendMessageA(e->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(e->EditText(), "1_3-45");
  // The gap in the middle must survive, so the value has to be carried over with its positions.
  e->RecreateWnd();
  EXPECT_EQ(e->EditText(), "1_3-45");
  EXPECT_FALSE(e->MaskComplete());
}

// ---- Rich edit ----------------------------------------------------------------------------
const char kRedRun[] = "{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 Red\\cf0  black\\par}";

class RichEditTest : public FormTest {
 protected:
  // The form owns the control, so the tests do not delete it.
  TRichEdit* Rich() {
    auto* r = new TRichEdit(form);
    r->SetParent(form);
    r->SetBounds(10, 10, 200, 60);
    form->Show();
    return r;
  }
  static void Load(TRichEdit* r, const std::string& rtf) {
    TStringStream s(rtf);
    r->Lines()->LoadFromStream(&s);
  }
  // Gives RTF, or bare text once PlainText is set.
  static std::string Save(TRichEdit* r) {
    TStringStream s;
    r->Lines()->SaveToStream(&s);
    return s.DataString();
  }
};

TEST_F(RichEditTest, RtfGoesInAndOutAndSurvivesAWindowMadeAnew) {
  TRichEdit* r = Rich();
  Load(r, kRedRun);
  // The first space after \cf0 ends the control word and the second is text, so one space remains.
  EXPECT_EQ(r->Lines()->Get(0), "Red black");
  const std::string saved = Save(r);
  // Looks for the colour entry alone, since the control writes its own RTF around it.
  EXPECT_NE(saved.find("\\red255\\green0\\blue0"), std::string::npos) << saved;
  r->RecreateWnd();
  EXPECT_EQ(r->Lines()->Get(0), "Red black");
  EXPECT_NE(Save(r).find("\\red255\\green0\\blue0"), std::string::npos);
  r->PlainText = true;
  EXPECT_EQ(Save(r).find("\\rtf"), std::string::npos);
}

TEST_F(RichEditTest, LinesEditTheContent) {
  TRichEdit* r = Rich();
  // Step by step: one, two; one, mid, two; then end is inserted at the index equal to the count,
  // which appends; deleting the first leaves mid, two, end.
  r->Lines()->SetText("one\rtwo");
  r->Lines()->Insert(1, "mid");
  r->Lines()->Insert(3, "end");
  r->Lines()->Delete(0);
  r->Lines()->Put(0, "MID");
  ASSERT_EQ(r->Lines()->Count(), 3);
  EXPECT_EQ(r->Lines()->Text(), "MID\r\ntwo\r\nend\r\n");
  // The last valid index is 2, so an index equal to the count must raise here.
  EXPECT_THROW(r->Lines()->Get(3), EStringListError);
}

// Wine's rich edit renders nothing through EM_FORMATRANGE, so the window paints itself into
// the memory bitmap.
TEST_F(RichEditTest, ARedRunPaintsRedOnAMemoryDc) {
  TRichEdit* r = Rich();
  Load(r, kRedRun);
  auto bitmap = WhiteBitmap(200, 40);
  HDC dc = bitmap->Canvas()->Handle();
  // SendMessage returns after the painting is done, so the pixels can be read at once.
  SendMessageA(r->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  int red = 0, black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // Counts pure red and pure black only; shades from smoothed glyph edges match neither.
      red += c == RGB(255, 0, 0);
      black += c == RGB(0, 0, 0);
    }
  // A low bound instead of an exact count, because the glyph shapes depend on the font.
  EXPECT_GT(red, 10);
  EXPECT_GT(black, 10);
}

TEST_F(RichEditTest, ReportsTheSizeItsContentAsksForAndSelectionChanges) {
  TRichEdit* r = Rich();
  int heights = 0, lastHeight = 0, selections = 0;
  r->OnResizeRequest = [&](TObject*, TRect rect) {
    ++heights;
    lastHeight = rect.Height();
  };
  r->OnSelectionChange = [&](TObject*) { ++selections; };
  r->RequestSize();
  // The height asked for while the control is empty, kept for comparison with four lines.
  const int oneLine = lastHeight;
  r->Lines()->SetText("1\r2\r3\r4");
  r->RequestSize();
  // At least one notice for each RequestSize; more are allowed.
  EXPECT_GE(heights, 2);
  EXPECT_GT(lastHeight, oneLine);
  SendMessageA(r->Handle(), EM_SETSEL, 0, 2);
  EXPECT_GT(selections, 0);
}

}  // namespace
