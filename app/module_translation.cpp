// The code of a motion made the way translate makes it, for the tools that replay it.
#include "app/module_translation.h"

#include "app/loaded_module.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/setup.h"

namespace contour::app {

workbench::LoadedMotion TranslateForReplay(CQX_Setup& setup, std::string text,
                                           const TranslationRequest& request) {
  const bool byModule = request.translate && request.rule == codegen::SegmentRule::kDefault;
  // The module reads its own copy of the text; the workbench's reading keeps the points.
  std::string parameters = byModule ? text : std::string();
  workbench::LoadedMotion loaded =
      workbench::LoadMotion(setup, std::move(text),
                            {.translate = request.translate && !byModule,
                             .keepValues = request.keepValues,
                             .rule = request.rule,
                             .check = request.translate});
  if (!byModule || !loaded.ok()) {
    return loaded;
  }
  LoadedModule module(ModuleFile(request.module));
  CQX_Motion motion;
  CString input(std::move(parameters));
  CString code;
  if (module.TranslateMotionSequence(&setup, &motion, input, code) != 1) {
    // The module refuses what the module's own reading and check passed: another module.
    loaded.checkError = code.Str();
    return loaded;
  }
  loaded.code = std::move(code.Str());
  return loaded;
}

}  // namespace contour::app
