// Build step: draws the program's icon from its own pictures. The intro is run headless, and the
// bomber and the tank it draws are taken from its screen and set on a square of sky above a strip
// of ground, as in the drop. The bomber is filled in as a solid shape so that it still reads at
// 16 pixels. The square is sampled at the monitor's 4:3 shape (the picture's pixels are taller
// than wide) into RGBA icons with rounded corners:
//
//   bombdrop-make-icons [DIR] [--ico FILE] [--web FOLDER]
//
// writes DIR/NxN/apps/bombdrop.png for the usual sizes of the hicolor theme; with --ico, a
// Windows icon file holding the sizes that Windows uses; with --web, the icons of the page
// installed as an app: icon-192.png and icon-512.png, icon-maskable-512.png (the picture inside
// the circle a launcher may cut it to, on black) and apple-touch-icon.png (180 px, square and
// opaque: the tablet rounds it itself).
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "display/backend.h"
#include "platform/files.h"
#include "replay_run.h"

namespace {

using bombdrop::Surface;

constexpr std::array<int, 8> kThemeSizes = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr std::array<int, 5> kWindowsSizes = {16, 24, 32, 48, 256};

// How the picture sits in an icon: the share of the icon's side it takes (centred), the radius of
// its corners as a share of its side, and whether the rest is black rather than transparent.
struct IconShape {
  double picture;
  double corners;
  bool black;
};
constexpr IconShape kRounded = {1.0, 0.16, false};
constexpr IconShape kSquare = {1.0, 0.0, true};
// A maskable icon may be cut to a circle of 0.4 of its side around the centre: the rounded
// square's corners (farthest at 0.64 of its side from the centre) stay inside it at 0.6.
constexpr IconShape kMaskable = {0.6, 0.16, true};

struct WebIcon {
  const char* name;
  int size;
  IconShape shape;
};
constexpr std::array<WebIcon, 4> kWebIcons = {{
    {"icon-192.png", 192, kRounded},
    {"icon-512.png", 512, kRounded},
    {"icon-maskable-512.png", 512, kMaskable},
    {"apple-touch-icon.png", 180, kSquare},
}};

// Where the intro draws its pictures (screen pixels, inclusive).
struct Box {
  int left, top, right, bottom;
};
constexpr Box kPlaneBox = {9, 10, 110, 25};
constexpr Box kTankBox = {181, 307, 248, 326};

// The icon's picture in screen pixels: as wide as the bomber with a margin, as tall as makes a
// square on a 4:3 monitor (a pixel of the 640x350 picture is 640/350 * 3/4 times as tall as wide).
constexpr int kCanvasWidth = 112;
constexpr double kPixelAspect = 640.0 / 350.0 * 3.0 / 4.0;
const int kCanvasHeight = static_cast<int>(std::lround(kCanvasWidth / kPixelAspect));
constexpr int kPlaneTop = 14;
constexpr int kGroundRows = 13;

// Attributes, shown through the intro's palette: its background (the blue sky), the brown of the
// ground, cyan inside the bomber's light cyan lines.
constexpr int kSky = 0, kGround = 6, kPlaneFill = 3;

struct Canvas {
  int width, height;
  std::vector<std::uint8_t> colour;  // attributes 0..15
  std::uint8_t& at(int x, int y) { return colour[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return colour[static_cast<std::size_t>(y) * width + x]; }
};

std::uint8_t Attribute(const Surface& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y) * bombdrop::kScreenWidth + x] & 15;
}

// Copies the drawn lines of `box` (everything not background) to the canvas at (x, y). With
// `fill`, the inside of the outline (what cannot be reached from the edge of the box without
// crossing a line) is painted in `fill` first.
void CopyPicture(const Surface& screen, const Box& box, Canvas& canvas, int x, int y, int fill) {
  const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  auto line = [&](int i, int j) { return Attribute(screen, box.left + i, box.top + j) != 0; };
  // The outside, flooded through the four neighbours: the lines are eight-connected walls.
  std::vector<char> outside(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> todo;
  for (int i = 0; i < w; ++i) todo.insert(todo.end(), {{i, 0}, {i, h - 1}});
  for (int j = 0; j < h; ++j) todo.insert(todo.end(), {{0, j}, {w - 1, j}});
  while (!todo.empty()) {
    const auto [i, j] = todo.back();
    todo.pop_back();
    if (i < 0 || j < 0 || i >= w || j >= h) continue;
    char& seen = outside[static_cast<std::size_t>(j) * w + i];
    if (seen || line(i, j)) continue;
    seen = 1;
    todo.insert(todo.end(), {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}});
  }
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (line(i, j)) {
        canvas.at(x + i, y + j) = Attribute(screen, box.left + i, box.top + j);
      } else if (fill >= 0 && !outside[static_cast<std::size_t>(j) * w + i]) {
        canvas.at(x + i, y + j) = static_cast<std::uint8_t>(fill);
      }
    }
  }
}

Canvas DrawCanvas(const Surface& intro) {
  Canvas canvas{
      kCanvasWidth, kCanvasHeight,
      std::vector<std::uint8_t>(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight, kSky)};
  const int ground_top = kCanvasHeight - kGroundRows;
  for (int y = ground_top; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) canvas.at(x, y) = kGround;
  }
  const int plane_width = kPlaneBox.right - kPlaneBox.left + 1;
  CopyPicture(intro, kPlaneBox, canvas, (kCanvasWidth - plane_width) / 2, kPlaneTop, kPlaneFill);
  const int tank_width = kTankBox.right - kTankBox.left + 1;
  const int tank_height = kTankBox.bottom - kTankBox.top + 1;
  CopyPicture(intro, kTankBox, canvas, (kCanvasWidth - tank_width) / 2, ground_top - tank_height,
              -1);
  return canvas;
}

