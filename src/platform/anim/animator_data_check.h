#pragma once
// Lets `stormreach check-data` validate the animation controllers under data/anim.

namespace sr {

// Registers the checker for the "anim" folder; call once before DataCheck::Run.
void RegisterAnimatorDataCheck();

}  // namespace sr
