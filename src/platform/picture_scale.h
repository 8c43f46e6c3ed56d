// The picture at any size in software, sharp: each pixel first enlarged by whole factors (as
// PreScale gives them), then the enlarged picture reduced smoothly, by linear interpolation
// between the centres of its pixels, to the size asked for. The same two steps a window's
// graphics card takes, for back ends that draw the picture themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/backend.h"
#include "platform/rows_changed.h"

namespace bombdrop {

// Output rows `first` to `first + count - 1`, written in one go.
struct RowBand {
  int first = 0, count = 0;
};

// The two steps laid out for one output size. Each picture row is first mixed across to the
// output's width and kept; each output row is then mixed from the two kept rows it lies between.
// So a picture that changed in a few rows costs only the output rows over those rows.
class PictureScaler {
 public:
  // Lays the scaler out for `width` x `height` output pixels; the rows mixed before are
  // forgotten. Nothing is mixed or written for a width or height below 1.
  void Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Mixes the picture rows `changed` across from the attributes through the palette registers.
  // Returns the rows mixed: every row when the colours changed or the scaler was laid out anew.
  PictureRows MixRows(const Surface& surface, const PictureRows& changed);

  // Writes every output row that lies over a picture row in `rows` into `out` (the output's top
  // left pixel, rows `pitch` bytes apart); the rows written, as bands from the top.
  std::vector<RowBand> WriteRows(const PictureRows& rows, std::uint32_t* out,
                                 std::ptrdiff_t pitch) const;

 private:
  // Where one output pixel's centre falls between two picture pixels: the nearer first, and the
  // weight of the second in 1/256.
  struct Tap {
    int first = 0, second = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> Taps(int size, int source, int factor);
  // Which rows to mix, and forgets that the scaler is new.
  PictureRows RowsToMix(const PictureRows& changed);

  int width_ = 0, height_ = 0;
  std::vector<Tap> column_taps_, row_taps_;
  std::vector<std::uint32_t> across_;        // every picture row mixed across, width_ pixels each
  bool fresh_ = true;                        // laid out, nothing mixed yet
  std::array<std::uint32_t, 16> colours_{};  // the colours the rows were mixed with
};

}  // namespace bombdrop
