#pragma once
// The services a running game adds to its engine, in the order their frame hooks run: input
// first, then the UI that reads it, then the picture.

namespace sr {
class Engine;
}

namespace sr::app {

void InstallSystems(Engine& engine);

}  // namespace sr::app
