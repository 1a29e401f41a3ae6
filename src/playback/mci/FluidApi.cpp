/*
 * Fills one static table of FluidSynth's functions, which all callers of fluidApi() share.
 */
#include "playback/mci/FluidApi.h"

#include "platform/LazyLibrary.h"

const FluidApi* fluidApi(QString* why) {
  static LazyLibrary<FluidApi> lib(KORVO_FLUIDSYNTH_SONAME, [](FluidApi& api, void* handle, QString* why) {
    KORVO_FLUID_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
