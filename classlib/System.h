// The root of the class library: TObject with its class record (TClass), method-pointer
// events and interfaces queried by GUID.
//
// Class records
//   Every class that wants a run-time name, a class registry entry, published properties or
//   interfaces declares itself with CLASSLIB_CLASS(Self, Base) at the top of its body and
//   CLASSLIB_IMPLEMENT(Self) in one source file. The record names the class, links to its
//   parent's record and knows how to construct the class from a class reference
//   (components take their owner, collection items their collection, other classes nothing).
//   A class may define
//       static void Publish(TPublisher<Self>& p);
//   to register its published properties and implemented interfaces once; subclasses
//   inherit them (see TypInfo.h).
//
// Events
//   An event is a method pointer with the sender first: TEvent<void(TObject* Sender)>.
//   It is bound either to an object's member function (TEvent(obj, &T::Handler)), which
//   keeps the object and the member so two bindings of the same handler compare equal and a
//   form writer can find the handler's name again, or to any callable (lambdas in tests and
//   glue code), which compares equal only to itself being empty. Calling an empty event does
//   nothing; test it with `if (OnChange)` where the caller must know.
//
// Interfaces
//   An interface is an abstract class with a static `IID` (TGUID). A class lists the
//   interfaces it implements in Publish (p.Implements<IFoo>()); TObject::GetInterface and
//   Supports look them up by GUID along the class chain. Interfaces are not reference
//   counted: objects are owned as the component rules say.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace classlib_detail {
struct PropertyTable;
}

class TObject;
class TComponent;
class TCollection;
class TCollectionItem;
class TMetaClass;
using TClass = const TMetaClass*;

// ---- Scope guards -------------------------------------------------------------------------
// Runs a clean-up when the scope ends, however it ends: a state put back, a borrowed handle
// returned. Dismiss() drops it, for a rollback once the work has succeeded.
template <class F>
class TScopeGuard {
 public:
  explicit TScopeGuard(F cleanUp) : cleanUp_(std::move(cleanUp)) {}
  ~TScopeGuard() {
    if (armed_) cleanUp_();
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  void Dismiss() { armed_ = false; }

 private:
  F cleanUp_;
  bool armed_ = true;
};

// ---- GUIDs --------------------------------------------------------------------------------
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  bool operator==(const TGUID&) const = default;
  bool IsEmpty() const { return *this == TGUID{}; }
};

// "{6ACBF362-9E5B-4441-A6AB-795CCF197240}"; a malformed text raises EConvertError.
TGUID StringToGUID(const std::string& text);
std::string GUIDToString(const TGUID& guid);

// ---- Events -------------------------------------------------------------------------------
// An event type is a signature; one declared by CLASSLIB_EVENT also carries its declaration
// (Declaration: its name and text), from which its type record names it and its parameters.
template <class Signature, class Declaration = void>
class TEvent;

template <class T>
inline constexpr bool kIsEvent = false;
template <class Signature, class Declaration>
inline constexpr bool kIsEvent<TEvent<Signature, Declaration>> = true;

// Declares an event type by its signature as written, parameter names included:
//   CLASSLIB_EVENT(TNotifyEvent, void(TObject* Sender));
#define CLASSLIB_EVENT(Name, ...)                          \
  struct Name##Declaration {                               \
    static constexpr const char* TypeName = #Name;         \
    static constexpr const char* Signature = #__VA_ARGS__; \
  };                                                       \
  using Name = TEvent<__VA_ARGS__, Name##Declaration>

template <class R, class... Args, class Declaration>
class TEvent<R(Args...), Declaration> {
 public:
  using Function = std::function<R(Args...)>;

  TEvent() = default;
  TEvent(std::nullptr_t) {}

  template <class Callable,
            class = std::enable_if_t<std::is_invocable_r_v<R, Callable&, Args...> && !kIsEvent<std::decay_t<Callable>>>>
  TEvent(Callable callable) : fn_(std::move(callable)) {}

  // The same binding under another declaration of the signature.
  template <class Other>
  TEvent(const TEvent<R(Args...), Other>& other)
      : fn_(other.fn_), data_(other.data_), code_(other.code_), bound_(other.bound_) {}

  // Binds obj->*method; the object must outlive the binding (the component rules see to it).
  template <class T, class M>
  TEvent(T* obj, R (M::*method)(Args...)) {
    static_assert(std::is_base_of_v<M, T>, "the method must belong to the object's class");
    fn_ = [obj, method](Args... a) -> R { return (obj->*method)(std::forward<Args>(a)...); };
    data_ = const_cast<void*>(static_cast<const void*>(obj));
    static_assert(sizeof(method) <= sizeof(code_), "member pointer wider than expected");
    std::memcpy(code_.data(), &method, sizeof(method));
    bound_ = true;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }

  R operator()(Args... args) const {
    if constexpr (std::is_void_v<R>) {
      if (fn_) fn_(std::forward<Args>(args)...);
    } else {
      return fn_ ? fn_(std::forward<Args>(args)...) : R{};
    }
  }

