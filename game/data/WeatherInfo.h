#pragma once
#include <string>

// How one weather is shown: its icon in the "ui" atlas, the battle panel's text and a lower-case name.
struct WeatherInfo {
    std::string iconName;
    std::string des;
    std::string effectName;
};
