// Component streaming: the platform's binary component stream ("TPF0" images) read and
// written by TReader and TWriter, and the textual form format ("object Form1: TForm1 ...
// end") converted to and from it. Stored form descriptions are read as text, converted to a
// binary image and read from there, so one reader serves both.
//
// Binary image of one component:
//   "TPF0"                              signature (root only)
//   [0xF0|flags [child position]]       prefix, only for inherited/inline/ordered children
//   class name, component name          short strings (length byte + bytes)
//   properties                          name (short string, dotted path) + typed value
//   0                                   end of the properties
//   child components                    images as above without the signature
//   0                                   end of the children
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes.h"

enum class TValueType : uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};

enum TFilerFlag { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

class TReader : public TFiler {
  CLASSLIB_CLASS(TReader, TFiler)
  explicit TReader(TStream* stream);

  // Reads a whole image into root (or a new instance of the stored class when root is null),
  // resolves component references, then calls Loaded on every component read, root first.
  TComponent* ReadRootComponent(TComponent* root);
  TComponent* ReadComponent(TComponent* component);
  void ReadData(TComponent* instance);
  void ReadSignature();
  void ReadPrefix(int& flags, int& childPos);

  TValueType ReadValue();
  TValueType NextValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  void CheckValue(TValueType expected);
  void SkipValue();
  int64_t ReadInteger();  // any integer width
  int64_t ReadInt64() { return ReadInteger(); }
  bool ReadBoolean();
  std::string ReadString();  // 8-bit; wide and UTF-8 values are converted
  std::wstring ReadWideString();
  std::string ReadIdent();  // identifiers, and False/True/nil/Null
  double ReadFloat();       // extended, double, single, currency, date or integer
  int64_t ReadCurrency();   // a currency value as stored: the amount times 10000
  std::string ReadStr();    // raw short string
  std::vector<uint8_t> ReadBinary();
  uint32_t ReadSet(const TTypeInfo* setType);
  void ReadCollection(TCollection* collection);
  void ReadProperty(TPersistent* instance);

  TComponent* Owner() const { return owner_; }
  void SetOwner(TComponent* owner) { owner_ = owner; }
  TComponent* Parent() const { return parent_; }
  void SetParent(TComponent* parent) { parent_ = parent; }
  // Offset of the property being read (for mapping errors back to source lines).
  int64_t PropertyOffset() const { return propertyOffset_; }

  void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                            bool hasData) override;

  // Resolves names of other roots in component references ("Form2.Button1"); may be empty.
  static std::function<TComponent*(const std::string& name)> FindGlobalComponent;

 private:
  void Read(void* buf, int32_t count) { stream_->ReadBuffer(buf, count); }
  void ReadPropValue(TPersistent* instance, PPropInfo prop);
  // The value of one kind of property; ReadPropValue picks by the property's kind.
  void ReadIntegerValue(TPersistent* instance, PPropInfo prop);
  void ReadCharValue(TPersistent* instance, PPropInfo prop);
  void ReadEnumValue(TPersistent* instance, PPropInfo prop);
  void ReadTextValue(TPersistent* instance, PPropInfo prop);
  void ReadMethodValue(TPersistent* instance, PPropInfo prop);
  void ReadObjectValue(TPersistent* instance, PPropInfo prop);
  TClass FindComponentClass(const std::string& className, const std::string& name);
  void ResolveFixups();
  [[noreturn]] void PropertyError(const std::string& name);

  struct Fixup {
    TPersistent* Instance;
    PPropInfo Prop;
    std::string Name;
    int64_t Offset;
  };
  TStream* stream_;
  TComponent* owner_ = nullptr;
  TComponent* parent_ = nullptr;
  std::vector<TComponent*> loaded_;
  std::vector<Fixup> fixups_;
  std::string propName_;  // last segment of the property being read (for DefineProperties)
  bool propFound_ = false;
  int64_t propertyOffset_ = 0;
  int depth_ = 0;  // nesting of lists, collections and components being read
};

