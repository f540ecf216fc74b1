#pragma once
// Two modules' component types that both call themselves "Door".

#include "platform/engine/component.h"

namespace sr::sliding {
class Door : public Component {};
}  // namespace sr::sliding

namespace sr::hinged {
class Door : public Component {};
}  // namespace sr::hinged
