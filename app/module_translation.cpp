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
  if (!byModule) {
    return workbench::LoadMotion(setup, std::move(text),
                                 {.translate = request.translate,
                                  .keepValues = request.keepValues,
                                  .rule = request.rule,
                                  .check = request.translate});
  }
  // The module reads its own copy of the text and checks the points as it translates them; the
  // workbench's reading then only keeps the points, and runs the point check again only to name
  // the point of a refusal.
  LoadedModule module(ModuleFile(request.module));
  CQX_Motion motion;
  CString input(text);
  CString code;
  const bool translated = module.TranslateMotionSequence(&setup, &motion, input, code) == 1;
  if (translated && !request.loadPoints) {
    workbench::LoadedMotion loaded;
    loaded.code = std::move(code.Str());
    return loaded;
  }
  workbench::LoadedMotion loaded = workbench::LoadMotion(
      setup, std::move(text),
      {.translate = false, .keepValues = request.keepValues, .check = !translated});
  if (translated) {
    loaded.code = std::move(code.Str());
  } else if (loaded.ok()) {
    // The module refuses what the program's own reading and check pass: another module.
    loaded.checkError = code.Str();
  }
  return loaded;
}

}  // namespace contour::app
