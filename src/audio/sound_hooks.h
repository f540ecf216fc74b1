#pragma once
// Connects the player framework's named sounds to the game's audio: a sound the framework
// plays by clip name ("pistol_fire_2" from a weapon set-up) loads once from assets/sounds and
// plays once, at the pitch the framework drew, on the nearest AudioSource of the object that
// makes it (the object itself, else its parents); an object with none is given a plain stereo
// one. A name that does not load is reported once and stays silent.

namespace sr {

class Engine;

void ConnectSoundHooks(Engine& engine);

}  // namespace sr
