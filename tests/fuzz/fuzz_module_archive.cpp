// The module engine's archive opener: any bytes either give the first
// module of an archive, or say why not.
#include "FuzzSupport.h"
#include "playback/modplug/ModPlug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  QByteArray module;
  QString why;
  bool notArchive = false;
  const bool found = ModPlug_ModuleFromArchive(fuzz::bytes(data, size), &module, &why, &notArchive);
  if (found && module.isEmpty()) fuzz::fail("an empty module was taken from an archive");
  if (!found && !notArchive && why.isEmpty()) fuzz::fail("an archive was refused without a reason");
  return 0;
}
