#pragma once
#include <string>
#include <string_view>

namespace eng {

// The native size of a picture in canvas units (one SVG user unit or one PNG pixel per unit),
// read from the file's text or header without decoding the picture.
struct ImageSize {
    float width = 0;
    float height = 0;
};

// Reads the root <svg> element's width and height (px or no unit; pt, pc, mm, cm and in at 96 per
// inch). A missing or relative (%, em) dimension comes from the viewBox, keeping its aspect.
// Returns false with `error` set when the text has no <svg> root or no usable size.
bool ReadSvgSize(std::string_view text, ImageSize& size, std::string& error);
// Reads the width and height of a PNG's header chunk.
bool ReadPngSize(std::string_view bytes, ImageSize& size, std::string& error);
// Reads the size of an .svg or .png file (by its extension, case-insensitive).
bool ReadImageFileSize(const std::string& path, ImageSize& size, std::string& error);

}  // namespace eng
