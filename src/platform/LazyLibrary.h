#pragma once

#include <QString>
#include <mutex>

// A C library loaded the first time the player needs it, not when the
// player starts: most runs never open a stream or a MIDI file, and each such
// library brings dozens of others that a start would otherwise map and
// relocate. Api is a struct of function pointers named like the library's
// functions, filled by a resolver that looks each one up with findSymbol.
// Thread-safe; a failure is kept and told every time.
template <class Api>
class LazyLibrary {
 public:
  using Resolve = void (*)(Api& api, void* handle, QString* why);
  LazyLibrary(const char* soname, Resolve resolve) : soname_(soname), resolve_(resolve) {}

  // The functions, or null with *why (when given) saying what is missing.
  const Api* get(QString* why = nullptr) {
    std::call_once(once_, [this] { load(); });
    if (!ready_ && why) *why = failure_;
    return ready_ ? &api_ : nullptr;
  }

 private:
  void load();

  const char* soname_;
  Resolve resolve_;
  std::once_flag once_;
  Api api_{};
  bool ready_ = false;
  QString failure_;
};

// In an Api struct: the pointer to the library's function name, typed from
// the library's own header.
#define KORVO_API_MEMBER(name) decltype(&::name) name = nullptr;

// Opens soname (RTLD_NOW, kept for the process's life); null with *why.
void* openLibraryNow(const char* soname, QString* why);
// The symbol, or null with *why set (when it is still empty).
// KORVO_API_FIND(name) fills api.name in a resolver.
#define KORVO_API_FIND(name) api.name = reinterpret_cast<decltype(api.name)>(findSymbol(handle, #name, why));
void* findSymbol(void* handle, const char* name, QString* why);

template <class Api>
void LazyLibrary<Api>::load() {
  void* handle = openLibraryNow(soname_, &failure_);
  if (!handle) return;
  resolve_(api_, handle, &failure_);
  ready_ = failure_.isEmpty();
}
