/*
 * Defines the pure virtual destructor, which derived classes' destructors call.
 */
#include "core/quality_choice.h"

#include "platform/engine/registry.h"

namespace sr {

QualityChoice::~QualityChoice() = default;

SR_COMPONENT(QualityChoice, Component) {}

}  // namespace sr
