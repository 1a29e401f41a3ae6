#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/FileNames.h"

bool SharedLibrary::open(const QString& path) {
  close();
  // Its own symbols stay its own: two libraries naming a function alike
  // never meet. Closing lets go of the handle but leaves the code mapped: a
  // C library may still hold memory through its globals (or a thread of
  // its own finishing), and unmapping them under it gains nothing.
  handle_ = dlopen(FileNames::encode(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  return handle_ != nullptr;
}

void SharedLibrary::close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