// While one lives, references to these names of other roots' components ("Form_MAIN.Styler1",
// compared without case) resolve to the given components; other names go to the resolver in
// place before. For a form whose description names another form's components, made before or
// apart from that form.
class TGlobalComponentScope {
 public:
  explicit TGlobalComponentScope(std::vector<std::pair<std::string, TComponent*>> names);
  ~TGlobalComponentScope();
  TGlobalComponentScope(const TGlobalComponentScope&) = delete;
  TGlobalComponentScope& operator=(const TGlobalComponentScope&) = delete;

 private:
  std::function<TComponent*(const std::string& name)> previous_;
};

// Nesting deeper than this in a stream or a description is refused as malformed, so damaged
// input cannot exhaust the stack.
inline constexpr int kMaxStreamNesting = 256;

class TWriter : public TFiler {
  CLASSLIB_CLASS(TWriter, TFiler)
  explicit TWriter(TStream* stream);

  // The signature and one component image (the component is its own root).
  void WriteDescendent(TComponent* root, TComponent* ancestor);
  void WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }
  void WriteComponent(TComponent* component);
  void WriteData(TComponent* instance);
  void WriteSignature();
  void WriteProperties(TPersistent* instance);

  void WriteValue(TValueType v);
  void WriteListBegin() { WriteValue(TValueType::vaList); }
  void WriteListEnd() { WriteValue(TValueType::vaNull); }
  void WriteInteger(int64_t v);  // the narrowest of Int8, Int16, Int32, Int64
  void WriteBoolean(bool v) { WriteValue(v ? TValueType::vaTrue : TValueType::vaFalse); }
  void WriteString(const std::string& s);  // short or long string by length
  void WriteWideString(const std::wstring& s);
  void WriteIdent(const std::string& ident);
  void WriteFloat(double v);  // 80-bit extended, as the platform
  void WriteDouble(double v);
  void WriteSingle(float v);
  void WriteCurrency(double v);
  void WriteCurrencyScaled(int64_t amountTimes10000);
  void WriteDate(double v);
  void WriteStr(const std::string& s);  // raw short string (at most 255 bytes)
  void WriteBinary(const std::vector<uint8_t>& data);
  void WriteSet(const TTypeInfo* setType, uint32_t bits);
  void WriteCollection(TCollection* collection);

  void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                            bool hasData) override;

 private:
  void Write(const void* buf, int32_t count) { stream_->WriteBuffer(buf, count); }
  void WritePropName(const std::string& name) { WriteStr(propPath_ + name); }
  void WriteProperty(TPersistent* instance, PPropInfo prop);
  // One kind of property, unless it holds its default; WriteProperty picks by the kind.
  void WriteIntegerProperty(TPersistent* instance, PPropInfo prop);
  void WriteOrdinalProperty(TPersistent* instance, PPropInfo prop);
  void WriteFloatProperty(TPersistent* instance, PPropInfo prop);
  void WriteTextProperty(TPersistent* instance, PPropInfo prop);
  void WriteMethodProperty(TPersistent* instance, PPropInfo prop);
  void WriteObjectProperty(TPersistent* instance, PPropInfo prop);
  std::string ComponentReference(TComponent* c) const;

  TStream* stream_;
  std::string propPath_;
};

// 80-bit extended values as the platform stores them (little-endian, 64-bit mantissa with
// its integer bit, then sign and 15-bit exponent).
void DoubleToExtended(double v, uint8_t out[10]);
double ExtendedToDouble(const uint8_t in[10]);

// Converts between the textual form format and binary images. Text errors raise
// EParserError "<message> on line <n>". lineMap, when given, receives (binary offset of a
// property or object, source line) pairs in ascending offset order.
void ObjectTextToBinary(TStream* input, TStream* output, std::vector<std::pair<int64_t, int>>* lineMap = nullptr);
void ObjectBinaryToText(TStream* input, TStream* output);

// Reads a stored form description into root; errors name the source and the line:
// "<source>(<line>): <message>".
void ReadComponentFromText(const std::string& text, TComponent* root, const std::string& sourceName = {});
std::string WriteComponentToText(TComponent* root);
