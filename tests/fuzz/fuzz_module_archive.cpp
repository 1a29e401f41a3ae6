// The module engine's archive opener: any bytes either give the first
// module of an archive, or say why not; a module taken out is then opened
// and played for a moment, as the engine would.
#include <vector>

#include "FuzzSupport.h"
#include "playback/modplug/ModPlug.h"
#include "playback/modplug/OpenmptApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  QByteArray module;
  QString why;
  bool notArchive = false;
  const bool found = ModPlug_ModuleFromArchive(fuzz::bytes(data, size), &module, &why, &notArchive);
  if (found && module.isEmpty()) fuzz::fail("an empty module was taken from an archive");
  if (!found && !notArchive && why.isEmpty()) fuzz::fail("an archive was refused without a reason");
  if (!found) return 0;
  const OpenmptApi* mpt = openmptApi();
  if (!mpt) fuzz::fail("libopenmpt is missing");
  openmpt_module* m = mpt->openmpt_module_create_from_memory2(module.constData(), size_t(module.size()),
                                                              mpt->openmpt_log_func_silent, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
  if (!m) return 0;
  std::vector<float> out(4410 * 2);
  mpt->openmpt_module_read_interleaved_float_stereo(m, 44100, 4410, out.data());
  mpt->openmpt_module_destroy(m);
  return 0;
}
