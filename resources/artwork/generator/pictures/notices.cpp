/*
 * Draws two message box icons on white by filling a coloured shape and then painting a white mark
 * over it, so the fills must keep that order.
 */
#include "resources/artwork/generator/pictures/notices.h"

#include "resources/artwork/generator/pictures/palette.h"
#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {

Canvas WarningTriangle() {
  Canvas canvas(30, 30, palette::kWhite);
  // A smaller triangle grown by the corner radius gives round corners.
  const double round = 2.2;
  // Growing by 2.2 puts the lower edge at 24.3 + 2.2 = 26.5 and the top at 2.4, inside the
  // 30-pixel canvas.
  const Shape triangle = Offset(Polygon({Point{15.0, 4.6}, Point{26.2, 24.3}, Point{3.8, 24.3}}), round);
  canvas.Fill(triangle, Solid(Hex(0xF5A524)));
  canvas.Fill(Capsule(Point{15.0, 11.2}, Point{15.0, 17.6}, 2.6), Solid(palette::kWhite));
  canvas.Fill(Circle(Point{15.0, 21.6}, 1.45), Solid(palette::kWhite));
  return canvas;
}

Canvas QuestionCircle() {
  Canvas canvas(52, 52, palette::kWhite);
  const Point centre{26.0, 26.0};
  canvas.Fill(Circle(centre, 23.5), Solid(Hex(0xB1B1BC)));
  // The arc forms the bowl of the question mark; the two points added after it lead the same
  // stroke back to the middle and down the stem.
  std::vector<Point> hook = Arc(Point{26.0, 20.0}, 6.6, kPi + 0.45, 2 * kPi + 0.95, 40);
  hook.push_back(Point{26.0, 29.2});
  hook.push_back(Point{26.0, 31.0});
  canvas.Fill(Stroke(hook, 4.2), Solid(palette::kWhite));
  canvas.Fill(Circle(Point{26.0, 37.6}, 2.5), Solid(palette::kWhite));
  return canvas;
}

}  // namespace artwork
