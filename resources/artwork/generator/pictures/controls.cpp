#include "resources/artwork/generator/pictures/controls.h"

#include "resources/artwork/generator/pictures/palette.h"

namespace artwork {
namespace {

constexpr double kBoxRadius = 3.0;

// Edges on pixel boundaries keep the one-pixel frame sharp.
Box CheckBounds() { return Box{0.0, 0.0, 14.0, 14.0}; }

Shape Inset(Box box, double by, double radius) {
  return RoundedRect(Box{box.left + by, box.top + by, box.right - by, box.bottom - by}, radius - by);
}

}  // namespace

Canvas CheckBox(CheckLook look) {
  // The boxes sit on the setup window's options panel.
  Canvas canvas(14, 14, palette::kPanel);
  const Box box = CheckBounds();
  if (look == CheckLook::kEmpty || look == CheckLook::kEmptyStrong) {
    // Hovering turns the grey frame into the brand colour.
    const Rgb frame = look == CheckLook::kEmpty ? Hex(0xB4B4C2) : palette::kPurple;
    canvas.Fill(RoundedRect(box, kBoxRadius), Solid(frame));
    canvas.Fill(Inset(box, 1.0, kBoxRadius), Solid(palette::kWhite));
    return canvas;
  }
  const Rgb fill = look == CheckLook::kTicked ? palette::kPurple : palette::kPurpleHover;
  canvas.Fill(RoundedRect(box, kBoxRadius), Solid(fill));
  canvas.Fill(Stroke({Point{3.6, 7.3}, Point{6.0, 9.7}, Point{10.5, 4.6}}, 1.6), Solid(palette::kWhite));
  return canvas;
}

Canvas ButtonFace(Rgb face) {
  // Rounded corners show the message box footer they sit on.
  Canvas canvas(100, 32, palette::kBand);
  canvas.Fill(RoundedRect(Box{0, 0, 100, 32}, 4.0), Solid(face));
  return canvas;
}

Canvas Folder(Rgb colour) {
  Canvas canvas(26, 26, palette::kPanel);
  const Rgb back = Mix(colour, Rgb{0, 0, 0}, 0.18);
  canvas.Fill(Union(RoundedRect(Box{3, 5, 11.5, 10}, 1.5), RoundedRect(Box{3, 7, 23, 21}, 2.0)), Solid(back));
  canvas.Fill(RoundedRect(Box{3, 10, 23, 21}, 2.0), Solid(colour));
  return canvas;
}

}  // namespace artwork
