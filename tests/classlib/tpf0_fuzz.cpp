// libFuzzer target: any bytes as a binary component stream (the grid's clipboard block is
// one), read into a record and converted to text. Only the library's exceptions may come out.
#include <cstdint>

#include "Streaming.h"

namespace {
// Reads the input as a run of binary components into fresh records, then converts the same bytes
// to text in a second pass that runs even when the first one threw. The record publishes
// properties of several kinds, so that arbitrary bytes reach the readers for numbers, strings,
// lists and collections.
class TFuzzItem : public TCollectionItem {
  CLASSLIB_CLASS(TFuzzItem, TCollectionItem)
  explicit TFuzzItem(TCollection* c) : TCollectionItem(c) {}
  static void Publish(TPublisher<TFuzzItem>& p) { p.Property("Caption", &TFuzzItem::Caption); }
  std::string Caption;
};

class TFuzzRecord : public TComponent {
  CLASSLIB_CLASS(TFuzzRecord, TComponent)
  explicit TFuzzRecord(TComponent* owner) : TComponent(owner), Items(TFuzzItem::StaticClass()) {}
  static void Publish(TPublisher<TFuzzRecord>& p) {
    p.Property("IntValue", &TFuzzRecord::IntValue);
    p.Property("Text", &TFuzzRecord::Text);
    p.Property("Flag", &TFuzzRecord::Flag);
    p.Property("Ratio", &TFuzzRecord::Ratio);
    p.Property("Wide", &TFuzzRecord::Wide);
    p.Property("Lines", &TFuzzRecord::GetLines, &TFuzzRecord::SetLines);
    // No setter: the items are read into the collection the record already has.
    p.Property("Items", &TFuzzRecord::GetItems, nullptr);
  }
  TStringList* GetLines() { return &Lines; }
  void SetLines(TStringList* l) { Lines.Assign(l); }
  TCollection* GetItems() { return &Items; }
  int IntValue = 0;
  std::string Text;
  bool Flag = false;
  double Ratio = 0;
  std::wstring Wide;
  TStringList Lines;
  TCollection Items;
};
}  // namespace

CLASSLIB_IMPLEMENT(TFuzzItem)
CLASSLIB_IMPLEMENT(TFuzzRecord)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The target is called again and again in one process; the static makes the registration happen
  // once.
  static const bool registered = (RegisterClasses({TFuzzRecord::StaticClass()}), true);
  (void)registered;
  TMemoryStream m;
  if (size) m.WriteBuffer(data, static_cast<int32_t>(size));
  try {
    m.SetPosition(0);
    // Ends at the end of the stream or at the first exception; several components in a row each
    // get a new record.
    while (m.Position() < m.Size()) {
      TFuzzRecord r(nullptr);
      m.ReadComponent(&r);
    }
  } catch (const Exception&) {
  }
  try {
    m.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&m, &text);
  } catch (const Exception&) {
  }
  return 0;
}