// The canvas sampled into a size x size RGBA image as `shape` places it: 8 x 8 samples a pixel.
std::vector<std::uint8_t> RenderIcon(const Canvas& canvas, const Surface& intro, int size,
                                     const IconShape& shape = kRounded) {
  constexpr int kSamples = 8;
  const double side = size * shape.picture, offset = (size - side) / 2;
  const double radius = side * shape.corners;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double sum[3] = {0, 0, 0};
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = px + (sx + 0.5) / kSamples - offset;
          const double v = py + (sy + 0.5) / kSamples - offset;
          if (u < 0 || v < 0 || u >= side || v >= side) continue;
          const double cx = std::clamp(u, radius, side - radius);
          const double cy = std::clamp(v, radius, side - radius);
          if ((u - cx) * (u - cx) + (v - cy) * (v - cy) > radius * radius) continue;
          const int x = std::min(canvas.width - 1, static_cast<int>(u / side * canvas.width));
          const int y = std::min(canvas.height - 1, static_cast<int>(v / side * canvas.height));
          const std::uint32_t rgb = bombdrop::ColourNumberToRgb(intro.palette[canvas.at(x, y)]);
          sum[0] += (rgb >> 16) & 255;
          sum[1] += (rgb >> 8) & 255;
          sum[2] += rgb & 255;
          ++inside;
        }
      }
      // On black, the samples outside the picture count as black; else they are transparent.
      const int share = shape.black ? kSamples * kSamples : inside;
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      for (int c = 0; c < 3; ++c) {
        out[c] = share ? static_cast<std::uint8_t>(std::lround(sum[c] / share)) : 0;
      }
      out[3] = shape.black
                   ? 255
                   : static_cast<std::uint8_t>(std::lround(255.0 * inside / (kSamples * kSamples)));
    }
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> bytes(length);
  if (!png_image_write_to_memory(&image, bytes.data(), &length, 0, rgba.data(), 0, nullptr)) {
    return {};
  }
  bytes.resize(length);
  return bytes;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file of PNG images: a header, one directory entry per image, the images.
std::vector<std::uint8_t> MakeIco(const std::vector<std::vector<std::uint8_t>>& pngs,
                                  const std::vector<int>& sizes) {
  std::vector<std::uint8_t> out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon
  PutLittleEndian(out, static_cast<std::uint32_t>(pngs.size()), 2);
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    const int side = sizes[i] >= 256 ? 0 : sizes[i];  // 0 stands for 256
    PutLittleEndian(out, static_cast<std::uint32_t>(side), 1);
    PutLittleEndian(out, static_cast<std::uint32_t>(side), 1);
    PutLittleEndian(out, 0, 1);   // no palette
    PutLittleEndian(out, 0, 1);   // reserved
    PutLittleEndian(out, 1, 2);   // colour planes
    PutLittleEndian(out, 32, 2);  // bits per pixel
    PutLittleEndian(out, static_cast<std::uint32_t>(pngs[i].size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "bombdrop-make-icons: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, ico, web;
  bool usage = argc < 2;
  for (int i = 1; i < argc && !usage; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--ico" || arg == "--web") && i + 1 < argc) {
      (arg == "--ico" ? ico : web) = argv[++i];
    } else if (folder.empty() && !arg.starts_with("--")) {
      folder = arg;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr, "usage: %s [DIR] [--ico FILE] [--web FOLDER]\n", argv[0]);
    return 2;
  }
  const bombdrop::ReplayResult run = bombdrop::RunReplay("snap:intro");
  const auto intro = run.snapshots.find("intro");
  if (run.status != 0 || intro == run.snapshots.end()) {
    return Fail("the intro did not come up (status " + std::to_string(run.status) + ")");
  }
  const Canvas canvas = DrawCanvas(intro->second);
  for (const int size : kThemeSizes) {
    if (folder.empty()) break;
    const std::string side = std::to_string(size);
    const std::filesystem::path apps = std::filesystem::path(folder) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    const std::vector<std::uint8_t> png = EncodePng(RenderIcon(canvas, intro->second, size), size);
    const std::string path = (apps / "bombdrop.png").string();
    if (png.empty() || !bombdrop::WriteWholeFile(path, png)) return Fail("cannot write " + path);
  }
  if (!ico.empty()) {
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const int size : kWindowsSizes)
      pngs.push_back(EncodePng(RenderIcon(canvas, intro->second, size), size));
    const std::vector<int> sizes(kWindowsSizes.begin(), kWindowsSizes.end());
    if (!bombdrop::WriteWholeFile(ico, MakeIco(pngs, sizes))) return Fail("cannot write " + ico);
  }
  if (!web.empty()) {
    std::error_code error;
    std::filesystem::create_directories(web, error);
    for (const WebIcon& icon : kWebIcons) {
      const std::vector<std::uint8_t> png =
          EncodePng(RenderIcon(canvas, intro->second, icon.size, icon.shape), icon.size);
      const std::string path = (std::filesystem::path(web) / icon.name).string();
      if (png.empty() || !bombdrop::WriteWholeFile(path, png)) return Fail("cannot write " + path);
    }
  }
  return 0;
}
