#include "resources/artwork/generator/artwork.h"

#include <filesystem>
#include <sstream>

#include "resources/artwork/generator/pictures/backdrops.h"
#include "resources/artwork/generator/pictures/badges.h"
#include "resources/artwork/generator/pictures/brand.h"
#include "resources/artwork/generator/pictures/controls.h"
#include "resources/artwork/generator/pictures/notices.h"
#include "resources/artwork/generator/pictures/palette.h"
#include "resources/artwork/generator/pictures/window_glyphs.h"
#include "resources/artwork/generator/raster/image_files.h"

namespace artwork {
namespace {

using namespace palette;

// The finished page's background, painted once: the white badge and the
// finished page's window buttons are cut from it so they blend in.
const Canvas& Finished() {
  static const Canvas canvas = FinishedBackground();
  return canvas;
}

// Where the window buttons sit on the setup window (top right corner).
constexpr int kCloseLeft = kWindowWidth - 22;
constexpr int kMinimiseLeft = kWindowWidth - 42;

Canvas FinishedCorner(int left) { return Crop(Finished(), left, 0, kGlyphWidth, kGlyphHeight); }

std::vector<BitmapSpec> MakeBitmaps() {
  const Rgb light_grey = Hex(0xE3E3E8);
  const Rgb lighter_grey = Hex(0xEFEFF2);
  return {
      {132, 311, 311, 24, "product emblem, full colour, on white", EmblemOnWhite},
      {133, 255, 255, 24, "round brand emblem on white", RoundEmblem},
      {135, 622, 1, 24, "green gradient line", GreenLine},
      {138, 197, 44, 24, "product name badge, dark text on white", NameBadgeOnWhite},
      {139, 197, 44, 24, "product name badge, white text on purple",
       [] { return NameBadgeOnPurple(Crop(Finished(), 0, 0, 197, 44)); }},
      {140, 17, 21, 24, "close glyph, grey on white", [] { return CloseGlyph(GlyphBackground(kWhite), kGlyphGrey); }},
      {142, 17, 21, 24, "close glyph, white on red", [] { return CloseGlyph(GlyphBackground(kCloseRed), kWhite); }},
      {143, 17, 21, 24, "close glyph, white on light red",
       [] { return CloseGlyph(GlyphBackground(kCloseRedLight), kWhite); }},
      {144, 17, 21, 24, "minimise glyph on white", [] { return MinimiseGlyph(GlyphBackground(kWhite), kGlyphGrey); }},
      {146, 17, 21, 24, "minimise glyph on light grey",
       [=] { return MinimiseGlyph(GlyphBackground(light_grey), Hex(0x5E5E6A)); }},
      {147, 17, 21, 24, "minimise glyph on lighter grey",
       [=] { return MinimiseGlyph(GlyphBackground(lighter_grey), Hex(0x6E6E7A)); }},
      {148, 17, 21, 24, "close glyph on dark blue", [] { return CloseGlyph(FinishedCorner(kCloseLeft), kWhite); }},
      {149, 17, 21, 24, "minimise glyph on dark blue",
       [] { return MinimiseGlyph(FinishedCorner(kMinimiseLeft), kWhite); }},
      // The finished page's corner is about #363395 already: pressed goes darker.
      {150, 17, 21, 24, "minimise glyph on darker blue",
       [] { return MinimiseGlyph(GlyphBackground(Hex(0x25227A)), kWhite); }},
      {151, 17, 21, 24, "minimise glyph on blue", [] { return MinimiseGlyph(GlyphBackground(kPurpleHover), kWhite); }},
      {153, 622, 1, 24, "white line", WhiteLine},
      {154, 342, 228, 24, "faded emblem watermark", EmblemWatermark},
      {155, 602, 10, 24, "gradient bar, #4A47B5 to #FA3DC8", ProgressFill},
      {156, 602, 10, 24, "flat #D7D7D7 bar", ProgressTrack},
      {157, 14, 14, 24, "check box, empty", [] { return CheckBox(CheckLook::kEmpty); }},
      {158, 14, 14, 24, "check box, empty, stronger frame", [] { return CheckBox(CheckLook::kEmptyStrong); }},
      {159, 14, 14, 24, "check box, ticked", [] { return CheckBox(CheckLook::kTicked); }},
      {160, 14, 14, 24, "check box, ticked, lighter", [] { return CheckBox(CheckLook::kTickedLight); }},
      {161, 100, 32, 24, "button face #363395", [] { return ButtonFace(kPurplePressed); }},
      {162, 100, 32, 24, "button face #5D5AC1", [] { return ButtonFace(kPurpleHover); }},
      {163, 100, 32, 24, "button face #4A47B5", [] { return ButtonFace(kPurple); }},
      {165, 14, 7, 24, "chevron down, light", [] { return Chevron(true, kToggleLight); }},
      {166, 14, 7, 24, "chevron down, dark", [] { return Chevron(true, kToggleDark); }},
      {167, 14, 7, 24, "chevron up, light", [] { return Chevron(false, kToggleLight); }},
      {168, 14, 7, 24, "chevron up, dark", [] { return Chevron(false, kToggleDark); }},
      {169, 26, 26, 32, "folder, blue-grey", [] { return Folder(Hex(0x6F86A0)); }},
      {170, 26, 26, 32, "folder, light blue", [] { return Folder(Hex(0x6FA6E6)); }},
      {171, 26, 26, 32, "folder, grey", [] { return Folder(Hex(0xA4AAB3)); }},
      {174, 100, 32, 24, "button face #5D5AC1", [] { return ButtonFace(kPurpleHover); }},
      {175, 30, 30, 24, "orange warning triangle", WarningTriangle},
      {176, 100, 32, 24, "button face #4A47B5", [] { return ButtonFace(kPurple); }},
      {177, 100, 32, 24, "button face #363395", [] { return ButtonFace(kPurplePressed); }},
      // The message box close button sits on its #4A47B5 title band.
      {178, 17, 21, 24, "close glyph on light blue", [] { return CloseGlyph(GlyphBackground(kPurpleHover), kWhite); }},
      {179, 17, 21, 24, "close glyph on blue", [] { return CloseGlyph(GlyphBackground(kPurple), kWhite); }},
      {180, 17, 21, 24, "close glyph on darker blue",
       [] { return CloseGlyph(GlyphBackground(kPurplePressed), kWhite); }},
      {182, 311, 311, 24, "faded grey emblem", FadedEmblem},
      {183, 311, 311, 24, "emblem with thin coloured ring", EmblemWithRing},
      {184, 9, 9, 24, "purple dot", PurpleDot},
      {185, 622, 405, 24, "purple background with the emblem", [] { return Finished(); }},
      {187, 197, 44, 24, "same picture as 138", NameBadgeOnWhite},
      {188, 197, 44, 24, "same picture as 139", [] { return NameBadgeOnPurple(Crop(Finished(), 0, 0, 197, 44)); }},
      {190, 311, 311, 24, "emblem with soft glow", EmblemWithGlow},
      {191, 622, 405, 24, "plain white background", PlainBackground},
      {192, 52, 52, 24, "grey question mark in a circle", QuestionCircle},
  };
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes, std::string* error) {
  if (WriteBytes(path.string(), bytes)) return true;
  *error = "cannot write " + path.string();
  return false;
}

}  // namespace

const char kResourceScriptName[] = "artwork.rc";

const std::vector<BitmapSpec>& Bitmaps() {
  static const std::vector<BitmapSpec> bitmaps = MakeBitmaps();
  return bitmaps;
}

const std::vector<IconSpec>& Icons() {
  static const std::vector<IconSpec> icons = {
      {107, "the emblem", EmblemIcon},
      {108, "the round emblem", RoundEmblemIcon},
  };
  return icons;
}

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
  return sizes;
}

