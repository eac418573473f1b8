#pragma once

class AutomationState;

// Adds the providers of every piece of the game that has state to show: the save state, the
// battle controller, the weather, the time, the live enemies, the held skills, the node pool, the
// panels, the configuration tables and the house ad. A piece that lands later adds its provider here.
void AddGameStateProviders(AutomationState& state);
