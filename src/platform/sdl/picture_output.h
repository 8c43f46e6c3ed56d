// The two ways the SDL window back end puts the picture into its window.
#pragma once

#include <SDL.h>

#include <memory>

#include "display/backend.h"
#include "platform/picture_scale.h"
#include "platform/window_geometry.h"

namespace bombdrop {

// Where a picture goes and how it is drawn there: the two ways below.
class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // Presents `surface`: `changed` marks the rows that differ from the last call, `whole` asks
  // for the whole window to be painted again (its size changed, it was uncovered, ...).
  virtual void Present(const Surface& surface, const PictureRows& changed, bool whole) = 0;
  // The size of the area to draw into now.
  virtual PixelSize OutputSize() = 0;
  // The largest area the output can draw into (0 for no limit of its own).
  virtual PixelSize LargestOutput() { return {}; }
  // Everything on the graphics device was lost; false when it cannot be made again.
  virtual bool Restore() { return true; }
  // What was drawn on the device's drawing targets was lost (the device was reset).
  virtual void TargetsLost() {}
};

// Through SDL's renderer on a graphics device: the picture as a texture, enlarged by whole
// factors on the device, then reduced smoothly to the window. Takes the renderer over.
std::unique_ptr<PictureOutput> MakeRendererOutput(SDL_Renderer* renderer);

// Drawn by the processor into the window's own pixels, where there is no graphics device.
std::unique_ptr<PictureOutput> MakeSoftwareOutput(SDL_Window* window);

}  // namespace bombdrop