std::string BitmapFileName(int id) { return "bitmaps/bmp_" + std::to_string(id) + ".bmp"; }

std::string IconFileName(int id) { return "icons/icon_" + std::to_string(id) + ".ico"; }

std::string ResourceScript() {
  std::ostringstream rc;
  rc << "// Skin bitmaps and icon groups of the setup program, written by\n"
        "// norvik-artwork: regenerate it, do not edit it. The resource compiler\n"
        "// resolves file names from the including script's folder (resources/).\n\n";
  for (const IconSpec& icon : Icons()) {
    rc << icon.id << " ICON \"artwork/" << IconFileName(icon.id) << "\"  // " << icon.picture << "\n";
  }
  rc << "\n";
  for (const BitmapSpec& bitmap : Bitmaps()) {
    rc << bitmap.id << " BITMAP \"artwork/" << BitmapFileName(bitmap.id) << "\"  // " << bitmap.width << "x"
       << bitmap.height << ", " << bitmap.bits_per_pixel << " bpp: " << bitmap.picture << "\n";
  }
  return rc.str();
}

bool WriteArtwork(const std::string& folder, std::string* error) {
  const std::filesystem::path root(folder);
  std::error_code ec;
  for (const char* sub : {"bitmaps", "icons"}) {
    std::filesystem::create_directories(root / sub, ec);
    if (ec) {
      *error = "cannot create " + (root / sub).string() + ": " + ec.message();
      return false;
    }
  }
  for (const BitmapSpec& bitmap : Bitmaps()) {
    const Canvas canvas = bitmap.paint();
    if (canvas.Width() != bitmap.width || canvas.Height() != bitmap.height) {
      *error = "picture " + std::to_string(bitmap.id) + " came out at the wrong size";
      return false;
    }
    if (!WriteFile(root / BitmapFileName(bitmap.id), EncodeBmp(canvas, bitmap.bits_per_pixel), error)) return false;
  }
  for (const IconSpec& icon : Icons()) {
    std::vector<Canvas> images;
    for (int size : IconSizes()) images.push_back(icon.paint(size));
    if (!WriteFile(root / IconFileName(icon.id), EncodeIco(images), error)) return false;
  }
  const std::string rc = ResourceScript();
  return WriteFile(root / kResourceScriptName, Bytes(rc.begin(), rc.end()), error);
}

}  // namespace artwork
