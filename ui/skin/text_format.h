#pragma once
// DrawText flags and the formats the skinned windows hand to their controls.
// The flag values are those of the Windows headers (checked against them in
// the Windows drawing code), spelt out here so that portable layout code can
// test them.
#include <cstdint>

using TextFormat = uint32_t;

constexpr TextFormat kTextCenter = 0x0001;        // DT_CENTER
constexpr TextFormat kTextRight = 0x0002;         // DT_RIGHT
constexpr TextFormat kTextVCenter = 0x0004;       // DT_VCENTER
constexpr TextFormat kTextBottom = 0x0008;        // DT_BOTTOM
constexpr TextFormat kTextWordBreak = 0x0010;     // DT_WORDBREAK
constexpr TextFormat kTextSingleLine = 0x0020;    // DT_SINGLELINE
constexpr TextFormat kTextCalcRect = 0x0400;      // DT_CALCRECT
constexpr TextFormat kTextEditControl = 0x2000;   // DT_EDITCONTROL

// Every control starts with this one.
constexpr TextFormat kFormatCentredLine = kTextSingleLine | kTextVCenter | kTextCenter;          // 0x25
// Left-aligned labels, dialog titles, check box captions, hyperlinks.
constexpr TextFormat kFormatLeftLine = kTextSingleLine | kTextVCenter;                          // 0x24
// The caption of the custom-install toggle.
constexpr TextFormat kFormatRightLine = kTextSingleLine | kTextVCenter | kTextRight;            // 0x26
// Hyperlinks that sit on the bottom edge of their rectangle.
constexpr TextFormat kFormatBottomLine = kTextSingleLine | kTextBottom;                         // 0x28
// Wrapped text from the top-left corner.
constexpr TextFormat kFormatWrapped = kTextWordBreak;                                           // 0x10
// The setup window's bottom text line.
constexpr TextFormat kFormatWrappedBottomCentre = kTextWordBreak | kTextBottom | kTextCenter;   // 0x19
// Message texts; a StaticCtrl also centres such text vertically.
constexpr TextFormat kFormatMessage = kTextEditControl | kTextWordBreak;                        // 0x2010
