// Reading pictures drawn for the game: PNG through libpng and SVG through
// librsvg (rendered at the size asked for, or at the drawing's own), and
// scaling a picture to a size with cairo. Any thread; failures are
// ContentErrors at the given place.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// The widest and tallest picture any source may give, checked before a
// picture is decoded.
constexpr int32_t kMaxPictureSide = 4096;

// width and height 0 keep the picture's own; a PNG given another size is scaled to fit it
// (fitInto).
RgbaImage readImageFile(const std::string& path, int32_t width, int32_t height,
                        const SourcePlace& place);
bool isPngFile(const std::string& path);
RgbaImage readPng(const std::string& path, const SourcePlace& place);
// The picture scaled with a high-quality filter, its proportions kept, to the largest size
// that fits width x height, and centred on a transparent picture of that size.
RgbaImage fitInto(const RgbaImage& picture, int32_t width, int32_t height);
RgbaImage renderSvg(const std::string& path, int32_t width, int32_t height,
                    const SourcePlace& place);
// An SVG document the compiler wrote itself, at the drawing's own size.
RgbaImage renderSvgDocument(const std::string& document, const SourcePlace& place);
// Writes a PNG (tests and previews).
bool writePng(const std::string& path, const RgbaImage& image);
