#pragma once

// Registers every component class of the game with the engine's component registry, so that the
// scene file and the templates can name them.
void RegisterGameComponents();
