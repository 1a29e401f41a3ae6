/*
 * Opens libraries and finds symbols for LazyLibrary, which takes any text left in why as failure.
 */
#include "platform/LazyLibrary.h"

#include <dlfcn.h>

void* openLibraryNow(const char* soname, QString* why) {
  void* h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!h && why) *why = QStringLiteral("%1 cannot be loaded (%2)").arg(QString::fromUtf8(soname), QString::fromUtf8(dlerror()));
  return h;
}

void* findSymbol(void* handle, const char* name, QString* why) {
  void* f = ::dlsym(handle, name);
  // The first missing name is kept; later ones do not overwrite it.
  if (!f && why && why->isEmpty()) *why = QStringLiteral("a library lacks %1").arg(QString::fromUtf8(name));
  return f;
}
