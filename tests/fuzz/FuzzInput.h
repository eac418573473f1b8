#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes libFuzzer hands a target, as the text a reader is given.
inline std::string_view FuzzText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