  // The object a member binding calls, or null.
  void* Data() const { return data_; }
  // Equal: both empty, or both bound to the same member of the same object.
  bool operator==(const TEvent& other) const {
    if (!fn_ || !other.fn_) return !fn_ && !other.fn_;
    return bound_ && other.bound_ && data_ == other.data_ && code_ == other.code_;
  }
  bool SameCode(const std::array<unsigned char, 2 * sizeof(void*)>& code) const { return bound_ && code_ == code; }
  const std::array<unsigned char, 2 * sizeof(void*)>& Code() const { return code_; }

 private:
  template <class, class>
  friend class TEvent;
  Function fn_;
  void* data_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> code_{};
  bool bound_ = false;
};

CLASSLIB_EVENT(TNotifyEvent, void(TObject* Sender));

// ---- Class records ------------------------------------------------------------------------
class TMetaClass {
 public:
  using Constructor = TObject* (*)(TObject* ownerOrCollection);

  TMetaClass(const char* name, TClass parent, Constructor construct, void (*publish)(classlib_detail::PropertyTable&));
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;
  ~TMetaClass();

  const std::string& ClassName() const { return name_; }
  TClass ClassParent() const { return parent_; }
  bool InheritsFrom(TClass other) const;
  bool CanCreate() const { return construct_ != nullptr; }
  // Components get their owner, collection items their collection; others ignore it.
  // Raises EInvalidOperation for an abstract class.
  TObject* Create(TObject* ownerOrCollection = nullptr) const;

  // Published properties and interfaces, inherited ones included (built on first use).
  const classlib_detail::PropertyTable& Table() const;

 private:
  std::string name_;
  TClass parent_;
  Constructor construct_;
  void (*publish_)(classlib_detail::PropertyTable&);
  mutable classlib_detail::PropertyTable* table_ = nullptr;
};

template <class T>
class TPublisher;

namespace classlib_detail {
// Dependent on O so that the owner classes need only be complete where a record is defined.
template <class O>
O* DownCast(TObject* obj) {
  return dynamic_cast<O*>(obj);
}

template <class T>
TObject* ConstructInstance(TObject* arg) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_base_of_v<TComponent, T>) {
    // A component whose constructor wants more than its owner is made by its subclasses.
    if constexpr (std::is_constructible_v<T, std::conditional_t<true, TComponent, T>*>)
      return new T(DownCast<std::conditional_t<true, TComponent, T>>(arg));
    else return nullptr;
  } else if constexpr (std::is_base_of_v<TCollectionItem, T>) {
    return new T(DownCast<std::conditional_t<true, TCollection, T>>(arg));
  } else if constexpr (std::is_default_constructible_v<T>) {
    (void)arg;
    return new T();
  } else {
    return nullptr;
  }
}

template <class T>
concept HasOwnPublish = requires(TPublisher<T>& p) {
  T::Publish(p);
};

template <class T>
void PublishOf(PropertyTable& table);
}  // namespace classlib_detail

// Declares the class record of Self (derived from Base). Leaves the class body in `public:`.
#define CLASSLIB_CLASS(Self, Base) \
 public:                           \
  using inherited = Base;          \
  static TClass StaticClass();     \
  TClass ClassType() const override { return Self::StaticClass(); }

// Defines the class record of Self; place it in exactly one source file.
#define CLASSLIB_IMPLEMENT(Self)                                                                                     \
  TClass Self::StaticClass() {                                                                                       \
    static const TMetaClass record(#Self, Self::inherited::StaticClass(), &classlib_detail::ConstructInstance<Self>, \
                                   &classlib_detail::PublishOf<Self>);                                               \
    return &record;                                                                                                  \
  }

// ---- TObject ------------------------------------------------------------------------------
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // Looks up an implemented interface by GUID; false when the class has none of that GUID.
  virtual bool GetInterface(const TGUID& iid, void*& obj);

  // Frees the object; null is allowed, as the platform's Free.
  static void Free(TObject* obj) { delete obj; }
};

[[noreturn]] void RaiseInvalidCast();

// The platform's class cast: raises EInvalidCast when obj is not null and not a T.
template <class T>
T* As(TObject* obj) {
  if (!obj) return nullptr;
  if (T* t = dynamic_cast<T*>(obj)) return t;
  RaiseInvalidCast();
}

template <class I>
I* Supports(TObject* obj) {
  void* out = nullptr;
  if (obj && obj->GetInterface(I::IID, out)) return static_cast<I*>(out);
  return nullptr;
}

// The interface base: the GUID 00000000-0000-0000-C000-000000000046.
class IInterface {
 public:
  static constexpr TGUID IID{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual ~IInterface() = default;
};

// Frees obj and sets the pointer to null.
template <class T>
void FreeAndNil(T*& obj) {
  T* old = obj;
  obj = nullptr;
  delete old;
}

// ---- The shared pseudo-random generator ---------------------------------------------------
// The run-time library's linear congruential generator: every caller draws from one
// sequence, which RandSeed starts (0 at program start).
extern uint32_t RandSeed;
// A value in 0 .. range - 1; 0 for a range of 0 or less.
int Random(int range);
// Starts the sequence from the clock, so each run draws other values.
void Randomize();
