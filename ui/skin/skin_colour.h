#pragma once
// The two colour layouts of the skin. Colours handed to controls and fills
// are Windows colour references, 0x00BBGGRR; pixels of pictures and frame
// buffers are 0xXXRRGGBB (memory order B, G, R, X). These helpers are pure
// and usable from any thread.
#include <cstdint>

using ColorRef = uint32_t;  // 0x00BBGGRR, as COLORREF
using Pixel = uint32_t;     // 0xXXRRGGBB

constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}
constexpr uint8_t RedOf(ColorRef colour) { return static_cast<uint8_t>(colour); }
constexpr uint8_t GreenOf(ColorRef colour) { return static_cast<uint8_t>(colour >> 8); }
constexpr uint8_t BlueOf(ColorRef colour) { return static_cast<uint8_t>(colour >> 16); }

constexpr Pixel MakePixel(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Pixel>(red) << 16 | static_cast<Pixel>(green) << 8 | static_cast<Pixel>(blue);
}
constexpr uint8_t PixelRed(Pixel pixel) { return static_cast<uint8_t>(pixel >> 16); }
constexpr uint8_t PixelGreen(Pixel pixel) { return static_cast<uint8_t>(pixel >> 8); }
constexpr uint8_t PixelBlue(Pixel pixel) { return static_cast<uint8_t>(pixel); }

// The same colour in the other layout; the fourth byte of a pixel is dropped.
constexpr Pixel PixelFromColorRef(ColorRef colour) {
  return MakePixel(RedOf(colour), GreenOf(colour), BlueOf(colour));
}
constexpr ColorRef ColorRefFromPixel(Pixel pixel) {
  return MakeColorRef(PixelRed(pixel), PixelGreen(pixel), PixelBlue(pixel));
}
