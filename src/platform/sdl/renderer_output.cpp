/*
 * Draws the picture in three steps: changed rows go into one texture, that texture is copied
 * enlarged into a second, and the second is scaled into the window. The second is kept between
 * calls and redrawn only when its flag says it is stale or its factors change. Restore makes the
 * first texture, which the constructor does not, so it has to succeed before Present can show a
 * picture.
 */
#include <cstdint>

#include "platform/sdl/picture_output.h"
#include "platform/sdl/x11.h"

namespace bombdrop {

namespace {

using Rows = PictureRows;

// Through SDL's renderer on a graphics device: the picture as a texture, enlarged by whole
// factors on the device, then reduced smoothly to the window.
class RendererOutput : public PictureOutput {
 public:
  explicit RendererOutput(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      max_texture_ = {info.max_texture_width, info.max_texture_height};
    }
  }
  ~RendererOutput() override {
    if (x11::WindowGone()) return;  // see WindowBackend::Shutdown
    // Textures go before the renderer, since destroying the renderer frees those it still has.
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (picture_) SDL_DestroyTexture(picture_);
    SDL_DestroyRenderer(renderer_);
  }
  bool Restore() override {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (picture_) SDL_DestroyTexture(picture_);
    // The enlarged texture is left for PrepareEnlarged to make, which also marks it stale. The new
    // picture texture has no content yet: the next Present fills it only if every row is marked
    // changed, or none is and `whole` is set.
    enlarged_ = nullptr;
    enlarged_scale_ = {};
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    return true;
  }
  // The picture texture is no drawing target, so the enlarged one can be redrawn from it without
  // an upload.
  void TargetsLost() override { enlarged_current_ = false; }
  PixelSize OutputSize() override {
    PixelSize size;
    SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
    return size;
  }
  PixelSize LargestOutput() override { return max_texture_; }

  void Present(const Surface& surface, const Rows& changed, bool whole) override {
    if (changed.any() || whole) {
      // Marked rows alone are sent even when `whole` is set; with none marked, a whole repaint
      // sends all 350.
      Upload(surface, changed.any() ? changed : Rows().set());
      enlarged_current_ = false;
    }
    const PixelSize out = OutputSize();
    const PixelRect rect = PictureRect(out.width, out.height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens what the picture's rectangle leaves uncovered, and the whole window when that
    // rectangle is empty.
    SDL_RenderClear(renderer_);
    if (rect.width > 0) {
      const SDL_Rect to{rect.x, rect.y, rect.width, rect.height};
      if (PrepareEnlarged(rect)) {
        SDL_RenderCopy(renderer_, enlarged_, nullptr, &to);
      } else {  // no enlarging on this renderer: one smooth step then
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, picture_, nullptr, &to);
        // Back to nearest, which the enlarging step relies on for sharp pixels.
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
      }
    }
    SDL_RenderPresent(renderer_);
  }

 private:
  // Only the band of rows that changed goes to the device.
  void Upload(const Surface& surface, const Rows& changed) {
    // At least one row must be set, or the searches below would run off the set; Present sees to
    // that. Rows 10 and 20 give a band of 11 rows from row 10.
    int first = 0, last = kScreenHeight - 1;
    while (!changed[first]) ++first;
    while (!changed[last]) --last;
    const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &band, &pixels, &pitch) != 0) return;
    const auto colours = PictureColours(surface);
    // Unchanged rows inside the band are written too, as a locked texture need not hold its old
    // pixels.
    for (int y = first; y <= last; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                   (y - first) * pitch);
      const std::uint8_t* attributes = surface.pixels.data() + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[attributes[x] & 15];
    }
    SDL_UnlockTexture(picture_);
  }

  bool PrepareEnlarged(const PixelRect& rect) {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    const PixelSize scale =
        PreScale(rect.width, rect.height, max_texture_.width, max_texture_.height);
    // A resize that leaves the whole factors alone keeps the texture. Factors 2 and 3 would make
    // it 1280 by 1050.
    if (!enlarged_ || !(scale == enlarged_scale_)) {
      if (enlarged_) SDL_DestroyTexture(enlarged_);
      enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    kScreenWidth * scale.width, kScreenHeight * scale.height);
      enlarged_scale_ = scale;
      enlarged_current_ = false;
      if (!enlarged_) return false;
      SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
    }
    if (!enlarged_current_) {
      if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return false;
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      // Drawing goes back to the window, where Present copies the result.
      SDL_SetRenderTarget(renderer_, nullptr);
      enlarged_current_ = true;
    }
    return true;
  }

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;   // 640x350, as the surface holds it
  SDL_Texture* enlarged_ = nullptr;  // picture_ enlarged by whole factors, pixels kept sharp
  PixelSize enlarged_scale_;
  bool enlarged_current_ = false;
  PixelSize max_texture_;
};

}  // namespace

std::unique_ptr<PictureOutput> MakeRendererOutput(SDL_Renderer* renderer) {
  return std::make_unique<RendererOutput>(renderer);
}

}  // namespace bombdrop
