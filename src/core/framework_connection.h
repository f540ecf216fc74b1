#pragma once
// Connects the player framework's hooks of an engine to the game manager: the interaction
// prompt to TurnOnInteract / TurnOffInteract, HUD text to ShowMessage (2 seconds), the test for
// enemies in play to the manager's list, and the player's damage to the cheat mode (no damage
// while it is on). Each hook asks for GameManager::Instance() when it runs and does nothing
// without one. The game manager connects them when it becomes the instance.

namespace sr {

class Engine;

void ConnectPlayerFramework(Engine& engine);

}  // namespace sr
