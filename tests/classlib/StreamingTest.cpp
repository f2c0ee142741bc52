/*
 * Checks that component trees survive reading and writing as text descriptions and as binary
 * images, and that bad input is refused with a precise error. The test classes name their
 * properties, events, fields and methods in Publish, and the reader and writer work from those
 * names. Most tests read a description into a stack-allocated root, inspect it, write it back and
 * compare whole strings or bytes, so a change in property order, defaults or line wrapping shows
 * up at once. Class registration, the resolver for global components and the list of loaded names
 * are shared by all tests, so a test that touches them has to reset or restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Streaming.h"

// A small widget family: a form holds panels and buttons, parents hold children.
enum TKind { kNone, kAlpha, kBeta };
// The names are the spelling used in descriptions: "Kind = kAlpha" reads, while kGamma, which is
// not listed, is refused as an invalid property value.
CLASSLIB_ENUM(TKind, "kNone", "kAlpha", "kBeta")
using TKinds = TSet<TKind>;

// Not a component, so it never appears as an object of its own. Its values are written under the
// owning widget's property with a dotted name, as in "Font.Name = 'Tahoma'".
class TFontLike : public TPersistent {
  CLASSLIB_CLASS(TFontLike, TPersistent)
  static void Publish(TPublisher<TFontLike>& p) {
    p.Property("Name", &TFontLike::Name);
    // The default equals the initial value of the member below, so an untouched size is left out
    // of the written text. The two must change together, or a skipped value would come back
    // different.
    p.Property("Size", &TFontLike::Size).Default(8);
    p.Property("Style", &TFontLike::Style).Default(TKinds{});
  }
  // Copies the three values when the source is a TFontLike. Any other source, null included
  // because the cast then also yields null, goes to the inherited method.
  void Assign(TPersistent* source) override {
    if (auto* f = dynamic_cast<TFontLike*>(source)) {
      Name = f->Name;
      Size = f->Size;
      Style = f->Style;
      return;
    }
    inherited::Assign(source);
  }
  std::string Name;
  int Size = 8;
  TKinds Style;
};
CLASSLIB_IMPLEMENT(TFontLike)

class TLabelItem : public TCollectionItem {
  CLASSLIB_CLASS(TLabelItem, TCollectionItem)
  explicit TLabelItem(TCollection* c) : TCollectionItem(c) {}
  static void Publish(TPublisher<TLabelItem>& p) { p.Property("Caption", &TLabelItem::Caption); }
  std::string Caption;
};
CLASSLIB_IMPLEMENT(TLabelItem)

std::vector<std::string> gLoadedOrder;

// Takes part in two separate relations. The owner is given to the constructor, while the parent
// decides the nesting in the written text. In the test form Button1 is owned by the form but has
// Panel1 as its parent.
class TWidget : public TComponent {
  CLASSLIB_CLASS(TWidget, TComponent)
  explicit TWidget(TComponent* owner) : TComponent(owner), Items(this, TLabelItem::StaticClass()) {}
  // Leaves the parent's list first, then clears the parent pointer of the remaining children
  // without deleting them. Without the second step a child that outlives this widget would later
  // try to erase itself from a vector that is gone.
  ~TWidget() override {
    SetParentComponent(nullptr);
    for (TWidget* c : children_) c->parent_ = nullptr;
  }
  // The order here is the order in which the writer emits properties, so moving a line changes the
  // expected text and the binary image.
  static void Publish(TPublisher<TWidget>& p) {
    p.Property("Caption", &TWidget::Caption);
    p.Property("Width", &TWidget::Width).Default(64);
    p.Property("Visible", &TWidget::Visible).Default(true);
    p.Property("Kind", &TWidget::Kind).Default(kNone);
    // No default is given, so an empty set is still written as "Kinds = []", as the expected text
    // shows for Form1 and Button1.
    p.Property("Kinds", &TWidget::Kinds);
    p.Property("Ratio", &TWidget::Ratio);
    p.Property("Big", &TWidget::Big);
    p.Property("Letter", &TWidget::Letter).Default(0);
    p.Property("Wide", &TWidget::Wide);
    p.Property("Lines", &TWidget::GetLines, &TWidget::SetLines);
    p.Property("Font", &TWidget::GetFont, &TWidget::SetFont);
    // There is no setter: items are read into the collection the widget already holds, which the
    // getter returns.
    p.Property("Items", &TWidget::GetItems, nullptr);
    p.Property("Buddy", &TWidget::Buddy);
    p.Event("OnClick", &TWidget::OnClick);
  }
  TStringList* GetLines() { return &lines_; }
  // Copies the contents into the widget's own list and does not keep the pointer passed in.
  // SetFont follows the same rule.
  void SetLines(TStringList* l) { lines_.Assign(l); }
  TFontLike* GetFont() { return &font_; }
  void SetFont(TFontLike* f) { font_.Assign(f); }
  TOwnedCollection* GetItems() { return &Items; }

  bool HasParent() const override { return parent_ != nullptr; }
  TComponent* GetParentComponent() const override { return parent_; }
  // Changes both sides of the link: it leaves the old parent's list, then joins the new one at the
  // end. The erase relies on this widget being in the list whenever parent_ is set, so parent_
  // must not be assigned elsewhere without its list entry. A null or a component that is not a
  // TWidget leaves the widget without a parent.
  void SetParentComponent(TComponent* p) override {
    if (parent_) parent_->children_.erase(std::find(parent_->children_.begin(), parent_->children_.end(), this));
    parent_ = dynamic_cast<TWidget*>(p);
    if (parent_) parent_->children_.push_back(this);
  }
  // Reports only children owned by the given root, in the order they were attached. A child that
  // belongs to another owner is passed over even though it is parented here.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
    for (TWidget* c : children_)
      if (c->Owner() == root) proc(c);
  }
  // Records the name so that a test can check the order in which loading finishes for the
  // components of a tree.
  void Loaded() override {
    inherited::Loaded();
    gLoadedOrder.push_back(Name());
  }

  std::string Caption;
  // Must match Default(64) in Publish. A value equal to the default is not written, so a fresh
  // widget has to start with it for a round trip to hold. The same goes for Visible, Kind and
  // Letter.
  int Width = 64;
  bool Visible = true;
  TKind Kind = kNone;
  TKinds Kinds;
  double Ratio = 0;
  int64_t Big = 0;
  char Letter = 0;
  std::wstring Wide;
  // A plain reference, written as a component name. The widget does not own it, and nothing here
  // clears it when the target is destroyed.
  TWidget* Buddy = nullptr;
  TNotifyEvent OnClick;
  TOwnedCollection Items;

 private:
  TWidget* parent_ = nullptr;
  std::vector<TWidget*> children_;
  TStringList lines_;
  TFontLike font_;
};
CLASSLIB_IMPLEMENT(TWidget)

class TTestForm : public TWidget {
  CLASSLIB_CLASS(TTestForm, TWidget)
  explicit TTestForm(TComponent* owner) : TWidget(owner) {}
  // Field ties a component name in the description to a member pointer, so reading an object named
  // Panel1 fills Panel1. Method gives the names that event properties such as "OnClick =
  // FormClick" are looked up by.
  static void Publish(TPublisher<TTestForm>& p) {
    p.Field("Panel1", &TTestForm::Panel1);
    p.Field("Button1", &TTestForm::Button1);
    p.Method("Button1Click", &TTestForm::Button1Click);
    p.Method("FormClick", &TTestForm::FormClick);
  }
  // Keeps the sender so that a test can tell that the event reached this very form and what it was
  // called with.
  void Button1Click(TObject* sender) { clickedBy = sender; }
  void FormClick(TObject*) {}
  TWidget* Panel1 = nullptr;
  TWidget* Button1 = nullptr;
  TObject* clickedBy = nullptr;
};
CLASSLIB_IMPLEMENT(TTestForm)

// A plain record as the grid's clipboard block stores them.
class TRec : public TComponent {
  CLASSLIB_CLASS(TRec, TComponent)
  explicit TRec(TComponent* owner) : TComponent(owner) {}
  // The order matters to the test that compares the image byte for byte: IntValue comes before
  // Text there.
  static void Publish(TPublisher<TRec>& p) {
    p.Property("IntValue", &TRec::IntValue);
    p.Property("Text", &TRec::Text);
  }
  int IntValue = 0;
  std::string Text;
};
CLASSLIB_IMPLEMENT(TRec)

namespace {
// Written on purpose with spellings the writer would not use, such as 'Press' + ' me' split over
// two lines. In strings, #n stands for a character code: 'Main '#39'form'#39 gives Main 'form',
// and #8364 is U+20AC, the euro sign. Buddy names a component that encloses Button1.
const char* kForm =
    "object Form1: TTestForm\r\n"
    "  Caption = 'Main '#39'form'#39\r\n"
    "  Width = 300\r\n"
    "  OnClick = FormClick\r\n"
    "  object Panel1: TWidget\r\n"
    "    Kinds = [kAlpha, kBeta]\r\n"
    "    Font.Name = 'Tahoma'\r\n"
    "    Font.Style = [kBeta]\r\n"
    "    object Button1: TWidget\r\n"
    "      Caption = 'Press' +\r\n"
    "        ' me'\r\n"
    "      Visible = False\r\n"
    "      Kind = kAlpha\r\n"
    "      Ratio = 0.25\r\n"
    "      Big = 12345678901\r\n"
    "      Letter = 'x'\r\n"
    "      Wide = 'caf'#233' '#8364\r\n"
    "      Lines.Strings = (\r\n"
    "        'one'\r\n"
    "        'two')\r\n"
    "      Items = <\r\n"
    "        item\r\n"
    "          Caption = 'first'\r\n"
    "        end\r\n"
    "        item\r\n"
    "        end>\r\n"
    "      Buddy = Panel1\r\n"
    "      OnClick = Button1Click\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// The same form as the writer gives it back: defaults left out, one canonical spelling.
const char* kFormWritten =
    "object Form1: TTestForm\r\n"
    "  Caption = 'Main '#39'form'#39\r\n"
    "  Width = 300\r\n"
    "  Kinds = []\r\n"
    "  Items = <>\r\n"
    "  OnClick = FormClick\r\n"
    "  object Panel1: TWidget\r\n"
    "    Kinds = [kAlpha, kBeta]\r\n"
    "    Font.Name = 'Tahoma'\r\n"
    "    Font.Style = [kBeta]\r\n"
    "    Items = <>\r\n"
    "    object Button1: TWidget\r\n"
    "      Caption = 'Press me'\r\n"
    "      Visible = False\r\n"
    "      Kind = kAlpha\r\n"
    "      Kinds = []\r\n"
    "      Ratio = 0.25\r\n"
    "      Big = 12345678901\r\n"
    "      Letter = 'x'\r\n"
    "      Wide = 'caf'#233' '#8364\r\n"
    "      Lines.Strings = (\r\n"
    "        'one'\r\n"
    "        'two')\r\n"
    "      Items = <\r\n"
    "        item\r\n"
    "          Caption = 'first'\r\n"
    "        end\r\n"
    "        item\r\n"
    "        end>\r\n"
    "      Buddy = Panel1\r\n"
    "      OnClick = Button1Click\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// The constructor of the global object below registers the classes during static initialisation,
// before the tests run, so that class names in descriptions can be found. A class used as an
// object in a description has to be added here; TNope is absent and serves as the unknown class.
struct Registered {
  Registered() { RegisterClasses({TWidget::StaticClass(), TTestForm::StaticClass(), TRec::StaticClass()}); }
} gRegistered;

// Reads into a fresh form and returns "Class: message" for the error raised. When the text is
// accepted it returns a marker instead, so a case that wrongly succeeds shows as a plain string
// mismatch. The file name passed in becomes the prefix of the expected messages.
std::string ReadError(const std::string& text) {
  TTestForm form(nullptr);
  try {
    ReadComponentFromText(text, &form, "Unit1.dfm");
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message;
  }
  return "<no error>";
}

TEST(FormText, ReadsTreePropertiesAndEvents) {
  // The list is global and every form read by another test adds to it, so it must be emptied
  // before the order is compared.
  gLoadedOrder.clear();
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form, "Unit1.dfm");
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption, "Main 'form'");
  EXPECT_EQ(form.Width, 300);
  // ASSERT rather than EXPECT, because the button is dereferenced below and a null has to end the
  // test here.
  ASSERT_NE(form.Panel1, nullptr);
  ASSERT_NE(form.Button1, nullptr);
  TWidget& b = *form.Button1;
  EXPECT_EQ(b.Owner(), &form);
  EXPECT_EQ(b.GetParentComponent(), form.Panel1);
  EXPECT_EQ(form.Panel1->Kinds, (TKinds{kAlpha, kBeta}));
  EXPECT_EQ(form.Panel1->GetFont()->Name, "Tahoma");
  EXPECT_EQ(form.Panel1->GetFont()->Style, TKinds{kBeta});
  EXPECT_EQ(b.Caption, "Press me");
  EXPECT_FALSE(b.Visible);
  EXPECT_EQ(b.Kind, kAlpha);
  EXPECT_EQ(b.Ratio, 0.25);
  EXPECT_EQ(b.Big, 12345678901);
  EXPECT_EQ(b.Letter, 'x');
  EXPECT_EQ(b.Wide, L"caf\u00e9 \u20ac");
  EXPECT_EQ(b.GetLines()->CommaText(), "one,two");
  ASSERT_EQ(b.Items.Count(), 2);
  EXPECT_EQ(static_cast<TLabelItem*>(b.Items.Items(0))->Caption, "first");
  EXPECT_EQ(b.Buddy, form.Panel1);
  // Calls through the event itself, which shows that the name Button1Click was bound to the method
  // of this form instance.
  b.OnClick(&b);
  EXPECT_EQ(form.clickedBy, &b);
  // A parent is reported before its children, in the order of the description.
  EXPECT_EQ(gLoadedOrder, (std::vector<std::string>{"Form1", "Panel1", "Button1"}));
  EXPECT_FALSE(b.ComponentState().Contains(csLoading));
  EXPECT_FALSE(form.ComponentState().Contains(csReading));
}

TEST(FormText, WriterLeavesDefaultsOutAndRoundTrips) {
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  std::string written = WriteComponentToText(&form);
  // Besides the omitted defaults this pins the joined string and the empty "Items = <>", which is
  // written even without items.
  EXPECT_EQ(written, kFormWritten);
  // Reading the written text gives a form that writes the same again, binary and text.
  TTestForm again(nullptr);
  ReadComponentFromText(written, &again);
  EXPECT_EQ(WriteComponentToText(&again), written);
  TMemoryStream a, b;
  a.WriteComponent(&form);
  b.WriteComponent(&again);
  EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST(FormText, TextAndBinaryConvertBothWays) {
  TStringStream text(kFormWritten);
  TMemoryStream binary;
  ObjectTextToBinary(&text, &binary);
  // Writing leaves the position at the end of the stream, so it must go back to the start before
  // the image is read. The same step recurs wherever a stream is written and then read.
  binary.SetPosition(0);
  TStringStream back;
  ObjectBinaryToText(&binary, &back);
  EXPECT_EQ(back.DataString(), kFormWritten);
}

TEST(FormText, LongTextsAndBinaryBlocksWrap) {
  TTestForm form(nullptr);
  form.SetName("F");
  // Puts a long run, a line break and a quote into one value. The writer breaks after 64
  // characters, so the 70 letters split into 64 and 6, followed by #13#10 for the line break and
  // #39 for the quote.
  form.Caption = std::string(70, 'a') + "\r\n" + "it's";
  std::string text = WriteComponentToText(&form);
  EXPECT_NE(text.find("  Caption = '" + std::string(64, 'a') + "' +\r\n    '" + std::string(6, 'a') +
                      "'#13#10'it'#39's'\r\n"),
            std::string::npos)
      << text;
  TTestForm back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.Caption, form.Caption);

  // Builds the image by hand, because Picture.Data is not a property of the form and could not
  // come from writing one. The conversion to text needs only the stream.
  TMemoryStream m;
  TWriter w(&m);
  w.WriteSignature();
  w.WriteStr("TTestForm");
  w.WriteStr("F");
  w.WriteStr("Picture.Data");
  std::vector<uint8_t> data(40);
  // Gives bytes that vary and wrap past 255: index 37 gives 259, stored as 03. The 40 bytes appear
  // as one line of 32 and one of 8.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  w.WriteBinary(data);
  // The first end closes the property list and the second closes the list of child objects. Both
  // are needed even when there are no children.
  w.WriteListEnd();
  w.WriteListEnd();
  m.SetPosition(0);
  TStringStream out;
  ObjectBinaryToText(&m, &out);
  EXPECT_NE(out.DataString().find(
                "  Picture.Data = {\r\n    00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\r\n"
                "    E0E7EEF5FC030A11}\r\n"),
            std::string::npos)
      << out.DataString();
  TMemoryStream again;
  out.SetPosition(0);
  ObjectTextToBinary(&out, &again);
  EXPECT_EQ(again.Bytes(), m.Bytes());
}

TEST(FormText, MalformedDescriptionsNameTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"object Form1: TTestForm\n  Width = 1\n  Nope = 2\nend\n",
       "EReadError: Unit1.dfm(3): Error reading Form1.Nope: Property Nope does not exist"},
      {"object Form1: TTestForm\n  Kind = kGamma\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.Kind: Invalid property value"},
      {"object Form1: TTestForm\n  Width = 'wide'\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.Width: Invalid property value"},
      {"object Form1: TTestForm\n  OnClick = Missing\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.OnClick: Method Missing not found"},
      {"object Form1: TTestForm\n\n  object X: TNope\n  end\nend\n", "EReadError: Unit1.dfm(3): Class TNope not found"},
      {"object Form1: TTestForm\n  Buddy = Ghost\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.Buddy: Component Ghost not found"},
      {"object Form1: TTestForm\n  Caption = 'open\nend\n", "EParserError: Unit1.dfm: Unterminated string on line 2"},
      {"object Form1: TTestForm\n  Width 5\nend\n", "EParserError: Unit1.dfm: '=' expected on line 2"},
      {"object Form1: TTestForm\n  Width = 5\n", "EParserError: Unit1.dfm: Identifier expected on line 3"},
      {"object Form1: TTestForm\n  Lines.Strings = (\n 'a'\n", "EParserError: Unit1.dfm: ')' expected on line 4"},
      {"object Form1: TTestForm\n  Lines.Strings = (\n 'a'\n null)\nend\n",
       "EParserError: Unit1.dfm: Invalid property value on line 4"},
      // A length byte of 0xF0 or more would read back as the flags prefix.
      {"object Form1: T" + std::string(239, 'x') + "\nend\n", "EParserError: Unit1.dfm: Class name too long on line 1"},
      {"object Form1: TTestForm\n  P.Data = {\n  0A0G}\nend\n",
       "EParserError: Unit1.dfm: Invalid binary value on line 3"},
      {"object Form1: TTestForm\n  P.Data = {0A0}\nend\n", "EParserError: Unit1.dfm: Invalid binary value on line 2"},
      {"objekt Form1: TTestForm\nend\n", "EParserError: Unit1.dfm: 'object' expected on line 1"},
      {"object Form1: TTestForm\nend\nend\n", "EParserError: Unit1.dfm: End of description expected on line 3"},
      {"object Form1: TTestForm\n  Kinds = [kAlpha kBeta]\nend\n", "EParserError: Unit1.dfm: ',' expected on line 2"},
      {"object Form1: TTestForm\n  Kinds = [kAlpha, kDelta]\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.Kinds: Invalid property value"},
      {"object Form1: TTestForm\n  Width = 99999999999999999999\nend\n",
       "EParserError: Unit1.dfm: Invalid numeric value on line 2"},
      {"object Form1: TTestForm\n  Left = 8\n  Top = 65536\nend\n",
       "EReadError: Unit1.dfm(3): Error reading Form1.Top: Invalid property value"},
      {"object Form1: TTestForm\n  Left = 'x'\nend\n",
       "EReadError: Unit1.dfm(2): Error reading Form1.Left: Invalid property value"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadError(text), expected) << text;
}

TEST(FormText, OtherRootsComponentsResolveWhileTheirScopeLives) {
  const std::string text = "object Form1: TTestForm\n  Buddy = Form_MAIN.Styler1\nend\n";
  TWidget styler(nullptr), other(nullptr);
  // A copy of the resolver in force before the test, used for the comparison after the scopes end
  // and to put it back at the end.
  const auto before = TReader::FindGlobalComponent;
  {
    // Both scopes know Styler1 but map it to different widgets, so the result tells which one
    // answered. The inner scope does not know Other, so that lookup has to fall through to the
    // outer one.
    TGlobalComponentScope outer({{"Form_MAIN.Styler1", &other}, {"Form_MAIN.Other", &other}});
    TGlobalComponentScope inner({{"form_main.STYLER1", &styler}});
    TTestForm form(nullptr);
    ReadComponentFromText(text, &form);
    EXPECT_EQ(form.Buddy, &styler) << "the inner scope first, names without case";
    TTestForm second(nullptr);
    ReadComponentFromText("object Form1: TTestForm\n  Buddy = Form_MAIN.Other\nend\n", &second);
    EXPECT_EQ(second.Buddy, &other) << "other names from the scope before";
  }
  EXPECT_EQ(static_cast<bool>(TReader::FindGlobalComponent), static_cast<bool>(before))
      << "each scope puts back the resolver before it";
  // The same text that resolved inside the scopes now fails, as no resolver knows the name any
  // more.
  EXPECT_EQ(ReadError(text),
            "EReadError: Unit1.dfm(2): Error reading Form1.Buddy: Component Form_MAIN.Styler1 not found");
  TReader::FindGlobalComponent = before;
}

TEST(FormText, ComponentsThatAreNoControlsKeepTheirDesignPosition) {
  // Left and Top of a component without such properties are its design position, 16 bits
  // each; unsigned words read as the same bits, and a position of 0 is not written.
  struct Case {
    const char* Stored;
    // Top is in the upper 16 bits and Left in the lower 16, so Left 8 and Top 300 give 300 << 16 |
    // 8. For Left -4 and Top 65535 the words are FFFC and FFFF; read as signed they are -4 and -1,
    // which is why the text comes back with "Top = -1".
    int32_t Info;
    const char* Written;
  };
  const Case cases[] = {
      {"  Left = 8\r\n  Top = 300\r\n", 300 << 16 | 8, "  Left = 8\r\n  Top = 300\r\n"},
      {"  Top = 16\r\n", 16 << 16, "  Top = 16\r\n"},
      {"  Left = -4\r\n  Top = 65535\r\n", -1 << 16 | 0xFFFC, "  Left = -4\r\n  Top = -1\r\n"},
      {"  Left = 0\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = std::string("object R: TRec\r\n  IntValue = 5\r\n") + c.Stored + "end\r\n";
    TRec r(nullptr);
    ReadComponentFromText(text, &r);
    EXPECT_EQ(r.DesignInfo(), c.Info) << c.Stored;
    EXPECT_EQ(r.IntValue, 5);
    EXPECT_EQ(WriteComponentToText(&r), std::string("object R: TRec\r\n  IntValue = 5\r\n") + c.Written + "end\r\n");
    // The binary image carries the same.
    TMemoryStream m;
    m.WriteComponent(&r);
    m.SetPosition(0);
    TRec back(nullptr);
    m.ReadComponent(&back);
    EXPECT_EQ(back.DesignInfo(), c.Info) << c.Stored;
  }
}

TEST(FormText, NumbersKeepTheirKindAndValue) {
  // Floats of every stored kind, currency exactly, negative zero and integer widths.
  const char* text =
      "object F: TTestForm\r\n"
      "  A = 1.5\r\n"
      "  B = -0.0\r\n"
      "  C = 922337203685477.5807c\r\n"
      "  D = -0.0001c\r\n"
      "  E = 0.25s\r\n"
      "  G = 45000.5d\r\n"
      "  H = 1E-5\r\n"
      "  I = $FFFFFFFF\r\n"
      "  J = 9223372036854775807\r\n"
      "end\r\n";
  // The names A to J are not properties of TTestForm. That is no obstacle, since the converters
  // work on the description alone and create no component.
  TStringStream in(text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  binary.SetPosition(0);
  TStringStream out;
  ObjectBinaryToText(&binary, &out);
  EXPECT_EQ(out.DataString(),
            "object F: TTestForm\r\n  A = 1.5\r\n  B = -0.0\r\n  C = 922337203685477.5807c\r\n  D = -0.0001c\r\n"
            "  E = 0.25s\r\n  G = 45000.5d\r\n  H = 1E-5\r\n  I = -1\r\n  J = 9223372036854775807\r\nend\r\n");
  // Currency is a 64-bit integer scaled by 10000, so 922337203685477.5807 is its largest value and
  // .5808 is one step too far. 1.00001c has a fifth decimal that cannot be kept, and 1E5c uses an
  // exponent, which is refused for currency. The last two exceed the single range of about 3.4E38.
  for (const char* bad : {"922337203685477.5808c", "1.00001c", "1E5c", "3.5E38s", "1E300s"}) {
    TStringStream b(std::string("object F: T\r\n  C = ") + bad + "\r\nend\r\n");
    TMemoryStream m;
    EXPECT_THROW(ObjectTextToBinary(&b, &m), EParserError) << bad;
  }
}

TEST(FormText, DeepNestingIsRefused) {
  // The brackets are balanced, so for the parser the depth is what is wrong, not a missing end.
  std::string text = "object F: T\r\n  L = " + std::string(300, '(') + std::string(300, ')') + "\r\nend\r\n";
  TStringStream in(text);
  TMemoryStream m;
  EXPECT_THROW(ObjectTextToBinary(&in, &m), EParserError);
  // The same in a binary image: 300 nested lists.
  TMemoryStream bin;
  TWriter w(&bin);
  w.WriteSignature();
  w.WriteStr("TRec");
  w.WriteStr("");
  w.WriteStr("L");
  for (int i = 0; i < 300; ++i) w.WriteListBegin();
  for (int i = 0; i < 300; ++i) w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListEnd();
  bin.SetPosition(0);
  TRec r(nullptr);
  EXPECT_THROW(bin.ReadComponent(&r), EReadError);
  // The failed read has moved the position, so the stream is rewound before the converter gets the
  // same image.
  bin.SetPosition(0);
  TStringStream out;
  EXPECT_THROW(ObjectBinaryToText(&bin, &out), EReadError);
}

TEST(BinaryStream, RecordBytesAsThePlatformWritesThem) {
  TRec r(nullptr);
  r.IntValue = 5;
  r.Text = "a";
  TMemoryStream m;
  m.WriteComponent(&r);
  // After the signature come names with a length byte in front: 4 for TRec, 0 for the empty
  // component name, 8 for IntValue. Each value starts with a byte for its kind, so 2, 5 is the
  // small integer 5 and 6, 1, 'a' is a string of one character. The two closing zeros end the
  // property list and the child list.
  const std::vector<uint8_t> expected = {'T', 'P', 'F', '0', 4, 'T', 'R', 'e', 'c', 0,   8, 'I', 'n', 't', 'V', 'a',
                                         'l', 'u', 'e', 2,   5, 4,   'T', 'e', 'x', 't', 6, 1,   'a', 0,   0};
  EXPECT_EQ(m.Bytes(), expected);
}

TEST(BinaryStream, LongPropertyAndClassNames) {
  // Name length bytes above the highest value type must not be taken for damaged values.
  TMemoryStream m;
  TWriter w(&m);
  w.WriteSignature();
  w.WriteStr("TRec");
  w.WriteStr("");
  w.WriteStr("Text");
  w.WriteString("x");
  // This name is 24 characters long, so its length byte is 24.
  w.WriteStr("OfficeHint.Notes.Strings");
  w.WriteListBegin();
  w.WriteString("note");
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListEnd();
  m.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&m, &text);
  // With an empty component name the heading is "object TRec", without a colon.
  EXPECT_EQ(text.DataString(),
            "object TRec\r\n  Text = 'x'\r\n  OfficeHint.Notes.Strings = (\r\n    'note')\r\nend\r\n");
  m.SetPosition(0);
  TRec r(nullptr);
  try {
    m.ReadComponent(&r);
    FAIL();
  } catch (const EReadError& e) {
    // The component name in front of the dot is empty, hence the message starts its path with
    // ".OfficeHint". Only the first part of the dotted name is reported as missing.
    EXPECT_EQ(e.Message, "Error reading .OfficeHint.Notes.Strings: Property OfficeHint does not exist");
  }
  // Properties are applied as they are read, so what came before the error stays set.
  EXPECT_EQ(r.Text, "x");
}

TEST(BinaryStream, ImagesFollowEachOtherInOneStream) {
  TMemoryStream m;
  // The values need one, two and four bytes, and the text lengths are 7, 300 and 0. A length of
  // 300 does not fit in a single length byte.
  for (int i : {7, 300, 70000}) {
    TRec r(nullptr);
    r.IntValue = i;
    r.Text = std::string(static_cast<size_t>(i % 400), 'q');
    m.WriteComponent(&r);
  }
  m.SetPosition(0);
  for (int i : {7, 300, 70000}) {
    TRec r(nullptr);
    m.ReadComponent(&r);
    EXPECT_EQ(r.IntValue, i);
    EXPECT_EQ(r.Text.size(), static_cast<size_t>(i % 400));
  }
  // The images have no separators, so each read must stop exactly at its end or the next one would
  // start in the wrong place. Reading once more at the end of the stream finds no signature and
  // raises.
  EXPECT_EQ(m.Position(), m.Size());
  TRec r(nullptr);
  try {
    m.ReadComponent(&r);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, "Invalid stream format");
  }
}

TEST(BinaryStream, DamagedImagesRaiseAndNeverCrash) {
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  TMemoryStream good;
  good.WriteComponent(&form);
  const std::vector<uint8_t>& bytes = good.Bytes();
  // Reads an image into a fresh form and tells whether it was accepted. Only Exception is caught,
  // so an exception of another type would escape and fail the test.
  auto tryRead = [](const std::vector<uint8_t>& image) {
    TMemoryStream m;
    m.WriteBuffer(image.data(), static_cast<int32_t>(image.size()));
    m.SetPosition(0);
    TTestForm target(nullptr);
    try {
      m.ReadComponent(&target);
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  // Every shorter prefix, from the empty one to the image without its last byte, has to be
  // refused.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(tryRead(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)))) << n;
  // Starts after the four signature bytes and tries four values in each position. The result is
  // not checked, because some changes, such as another letter in a caption, still leave a readable
  // image.
  for (size_t i = 4; i < bytes.size(); ++i)
    for (uint8_t v : {uint8_t(0), uint8_t(0x15), uint8_t(0xFF), uint8_t(bytes[i] ^ 0x01)}) {
      std::vector<uint8_t> damaged = bytes;
      damaged[i] = v;
      tryRead(damaged);  // any outcome but a crash or a leak
    }
}

TEST(Extended, TenBytesOfThePlatformsExtendedType) {
  // Little-endian: eight bytes of mantissa with an explicit leading one, then the sign and a
  // 15-bit exponent with bias 16383. So 1.0 has exponent 3FFF, and -2.0 has 4000 with the sign
  // bit, giving C000. For 0.1 the low mantissa bits are zero because a double carries only 53
  // bits.
  const std::pair<double, std::vector<uint8_t>> cases[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
  };
  for (const auto& [v, bytes] : cases) {
    uint8_t out[10];
    DoubleToExtended(v, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), bytes) << v;
  }
  // The extended type holds every double exactly, so the comparison needs no tolerance. 5e-324 and
  // 1e-310 are subnormal as doubles but normal in the wider exponent range, so both directions
  // have to shift the mantissa. NaN is not in the list, since it would not compare equal to
  // itself.
  for (double v : {3.141592653589793, -1e300, 5e-324, 1e-310, 123456789.125, double(INFINITY)}) {
    uint8_t out[10];
    DoubleToExtended(v, out);
    EXPECT_EQ(ExtendedToDouble(out), v);
  }
}
}  // namespace
