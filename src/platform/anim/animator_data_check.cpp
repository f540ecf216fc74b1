/*
 * Plugs controller loading into the data check; the loaded controller is dropped and its errors
 * move to the context.
 */
#include "platform/anim/animator_data_check.h"

#include "platform/anim/animator_controller.h"
#include "platform/engine/data_check.h"

namespace sr {

void RegisterAnimatorDataCheck() {
  DataCheck::Register("anim", [](const std::filesystem::path& file, LoadContext& context) {
    for (AnimatorLoadError& error : AnimatorController::Load(file).errors) context.Report(std::move(error));
  });
}

}  // namespace sr
