#pragma once
// The product's colours, shared by every picture so that the set stays one
// family.
#include "resources/artwork/generator/raster/colour.h"

namespace artwork::palette {

inline const Rgb kPurple = Hex(0x4A47B5);         // brand, button face
inline const Rgb kPurpleHover = Hex(0x5D5AC1);    // lighter face
inline const Rgb kPurplePressed = Hex(0x363395);  // darker face
inline const Rgb kPink = Hex(0xFA3DC8);           // end of the brand gradient
inline const Rgb kDeepPurple = Hex(0x2B2880);     // far end of the dark background
inline const Rgb kTrack = Hex(0xD7D7D7);          // empty progress
inline const Rgb kWhite = Hex(0xFFFFFF);
// Whites inside the emblem stay just off pure white: the installing page
// leaves pure white pixels of the emblem picture out.
inline const Rgb kMarkWhite = Hex(0xFEFEFE);
inline const Rgb kPanel = Hex(0xFCFEFF);      // options panel of the setup window
inline const Rgb kBand = Hex(0xF7FBFD);       // bottom band and message box footer
inline const Rgb kInk = Hex(0x2C2A4A);        // dark text
inline const Rgb kGlyphGrey = Hex(0x8C8C96);  // window glyphs on white
inline const Rgb kCloseRed = Hex(0xE81123);
inline const Rgb kCloseRedLight = Hex(0xF1707A);
inline const Rgb kToggleLight = Hex(0xA3C0CE);  // the Custom toggle's normal text colour
inline const Rgb kToggleDark = Hex(0x78A3E3);   // its hover text colour

// The brand gradient, from purple to pink.
inline GradientStops BrandStops() { return {{0.0, kPurple}, {0.5, Hex(0x8A42C4)}, {1.0, kPink}}; }

}  // namespace artwork::palette
