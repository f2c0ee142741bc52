// The settings objects: what each setter stores and how many notices it gives, the rules
// that differ from the common one, summaries, gradient steps, bevel extents, copying, and
// the defaults that are also what a stored form leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Streaming.h"
#include "SysUtils.h"
#include "Vmr3DCaption.h"
#include "VmrAlphaObject.h"
#include "VmrBevel.h"
#include "VmrBitmapEffectObject.h"
#include "VmrCFCSettingObject.h"
#include "VmrFXCaption.h"
#include "VmrFillObject.h"
#include "VmrGradient.h"
#include "VmrShapeFill.h"

namespace {
using enum TVmrBevelStyle;

// The notices a change gives; the object's event is cleared again however the change ends.
int CountNotices(TVmrObject* object, const std::function<void()>& change) {
  // The handler below captures this local, so it must be off the object before the function
  // returns; a later notice would otherwise write into a dead stack frame. The destructor does
  // that on a throw as well, which the foreign-source test needs because its Assign raises inside
  // change. In that case no count comes back to the caller.
  struct Watch {
    TVmrObject* Object;
    int Notices = 0;
    explicit Watch(TVmrObject* o) : Object(o) {
      // Takes over the object's only change event. A handler set before is not put back
      // afterwards, so an object with a listener of its own loses it here.
      Object->OnChanged = [this](TObject*) { ++Notices; };
    }
    ~Watch() { Object->OnChanged = nullptr; }
  } watch(object);
  change();
  return watch.Notices;
}

// Creates an object from its class reference and hands ownership to the caller. The static_cast is
// unchecked, so only classes descended from TVmrObject may be passed.
std::unique_ptr<TVmrObject> Make(TClass c) {
  return std::unique_ptr<TVmrObject>(static_cast<TVmrObject*>(c->Create()));
}

TEST(Setters, StoreAndNotifyAsEachPropertySays) {
  // Value is the text handed to the property and Stored the text it reads back as. They are
  // separate columns because they may differ: the set "[foQuickDraw]" reads back without brackets,
  // and an angle of 360 reads back as 0.
  struct Case {
    TClass Class;
    const char* Property;
    const char* Value;
    const char* Stored;
    int Notices;
  };
  // Each row is measured from a freshly made object, so the count depends on the defaults.
  // TwoColors and CtlXP start as True, and setting True again gives no notice. Other rows with 0
  // do change the stored value but nothing that shows, such as the alignment of a fill whose style
  // is still sfNone.
  const Case cases[] = {
      {TVmr3DCaption::StaticClass(), "DisabledStyle", "ds3d", "ds3d", 1},
      {TVmr3DCaption::StaticClass(), "DisabledStyle", "dsAuto", "dsAuto", 0},
      {TVmr3DCaption::StaticClass(), "LightDepth", "3", "3", 1},
      {TVmr3DCaption::StaticClass(), "ShadowColor", "255", "255", 1},
      {TVmr3DCaption::StaticClass(), "Orientation", "toBottomRight", "toBottomRight", 1},
      {TVmr3DCaption::StaticClass(), "Style", "tdExtrude", "tdExtrude", 1},
      {TVmr3DCaption::StaticClass(), "Tracing", "-5", "-5", 1},
      {TVmrFxCaption::StaticClass(), "Angle", "45", "45", 1},
      {TVmrFxCaption::StaticClass(), "Angle", "360", "0", 1},  // even though 0 was stored
      {TVmrFxCaption::StaticClass(), "Angle", "0", "0", 0},
      {TVmrFxCaption::StaticClass(), "PosY", "10", "10", 1},
      {TVmrGradient::StaticClass(), "Color", "255", "255", 1},
      {TVmrGradient::StaticClass(), "ColorCount", "2", "2", 1},
      {TVmrGradient::StaticClass(), "Style", "gstElliptic", "gstElliptic", 1},
      {TVmrGradient::StaticClass(), "PaletteRealize", "True", "True", 1},
      {TVmrGradient::StaticClass(), "TwoColors", "True", "True", 0},
      {TVmrShapeFill::StaticClass(), "Style", "sfGradient", "sfGradient", 1},
      {TVmrShapeFill::StaticClass(), "TileMode", "tmStretch", "tmStretch", 1},
      {TVmrFillObject::StaticClass(), "Style", "sfBrush", "sfBrush", 1},
      {TVmrFillObject::StaticClass(), "Alignment", "agCenter", "agCenter", 0},  // no bitmap shows
      {TVmrFillObject::StaticClass(), "OffsetX", "5", "5", 0},
      {TVmrFillObject::StaticClass(), "Options", "[foQuickDraw]", "foQuickDraw", 1},
      {TVmrAlphaObject::StaticClass(), "Strength", "0.8", "0", 1},
      {TVmrAlphaObject::StaticClass(), "ImageIndex", "4", "0", 1},
      {TVmrAlphaObject::StaticClass(), "ListIndex", "3", "0", 1},
      {TVmrBitmapEffectObject::StaticClass(), "FlipVertical", "True", "False", 0},
      {TVmrBitmapEffectObject::StaticClass(), "Invert", "True", "False", 0},
      {TVmrBitmapEffectObject::StaticClass(), "Buffered", "True", "False", 0},
      {TVmrBitmapEffectObject::StaticClass(), "Brightness", "100", "0", 0},
      {TVmrBevel::StaticClass(), "WidthInner", "3", "3", 1},
      {TVmrBevel::StaticClass(), "BorderSides", "[fsTop]", "fsTop", 1},
      {TVmrBevel::StaticClass(), "Mode", "bmEdge", "bmEdge", 1},
      {TVmrBevel::StaticClass(), "StandardStyle", "lsRaised", "lsRaised", 0},  // not the standard mode
      {TVmrBevel::StaticClass(), "EdgeStyle", "etBump", "etBump", 1},
      {TVmrColorObject::StaticClass(), "Color", "255", "255", 1},
      {TVmrCtlSettings::StaticClass(), "Transparent", "True", "True", 1},
      {TVmrCtlSettings::StaticClass(), "CtlXP", "True", "True", 0},
  };
  for (const Case& c : cases) {
    // Names the class, property and value in a failure message, since all rows share the same two
    // expectations.
    SCOPED_TRACE(c.Class->ClassName() + "." + c.Property + " := " + c.Value);
    auto object = Make(c.Class);
    // The property is set by its published name and from text, so this covers the published entry
    // and the text conversion along with the setter itself. Reading back happens after the count,
    // when the event is already cleared.
    EXPECT_EQ(CountNotices(object.get(), [&] { SetPropValue(object.get(), c.Property, c.Value); }), c.Notices);
    EXPECT_EQ(GetPropValue(object.get(), c.Property), c.Stored);
  }
}

TEST(Setters, FillPlacementNotifiesWhereTheBitmapShowsUntiled) {
  TVmrFillObject fill;
  EXPECT_EQ(fill.Style(), sfNone);
  EXPECT_EQ(fill.TileMode(), tmTile);
  // A bitmap style alone is not enough: with the default tmTile the bitmap covers the area
  // wherever it starts, so moving it gives no notice.
  fill.SetStyle(sfBitmap);
  // The value is stored silently. It differs from the agCenter set further down on purpose, as
  // that later step must be a real change to give its one notice.
  EXPECT_EQ(CountNotices(&fill, [&] { fill.SetAlignment(agBottomRight); }), 0);
  fill.SetTileMode(tmNone);
  EXPECT_EQ(CountNotices(&fill, [&] { fill.SetAlignment(agCenter); }), 1);
  EXPECT_EQ(CountNotices(&fill, [&] { fill.SetOffsetY(3); }), 1);
  // The tile mode is still tmNone from above, so the list bitmap follows the same rule as the
  // fill's own bitmap.
  fill.SetStyle(sfBitmapList);
  EXPECT_EQ(CountNotices(&fill, [&] { fill.SetOffsetX(3); }), 1);
  EXPECT_EQ(fill.Alignment(), agCenter);
}

TEST(Setters, ChangesOfOwnedObjectsReachTheOwner) {
  TVmrShapeFill fill;
  // The gradient starts with 16 colours, so 4 is a real change. The notice arrives at the fill,
  // although only the gradient was touched.
  EXPECT_EQ(CountNotices(&fill, [&] { fill.Gradient()->SetColorCount(4); }), 1);
  EXPECT_EQ(CountNotices(&fill, [&] { fill.Bitmap()->SetSize(4, 4); }), 1);
  // The list bitmap is the exception: resizing it leaves the owner silent, unlike the same call on
  // the fill's own bitmap one line above.
  EXPECT_EQ(CountNotices(&fill, [&] { fill.ListBitmap()->SetSize(4, 4); }), 0);
  TVmrFillObject object;
  EXPECT_EQ(CountNotices(&object, [&] { object.Brush()->SetColor(clRed); }), 1);
  TVmrBitmapEffectObject effect;
  // The change climbs two levels, from the fill object through the alpha object to the effect, and
  // must still arrive as one notice.
  EXPECT_EQ(CountNotices(&effect, [&] { effect.AlphaBlend()->FillObject()->SetStyle(sfBrush); }), 1);
}

TEST(Bevel, AShadowOnOneSideIsAShadowOnBoth) {
  TVmrBevel bevel;
  // Writing one side changes both styles here, yet only one notice may result.
  EXPECT_EQ(CountNotices(&bevel, [&] { bevel.SetStyleInner(bvShadow); }), 1);
  EXPECT_EQ(bevel.StyleOuter(), bvShadow);
  // Leaving the shadow on one side resets the other to bvNone, since a shadow cannot stay on one
  // side alone.
  bevel.SetStyleInner(bvLowered);
  EXPECT_EQ(bevel.StyleOuter(), bvNone);
  // Gives the outer side an ordinary style first, so that the inner side is known to hold
  // bvLowered when the shadow comes from the outside. The inner value is then overwritten by
  // bvShadow and becomes bvNone when the outer style moves on; bvLowered does not come back.
  bevel.SetStyleOuter(bvRaised);
  bevel.SetStyleOuter(bvShadow);
  EXPECT_EQ(bevel.StyleInner(), bvShadow);
  bevel.SetStyleOuter(bvFrameRaised);
  EXPECT_EQ(bevel.StyleInner(), bvNone);
}

TEST(Bevel, ExtentsFollowTheMode) {
  struct Case {
    // Set brings a default bevel, which starts in the custom mode, into the state the row
    // describes. Extent and OuterExtent agree in all rows but the custom shadow.
    const char* Name;
    std::function<void(TVmrBevel&)> Set;
    int Extent, OuterExtent;
  };
  const Case cases[] = {
      {"default", [](TVmrBevel& b) { b.SetBorderWidth(0); }, 0, 0},
      {"standard single lowered", [](TVmrBevel& b) { b.SetMode(bmStandard); }, 1, 1},
      {"standard none",
       [](TVmrBevel& b) {
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsNone);
       },
       0, 0},
      {"standard raised with inner width",
       [](TVmrBevel& b) {
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsRaised);
         // The raised standard frame takes 2 and this inner width 3, which makes 5. With the
         // default standard style the frame takes only 1, as in the row for the single lowered
         // style.
         b.SetBorderInnerWidth(3);
       },
       5, 5},
      {"custom frame and lowered",
       [](TVmrBevel& b) {
         b.SetStyleOuter(bvFrameRaised);
         b.SetWidthOuter(2);
         b.SetStyleInner(bvLowered);
         b.SetBorderWidth(4);
         // The 9 is the border width 4, the outer width 2 and this inner border width 1, plus 2
         // more that come with the frame and lowered styles.
         b.SetBorderInnerWidth(1);
       },
       4 + 1 + 2 + 1 + 1, 9},
      {"custom shadow",
       [](TVmrBevel& b) {
         b.SetStyleInner(bvShadow);
         b.SetWidthInner(3);
         b.SetWidthOuter(2);
         // The border width does not count under a shadow: 9 appears in neither sum. The extent is
         // the inner width 3 plus the inner border width 1, so 4, and the outer extent adds the
         // outer width 2, so 6.
         b.SetBorderWidth(9);
         b.SetBorderInnerWidth(1);
       },
       3 + 1, 3 + 2 + 1},
      {"edge", [](TVmrBevel& b) { b.SetMode(bmEdge); }, 2, 2},
      {"edge without sides",
       [](TVmrBevel& b) {
         b.SetMode(bmEdge);
         // An edge takes 2 by default, but with no sides to draw it takes nothing.
         b.SetBorderSides({});
       },
       0, 0},
      {"windows",
       [](TVmrBevel& b) {
         b.SetMode(bmWindows);
         // The window border takes 2 and this adds 2, which gives 4.
         b.SetBorderInnerWidth(2);
       },
       4, 4},
      {"windows under a theme",
       [](TVmrBevel& b) {
         b.SetMode(bmWindows);
         // When the theme draws the border, the windows mode reserves no room of its own.
         b.SetThemeBorder(true);
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new bevel for each row keeps the modes and widths of one row out of the next.
    TVmrBevel bevel;
    c.Set(bevel);
    EXPECT_EQ(bevel.Extent(), c.Extent);
    EXPECT_EQ(bevel.OuterExtent(), c.OuterExtent);
    EXPECT_EQ(bevel.CalcExtent(), c.Extent);
  }
}

TEST(Gradient, StepsFromColorToEndColor) {
  TVmrGradient gradient;
  // ASSERT rather than EXPECT, because the lines below index into the steps and would read past
  // the end of a shorter vector.
  ASSERT_EQ(gradient.Steps().size(), 16u);
  EXPECT_EQ(gradient.Steps().front(), RGBColor(0, 0, 255));
  // Sixteen steps have fifteen gaps between them, so blue falls by 255 / 15 = 17 at each step:
  // 255, 238 and so on down to exactly 0 at the last one.
  EXPECT_EQ(gradient.Steps()[1], RGBColor(0, 0, 238));
  EXPECT_EQ(gradient.Steps().back(), RGBColor(0, 0, 0));
  EXPECT_EQ(gradient.Palette(), nullptr);

  gradient.SetPaletteRealize(true);
  ASSERT_NE(gradient.Palette(), nullptr);
  // The buffer has room for more than the 16 steps, so the count returned is the number of entries
  // the palette really holds and not the number asked for.
  PALETTEENTRY entries[20];
  EXPECT_EQ(GetPaletteEntries(gradient.Palette(), 0, 20, entries), 16u);
  EXPECT_EQ(entries[0].peBlue, 255);
  EXPECT_EQ(entries[0].peFlags, PC_NOCOLLAPSE);

  gradient.SetColorCount(1);  // one step: the first colour
  EXPECT_EQ(gradient.Steps(), std::vector<TColor>{RGBColor(0, 0, 255)});

  // Several colours: segments of ColorCount div N steps, sharing their ends.
  gradient.SetColorCount(10);
  // In the mode with several colours the steps come from the colour list, which is still empty
  // here. There are then no steps, and no palette either, although PaletteRealize is still on.
  gradient.SetTwoColors(false);
  EXPECT_TRUE(gradient.Steps().empty());
  EXPECT_EQ(gradient.Palette(), nullptr);
  // Three colours and a count of 10 give 10 div 3 = 3 steps for each segment. The two segments
  // share the middle colour, so 3 + 3 - 1 = 5 steps remain, and the middle step of the first
  // segment is 200 / 2 = 100.
  gradient.SetColorList({RGBColor(0, 0, 0), RGBColor(200, 0, 0), RGBColor(200, 100, 0)});
  EXPECT_EQ(gradient.Steps(), (std::vector<TColor>{RGBColor(0, 0, 0), RGBColor(100, 0, 0), RGBColor(200, 0, 0),
                                                   RGBColor(200, 50, 0), RGBColor(200, 100, 0)}));
  // The summary tells the count that was set, 10, and not the 5 steps that were made from it.
  EXPECT_EQ(gradient.SummaryText(), "vertical, Col: 10, mult. col mode");
}

TEST(Summaries, DescribeEachSettingInOneLine) {
  TVmr3DCaption caption;
  TVmrFxCaption fx;
  TVmrShapeFill shape;
  TVmrAlphaObject alpha;
  TVmrBitmapEffectObject effect;
  TVmrBevel bevel;
  TVmrColorObject color;
  TVmrCtlSettings settings;
  TVmrGradient gradient;
  EXPECT_EQ(caption.SummaryText(), "{Disabled}");
  caption.SetStyle(tdRaisedShadow);
  EXPECT_EQ(caption.SummaryText(), "{raised shadow}");
  // This style has no text of its own, so the braces stay empty; that differs from the "Disabled"
  // of a caption without a style.
  caption.SetStyle(tdPColorRaised);
  EXPECT_EQ(caption.SummaryText(), "{}");
  fx.SetAngle(90);
  // Without a style text the part for the angle keeps its leading space. The degree sign is the
  // single byte B0, and the brace after it ends the hex escape because it is no hex digit.
  EXPECT_EQ(fx.SummaryText(), "{ rot: 90\xB0}");
  fx.SetStyle(tdRaised);
  fx.SetAngle(45);
  EXPECT_EQ(fx.SummaryText(), "{raised, rot: 45\xB0}");
  EXPECT_EQ(shape.SummaryText(), "{Brush}");
  shape.SetStyle(sfBitmapList);
  EXPECT_EQ(shape.SummaryText(), "{BitmapList}");
  EXPECT_EQ(alpha.SummaryText(), "{Disabled}");
  // Giving the inner fill object a style is what turns the alpha object from disabled to enabled;
  // there is no separate switch in this test.
  alpha.FillObject()->SetStyle(sfGradient);
  // The number is formatted by the same routine instead of being written out, because its decimal
  // separator follows the regional settings of the machine.
  EXPECT_EQ(alpha.SummaryText(), "{Enabled (grad), strength: " + FloatToStrF(0.6, TFloatFormat::ffFixed, 5, 3) + "}");
  alpha.SetStrength(0.8f);
  EXPECT_EQ(alpha.SummaryText(), "{Enabled (grad), strength: " + FloatToStrF(0, TFloatFormat::ffFixed, 5, 3) + "}");
  EXPECT_EQ(effect.SummaryText(), "{Disabled}");
  effect.AlphaBlend()->FillObject()->SetStyle(sfBrush);
  EXPECT_EQ(effect.SummaryText(), "{alpha}");
  EXPECT_EQ(bevel.SummaryText(), "{Custom style}");
  bevel.SetMode(bmWindows);
  EXPECT_EQ(bevel.SummaryText(), "{Windows style}");
  EXPECT_EQ(color.SummaryText(), "clBtnFace");
  // A colour with a name is shown by that name; any other as eight hex digits, here $00123456.
  color.SetColor(TColor(0x123456));
  EXPECT_EQ(color.SummaryText(), "$00123456");
  EXPECT_EQ(settings.SummaryText(), "Transp.: False, CtlXP: True");
  EXPECT_EQ(gradient.SummaryText(), "vertical, Col: 16, 2 col mode");
  gradient.SetStyle(gstTopRightDiagonal);
  EXPECT_EQ(gradient.SummaryText(), "top right diag, Col: 16, 2 col mode");
}

TEST(Assign, CopiesPerClassWithOneNotice) {
  TVmrFxCaption fx, fxCopy;
  fx.SetStyle(tdOutline);
  fx.SetOrientation(toBottomLeft);
  fx.SetAngle(30);
  fx.SetPosX(4);
  // The copy takes over style, angle and position together, but listeners hear of it once, after a
  // single Assign.
  EXPECT_EQ(CountNotices(&fxCopy, [&] { fxCopy.Assign(&fx); }), 1);
  EXPECT_EQ(fxCopy.Style(), tdOutline);
  EXPECT_EQ(fxCopy.Angle(), 30);
  EXPECT_EQ(fxCopy.PosX(), 4);
  EXPECT_EQ(fxCopy.Orientation(), toTopLeft) << "Assign leaves the orientation";
  TVmr3DCaption caption;
  caption.Assign(&fx);  // a derived source counts as a 3D caption
  EXPECT_EQ(caption.Style(), tdOutline);

  TVmrGradient gradient, gradientCopy;
  // The list only shapes the steps when TwoColors is off, so both must be copied for the steps of
  // the two gradients to agree.
  gradient.SetTwoColors(false);
  gradient.SetColorList({clRed, clBlue});
  EXPECT_EQ(CountNotices(&gradientCopy, [&] { gradientCopy.Assign(&gradient); }), 1);
  EXPECT_EQ(gradientCopy.ColorList(), gradient.ColorList());
  EXPECT_EQ(gradientCopy.Steps(), gradient.Steps());

  TVmrFillObject fill, fillCopy;
  fill.SetStyle(sfGradient);
  fill.SetTileMode(tmCenter);
  fill.Brush()->SetColor(clLime);
  fill.Gradient()->SetColorCount(5);
  fill.SetAlignment(agBottomLeft);
  // Brush and gradient normally report their own changes to the fill that owns them. Assign has to
  // fold those reports and the fill's own changes into one notice.
  EXPECT_EQ(CountNotices(&fillCopy, [&] { fillCopy.Assign(&fill); }), 1);
  EXPECT_EQ(fillCopy.Style(), sfGradient);
  EXPECT_EQ(fillCopy.TileMode(), tmCenter);
  EXPECT_EQ(fillCopy.Brush()->Color(), clLime);
  EXPECT_EQ(fillCopy.Gradient()->ColorCount(), 5);
  EXPECT_EQ(fillCopy.Alignment(), agTopLeft) << "Assign leaves the alignment";

  TVmrBevel bevel, bevelCopy;
  bevel.SetMode(bmStandard);
  bevel.SetThemeBorder(true);
  EXPECT_EQ(CountNotices(&bevelCopy, [&] { bevelCopy.Assign(&bevel); }), 1);
  EXPECT_TRUE(bevelCopy.ThemeBorder());
  // The extent follows from the copied mode: 1 is the standard single lowered frame, while a
  // default bevel would give 0. The theme border has no effect on it outside the windows mode.
  EXPECT_EQ(bevelCopy.Extent(), 1);

  TVmrCtlSettings settings, settingsCopy;
  settings.SetCtlXP(false);
  EXPECT_EQ(CountNotices(&settingsCopy, [&] { settingsCopy.Assign(&settings); }), 1);
  EXPECT_FALSE(settingsCopy.CtlXP());
  // Assigning an object to itself changes nothing and so gives no notice.
  EXPECT_EQ(CountNotices(&settingsCopy, [&] { settingsCopy.Assign(&settingsCopy); }), 0);
}

TEST(Assign, AForeignSourceRaisesAndChangesNothing) {
  TVmrBevel bevel;
  bevel.SetMode(bmEdge);
  TVmrGradient gradient;
  // A count other than the default 16 shows up in the summary, so a gradient that was reset by the
  // failed Assign would be noticed; the edge mode does the same for the bevel.
  gradient.SetColorCount(3);
  TVmrColorObject color;
  TVmr3DCaption caption;
  // The last pair has no source at all, which must raise the same conversion error as a source of
  // the wrong class.
  const std::pair<TVmrObject*, TPersistent*> cases[] = {
      {&bevel, &gradient}, {&gradient, &bevel}, {&color, &caption}, {&caption, &color}, {&gradient, nullptr}};
  for (auto [target, source] : cases) {
    SCOPED_TRACE(target->ClassName());
    const std::string before = target->SummaryText();
    int notices = 0;
    EXPECT_THROW(notices = CountNotices(target, [&] { target->Assign(source); }), EConvertError);
    EXPECT_EQ(target->SummaryText(), before);
    EXPECT_EQ(notices, 0);
  }
  TVmrFxCaption fx;
  fx.SetAngle(20);
  fx.Assign(&caption);  // a 3D caption into a rotated one: the seven shared values only
  EXPECT_EQ(fx.Angle(), 20);
}

// A component that holds one of each, as the library's controls would.
class THolder : public TComponent {
  // Pairs with the implementing macro after the class. The constructor that follows is called from
  // the tests, so the macro has to leave the access public; a plain class would start out private.
  CLASSLIB_CLASS(THolder, TComponent)
  explicit THolder(TComponent* owner) : TComponent(owner) {}
  // These names are the prefixes in the stored form, such as "Bevel.Mode" or
  // "Effect.AlphaBlend.Internal". Renaming one breaks the texts expected and read below.
  static void Publish(TPublisher<THolder>& p) {
    p.Property("Caption3D", &THolder::Caption3D, &THolder::SetCaption3D);
    p.Property("FxCaption", &THolder::FxCaption, &THolder::SetFxCaption);
    p.Property("Gradient", &THolder::Gradient, &THolder::SetGradient);
    p.Property("Fill", &THolder::Fill, &THolder::SetFill);
    p.Property("Effect", &THolder::Effect, &THolder::SetEffect);
    p.Property("Bevel", &THolder::Bevel, &THolder::SetBevel);
    p.Property("ColorObject", &THolder::ColorObject, &THolder::SetColorObject);
    p.Property("Settings", &THolder::Settings, &THolder::SetSettings);
  }
// HOLD(TVmrBevel, Bevel) makes Bevel(), SetBevel() and the field Bevel_. The setter copies the
// values with Assign and does not keep the pointer, so each object belongs to its holder for life
// and the getter only lends it.
#define HOLD(Type, Name)                                  \
  Type* Name() const { return Name##_.get(); }            \
  void Set##Name(Type* value) { Name##_->Assign(value); } \
  std::unique_ptr<Type> Name##_ = std::make_unique<Type>();
  HOLD(TVmr3DCaption, Caption3D)
  HOLD(TVmrFxCaption, FxCaption)
  HOLD(TVmrGradient, Gradient)
  HOLD(TVmrFillObject, Fill)
  HOLD(TVmrBitmapEffectObject, Effect)
  HOLD(TVmrBevel, Bevel)
  HOLD(TVmrColorObject, ColorObject)
  HOLD(TVmrCtlSettings, Settings)
#undef HOLD
};
CLASSLIB_IMPLEMENT(THolder)

TEST(Streaming, DefaultsAreLeftOutAndChangesComeBack) {
  THolder holder(nullptr);
  holder.SetName("Holder");
  std::string text = WriteComponentToText(&holder);
  // The bevel's mode has no declared default, so it is always written; nothing else is.
  EXPECT_EQ(text, "object Holder: THolder\r\n  Bevel.Mode = bmCustom\r\nend\r\n");

  // From here on each of the eight objects gets at least one value that is not its default, some
  // of them one or two levels down, so that the text has something to carry for every published
  // property.
  holder.Caption3D()->SetStyle(tdShadow);
  holder.FxCaption()->SetAngle(270);
  holder.Gradient()->SetTwoColors(false);
  // The last colour has no name, so the list must carry a numeric colour as well as named ones.
  holder.Gradient()->SetColorList({clRed, clLime, TColor(0x123456)});
  holder.Fill()->SetStyle(sfBitmap);
  holder.Fill()->SetOptions({foQuickDraw});
  holder.Fill()->Brush()->SetColor(clYellow);
  holder.Effect()->AlphaBlend()->FillObject()->SetStyle(sfBrush);
  holder.Bevel()->SetStyleInner(bvShadow);
  holder.ColorObject()->SetColor(clNavy);
  holder.Settings()->SetTransparent(true);
  text = WriteComponentToText(&holder);
  EXPECT_NE(text.find("Gradient.ColorList = ("), std::string::npos) << text;

  THolder copy(nullptr);
  ReadComponentFromText(text, &copy);
  // Comparing the two texts catches a value that was written but not read back. The copy was made
  // without a name, so even the first line only matches if the name was read too.
  EXPECT_EQ(WriteComponentToText(&copy), text);
  EXPECT_EQ(copy.Gradient()->ColorList(), holder.Gradient()->ColorList());
  EXPECT_EQ(copy.Gradient()->Steps(), holder.Gradient()->Steps());
  // The test set only the inner style; the outer one must come out as a shadow on the copy as
  // well.
  EXPECT_EQ(copy.Bevel()->StyleOuter(), bvShadow);
  EXPECT_EQ(copy.Fill()->Brush()->Color(), clYellow);
  EXPECT_EQ(copy.Effect()->SummaryText(), "{alpha}");

  // "Internal" of an alpha object names a global list; none is kept, and reading it is harmless.
  ReadComponentFromText("object Holder: THolder\r\n  Effect.AlphaBlend.Internal = 'VmrBML30'\r\nend\r\n", &copy);
  EXPECT_EQ(copy.Effect()->AlphaBlend()->ImageList(), nullptr);
}
}  // namespace
