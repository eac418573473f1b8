#pragma once

// Makes the menus' components (the main panel, the shop and its entries, the settlement, the enemy
// introduction and its cards, the settings, the tip and the loading screen) known to templates and
// the scene file.
void RegisterMenuComponents();
