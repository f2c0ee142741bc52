// A component that publishes a property of every kind the value stores keep: an integer with
// colour names, a character, an enumeration and a set of it, a set of characters, a float, a
// date-time, texts, a 64-bit integer, a string list, a collection, a nested object and an
// object that stores itself.
#pragma once

#include <memory>
#include <string>

#include "Graphics.h"
#include "ZqAppStorage.h"

enum TProbeKind { pkAlpha, pkBeta, pkGamma };
CLASSLIB_ENUM(TProbeKind, "pkAlpha", "pkBeta", "pkGamma")
using TProbeKinds = TSet<TProbeKind>;

class TProbeItem : public TCollectionItem {
  CLASSLIB_CLASS(TProbeItem, TCollectionItem)
  explicit TProbeItem(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TProbeItem>& p);
  void Assign(TPersistent* source) override;
  std::string Caption;
  int Weight = 0;
};

class TProbeNested : public TPersistent {
  CLASSLIB_CLASS(TProbeNested, TPersistent)
  TProbeNested() = default;
  static void Publish(TPublisher<TProbeNested>& p);
  int Depth = 0;
  bool Enabled = true;
};

// Keeps its secret under its own key; its published property is stored only by the
// subclass that says its properties are stored as well.
class TProbeSelfStored : public TPersistent, public IZqAppStorageHandler {
  CLASSLIB_CLASS(TProbeSelfStored, TPersistent)
  TProbeSelfStored() = default;
  static void Publish(TPublisher<TProbeSelfStored>& p);
  void ReadFromAppStorage(TZqCustomAppStorage* store, const std::string& basePath) override;
  void WriteToAppStorage(TZqCustomAppStorage* store, const std::string& basePath) override;
  std::string Secret;
  int Published = 0;
};

class TProbeSelfStoredToo : public TProbeSelfStored, public IZqAppStoragePublishedProps {
  CLASSLIB_CLASS(TProbeSelfStoredToo, TProbeSelfStored)
  TProbeSelfStoredToo() = default;
  static void Publish(TPublisher<TProbeSelfStoredToo>& p);
};

class TProbe : public TComponent {
  CLASSLIB_CLASS(TProbe, TComponent)
  explicit TProbe(TComponent* owner);
  static void Publish(TPublisher<TProbe>& p);
  // The values every property gets in the tests, different from its default.
  void Fill();

  TColor Color = clWindow;
  int Count = 0;
  char Letter = 'a';
  TProbeKind Kind = pkAlpha;
  TProbeKinds Kinds;
  uint32_t Chars = 0;  // a set of characters: codes 0 to 31
  double Ratio = 0;
  TDateTime When = 0;
  std::string Title;
  std::wstring WideTitle;
  int64_t Big = 0;
  int ReadOnlyCount() const { return 42; }
  // Owned objects: their setters copy what they are given.
  TStringList* Lines() const { return lines_.get(); }
  void SetLines(TStringList* value) { lines_->Assign(value); }
  TOwnedCollection* Items() const { return items_.get(); }
  void SetItems(TOwnedCollection* value) { items_->Assign(value); }
  TProbeNested* Nested() const { return nested_.get(); }
  void SetNested(TProbeNested* value) {
    nested_->Depth = value->Depth;
    nested_->Enabled = value->Enabled;
  }
  TProbeSelfStored* SelfStored() const { return selfStored_.get(); }
  void SetSelfStored(TProbeSelfStored* value) { selfStored_->Secret = value->Secret; }

 private:
  std::unique_ptr<TStringList> lines_;
  std::unique_ptr<TOwnedCollection> items_;
  std::unique_ptr<TProbeNested> nested_;
  std::unique_ptr<TProbeSelfStored> selfStored_;
};

const TTypeInfo* CharSetType();
// The probes' published values, one line each, for comparing two of them.
std::string ProbeValues(TProbe* probe);
