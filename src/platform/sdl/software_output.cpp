#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/picture_output.h"

namespace bombdrop {

namespace {

using Rows = PictureRows;

// Drawn by the processor into the window's own pixels, where there is no graphics device: each
// pixel of the window mixed from the at most four picture pixels that enlarging by whole factors
// and then reducing smoothly would give it, and only the rows that changed sent to the display.
class SoftwareOutput : public PictureOutput {
 public:
  explicit SoftwareOutput(SDL_Window* window) : window_(window) {}
  ~SoftwareOutput() override {
    if (staging_) SDL_FreeSurface(staging_);
  }

  // The window's size in pixels. SDL before 2.26, as on many school systems, has no call for it;
  // there the window's size is its size in pixels too. Asking for the window's own pixels instead
  // would make them, at whatever size the window has, before the size is known to be drawable.
  PixelSize OutputSize() override {
    using SizeInPixels = void (*)(SDL_Window*, int*, int*);
    static const auto size_in_pixels =
        reinterpret_cast<SizeInPixels>(dlsym(RTLD_DEFAULT, "SDL_GetWindowSizeInPixels"));
    PixelSize size;
    if (size_in_pixels)
      size_in_pixels(window_, &size.width, &size.height);
    else
      SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
  }

  void Present(const Surface& surface, const Rows& changed, bool whole) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    if (target != target_ || target->w != target_size_.width || target->h != target_size_.height) {
      target_ = target;
      target_size_ = {target->w, target->h};
      Layout();
      whole = true;
    }
    if (rect_.width <= 0) return;
    SDL_Surface* draw = target;
    // The window's pixels as this program writes them (X's own 24-bit form is the same); any
    // other form goes through a copy that SDL converts.
    const bool direct = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xFF0000 &&
                        target->format->Gmask == 0xFF00 && target->format->Bmask == 0xFF;
    if (!direct) {
      if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ =
            SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!staging_) return;
      }
      draw = staging_;
    }
    if (SDL_MUSTLOCK(draw)) SDL_LockSurface(draw);
    if (whole) SDL_FillRect(draw, nullptr, SDL_MapRGB(draw->format, 0, 0, 0));
    const Rows mixed = scaler_.MixRows(surface, whole ? Rows().set() : changed);
    auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(draw->pixels) +
                                                    rect_.y * draw->pitch) +
                   rect_.x;
    std::vector<SDL_Rect> bands;
    for (const RowBand& band : scaler_.WriteRows(mixed, origin, draw->pitch))
      bands.push_back({rect_.x, rect_.y + band.first, rect_.width, band.count});
    if (SDL_MUSTLOCK(draw)) SDL_UnlockSurface(draw);
    if (whole) {
      if (!direct) SDL_BlitSurface(staging_, nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window_);
    } else if (!bands.empty()) {
      if (!direct) {
        for (SDL_Rect band : bands) {
          SDL_Rect to = band;
          SDL_BlitSurface(staging_, &band, target, &to);
        }
      }
      SDL_UpdateWindowSurfaceRects(window_, bands.data(), int(bands.size()));
    }
  }

 private:
  void Layout() {
    rect_ = PictureRect(target_size_.width, target_size_.height);
    scaler_.Resize(rect_.width, rect_.height);
  }

  SDL_Window* window_;
  SDL_Surface* target_ = nullptr;
  PixelSize target_size_;
  SDL_Surface* staging_ = nullptr;
  PixelRect rect_;
  PictureScaler scaler_;
};

}  // namespace

std::unique_ptr<PictureOutput> MakeSoftwareOutput(SDL_Window* window) {
  return std::make_unique<SoftwareOutput>(window);
}

}  // namespace bombdrop
