#include "platform/anim/animator_data_check.h"

#include "platform/anim/animator_controller.h"
#include "platform/engine/data_check.h"

namespace sr {

void RegisterAnimatorDataCheck() {
  DataCheck::Register("anim", [](const std::filesystem::path& file, LoadContext& context) {
    for (const AnimatorLoadError& error : AnimatorController::Load(file).errors) {
      context.Error(error.line, error.column, error.field.empty() ? error.message : error.field + ": " + error.message);
    }
  });
}

}  // namespace sr
