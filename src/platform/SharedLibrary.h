#pragma once

#include <QString>

// A shared library loaded at run time, its symbols found by name on each
// use. Loading reports no error: a library that does not load is simply
// not there. A library once loaded stays mapped until the process ends.
class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary() { close(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool open(const QString& path);
  void close();
  bool isOpen() const { return handle_ != nullptr; }
  // The address of name; null when it is not open or does not export it.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};
