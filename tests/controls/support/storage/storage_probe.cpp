/*
 * Registers the probe classes with the class library, publishes their properties, and turns a
 * probe into text that can be compared. Each Publish lists the properties the stores can see and
 * the defaults they have. Fill gives a probe known values, and ProbeValues reads them back,
 * through the property list for simple kinds and through the accessors for owned objects. The
 * constructor creates those owned objects, so Fill and the setters can use them at once.
 */
#include "storage_probe.h"

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TProbeItem)
CLASSLIB_IMPLEMENT(TProbeNested)
CLASSLIB_IMPLEMENT(TProbeSelfStored)
CLASSLIB_IMPLEMENT(TProbeSelfStoredToo)
CLASSLIB_IMPLEMENT(TProbe)

const TTypeInfo* CharSetType() { return TypeInfoSetOf(TypeInfoChar()); }

void TProbeItem::Publish(TPublisher<TProbeItem>& p) {
  p.Property("Caption", &TProbeItem::Caption);
  p.Property("Weight", &TProbeItem::Weight).Default(0);
}

void TProbeItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TProbeItem*>(source);
  // Null or a source of another class ends up in the base class, which decides what to do with it.
  if (!item) return TCollectionItem::Assign(source);
  Caption = item->Caption;
  Weight = item->Weight;
}

void TProbeNested::Publish(TPublisher<TProbeNested>& p) {
  p.Property("Depth", &TProbeNested::Depth).Default(0);
  p.Property("Enabled", &TProbeNested::Enabled).Default(true);
}

// Secret is not published, so it reaches a store only through the two handler methods below.
void TProbeSelfStored::Publish(TPublisher<TProbeSelfStored>& p) {
  p.Property("Published", &TProbeSelfStored::Published).Default(0);
  p.Implements<IZqAppStorageHandler>();
}

void TProbeSelfStored::ReadFromAppStorage(TZqCustomAppStorage* store, const std::string& basePath) {
  // A store without the key yields an empty secret. The key must match the one in
  // WriteToAppStorage.
  Secret = store->LoadString(TZqCustomAppStorage::JoinPaths(basePath, "Secret"), "");
}

void TProbeSelfStored::WriteToAppStorage(TZqCustomAppStorage* store, const std::string& basePath) {
  store->StoreString(TZqCustomAppStorage::JoinPaths(basePath, "Secret"), Secret);
}

void TProbeSelfStoredToo::Publish(TPublisher<TProbeSelfStoredToo>& p) { p.Implements<IZqAppStoragePublishedProps>(); }

TProbe::TProbe(TComponent* owner)
    : TComponent(owner),
      lines_(std::make_unique<TStringList>()),
      items_(std::make_unique<TOwnedCollection>(this, TProbeItem::StaticClass())),
      nested_(std::make_unique<TProbeNested>()),
      selfStored_(std::make_unique<TProbeSelfStored>()) {}

void TProbe::Publish(TPublisher<TProbe>& p) {
  p.Property("Color", &TProbe::Color).Default(clWindow);
  p.Property("Count", &TProbe::Count).Default(0);
  p.Property("Letter", &TProbe::Letter);
  p.Property("Kind", &TProbe::Kind).Default(pkAlpha);
  p.Property("Kinds", &TProbe::Kinds).Default(TProbeKinds{});
  // The field is a plain 32-bit integer, so the type is given explicitly to have it treated as a
  // set of characters. When gets its date-time type the same way.
  p.Property("Chars", &TProbe::Chars).Type(CharSetType()).Default(0);
  p.Property("Ratio", &TProbe::Ratio);
  p.Property("When", &TProbe::When).Type(TypeInfoDateTime());
  p.Property("Title", &TProbe::Title);
  p.Property("WideTitle", &TProbe::WideTitle);
  p.Property("Big", &TProbe::Big);
  // The null setter makes the property read-only.
  p.Property("ReadOnlyCount", &TProbe::ReadOnlyCount, nullptr);
  p.Property("Lines", &TProbe::Lines, &TProbe::SetLines);
  p.Property("Items", &TProbe::Items, &TProbe::SetItems);
  p.Property("Nested", &TProbe::Nested, &TProbe::SetNested);
  p.Property("SelfStored", &TProbe::SelfStored, &TProbe::SetSelfStored);
}

void TProbe::Fill() {
  Color = clRed;
  Count = 7;
  Letter = 'Q';
  Kind = pkGamma;
  Kinds = {pkBeta, pkGamma};
  // Bits 9 and 13 stand for tab and carriage return, two characters that cannot be written as
  // visible text.
  Chars = 1u << 9 | 1u << 13;
  Ratio = -2.5e-7;
  When = EncodeDate(2026, 12, 12) + EncodeTime(8, 30, 0, 0);
  // One byte outside ASCII and a pair of brackets, which an INI file also uses for section names.
  Title = "Caf\xE9 [main]";
  WideTitle = L"\u03A9 \u0436";
  // Too large for 32 bits, so a store that narrows the value would be noticed.
  Big = 123456789012345;
  lines_->SetText("first\r\nsecond\r\nthird\r\n");
  for (const char* caption : {"one", "two"}) {
    auto* item = static_cast<TProbeItem*>(items_->Add());
    item->Caption = caption;
    // Add has already counted the new item, so the weights become 1 and 2.
    item->Weight = items_->Count();
  }
  nested_->Depth = 3;
  nested_->Enabled = false;
  selfStored_->Secret = "hidden";
  selfStored_->Published = 5;
}

std::string ProbeValues(TProbe* probe) {
  std::string text;
  for (PPropInfo prop : GetPropList(TProbe::StaticClass())) {
    // Reading a class property as a value would not show its contents, so the owned objects are
    // written out by hand after the loop.
    if (prop->Kind() == tkClass) continue;
    std::string value;
    // Wide text is printed as four hex digits per unit, so nothing is lost in a narrow conversion:
    // the title from Fill becomes 03A900200436.
    if (prop->Kind() != tkWString) value = GetPropValue(probe, prop->Name);
    else
      for (wchar_t c : GetWideStrProp(probe, prop->Name)) value += IntToHex(c, 4);
    text += prop->Name + "=" + value + "\n";
  }
  text += "Lines=" + probe->Lines()->CommaText() + "\n";
  for (int i = 0; i < probe->Items()->Count(); ++i) {
    auto* item = static_cast<TProbeItem*>(probe->Items()->Items(i));
    text += "Item=" + item->Caption + "," + IntToStr(item->Weight) + "\n";
  }
  text += "Nested=" + IntToStr(probe->Nested()->Depth) + "," + BoolToStr(probe->Nested()->Enabled) + "\n";
  text += "Secret=" + probe->SelfStored()->Secret + "\n";
  return text;
}
