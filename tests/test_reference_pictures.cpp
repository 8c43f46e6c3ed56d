// Whole screens held by reference: each row of tests/reference/screens.txt is a replay whose last
// snapshot must match, pixel for pixel and colour for colour, the picture kept for it in
// tests/reference/LANGUAGE/NAME.png. A change anywhere on a screen shows here, not only in the
// pixels another test happens to name. When a change is meant, scripts/snapshots --record makes
// the pictures again and the review shows them as changed files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/snapshot.h"
#include "platform/options.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

const std::filesystem::path kReferenceFolder = BOMBDROP_REFERENCE_DIR;
const std::filesystem::path kDiffFolder = BOMBDROP_REFERENCE_DIFFS;

struct ReferenceScreen {
  std::string name;
  std::string language;
  std::string keys;
};

void PrintTo(const ReferenceScreen& screen, std::ostream* out) {
  *out << screen.language << "/" << screen.name << ": " << screen.keys;
}

// The table's rows, one for each language a row names; empty when the table cannot be read.
std::vector<ReferenceScreen> ReadTable() {
  std::vector<ReferenceScreen> screens;
  std::ifstream table(kReferenceFolder / "screens.txt");
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, languages, keys;
    fields >> name >> languages >> std::ws;
    std::getline(fields, keys);
    if (languages == "all") languages = "ru,uk,be,en";
    std::replace(languages.begin(), languages.end(), ',', ' ');
    std::istringstream each(languages);
    for (std::string language; each >> language;) screens.push_back({name, language, keys});
  }
  return screens;
}

// A picture as the reference files hold it: the palette's colours as 0xRRGGBB and an index for
// each pixel.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;
};

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

int Paeth(int left, int up, int up_left) {
  const int p = left + up - up_left;
  const int to_left = std::abs(p - left), to_up = std::abs(p - up),
            to_up_left = std::abs(p - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// An 8-bit indexed PNG, any row filters undone (the recorder writes none, but a file passed
// through an optimiser stays readable); nullopt with `error` set for anything else.
std::optional<IndexedPicture> ReadIndexedPng(const std::filesystem::path& path,
                                             std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot be read";
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    error = "is not a PNG file";
    return std::nullopt;
  }
  IndexedPicture picture;
  std::string stream;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::size_t length = BigEndian32(bytes, at);
    if (at + 12 + length > bytes.size()) break;
    const std::string type = bytes.substr(at + 4, 4);
    const std::size_t data = at + 8;
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian32(bytes, data));
      picture.height = static_cast<int>(BigEndian32(bytes, data + 4));
      if (bytes[data + 8] != 8 || bytes[data + 9] != 3 || bytes[data + 12] != 0) {
        error = "is not an 8-bit indexed PNG without interlacing";
        return std::nullopt;
      }
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 3 <= length; i += 3) {
        const auto byte = [&](std::size_t k) {
          return std::uint32_t{static_cast<unsigned char>(bytes[data + i + k])};
        };
        picture.palette.push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
      }
    } else if (type == "IDAT") {
      stream.append(bytes, data, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(picture.width) + 1;
  std::vector<std::uint8_t> rows(stride * picture.height);
  uLongf size = rows.size();
  if (rows.empty() ||
      uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                 stream.size()) != Z_OK ||
      size != rows.size()) {
    error = "has no whole image data";
    return std::nullopt;
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t filter = rows[y * stride];
    for (int x = 0; x < picture.width; ++x) {
      const int left = x > 0 ? picture.pixels[y * picture.width + x - 1] : 0;
      const int up = y > 0 ? picture.pixels[(y - 1) * picture.width + x] : 0;
      const int up_left = x > 0 && y > 0 ? picture.pixels[(y - 1) * picture.width + x - 1] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = Paeth(left, up, up_left);
          break;
        default:
          error = "has an unknown row filter";
          return std::nullopt;
      }
      picture.pixels[y * picture.width + x] =
          static_cast<std::uint8_t>(rows[y * stride + 1 + x] + predicted);
    }
  }
  return picture;
}

// The differences drawn for a reader: the reference's drawing in grey on black, every pixel
// whose colour changed in light red.
Surface DifferencePicture(const IndexedPicture& reference, const std::vector<bool>& changed) {
  Surface diff;
  diff.palette[1] = 56;  // dark grey
  diff.palette[2] = 60;  // light red
  for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
    const bool drawn = reference.pixels[i] != reference.pixels[0];
    diff.pixels[i] = changed[i] ? 2 : drawn ? 1 : 0;
  }
  return diff;
}

std::string TestName(const ::testing::TestParamInfo<ReferenceScreen>& info) {
  std::string name = info.param.language + "_" + info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class ReferencePicture : public ::testing::TestWithParam<ReferenceScreen> {};

TEST_P(ReferencePicture, MatchesTheScreen) {
  const ReferenceScreen& screen = GetParam();
  const std::string what = screen.language + "/" + screen.name;
  const std::optional<Language> language = LanguageFromText(screen.language);
  ASSERT_TRUE(language) << what << ": no language " << screen.language;
  ReplayOptions options;
  options.language = *language;
  const ReplayResult run = RunReplay(screen.keys, options);
  ASSERT_EQ(run.status, 0) << what << ": " << run.error;
  const auto shown = run.snapshots.find(screen.name);
  ASSERT_NE(shown, run.snapshots.end())
      << what << ": the keys take no snapshot named " << screen.name;
  const Surface& now = shown->second;

  const std::filesystem::path file = kReferenceFolder / screen.language / (screen.name + ".png");
  std::string error;
  const std::optional<IndexedPicture> reference = ReadIndexedPng(file, error);
  ASSERT_TRUE(reference) << file << " " << error << "; scripts/snapshots --record makes it";
  ASSERT_EQ(reference->width, kScreenWidth) << file;
  ASSERT_EQ(reference->height, kScreenHeight) << file;

  std::vector<bool> changed(now.pixels.size());
  int count = 0, left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
      const std::uint8_t index = reference->pixels[i];
      const std::uint32_t was = index < reference->palette.size() ? reference->palette[index] : ~0u;
      if (was == ColourNumberToRgb(now.palette[now.pixels[i]])) continue;
      changed[i] = true;
      ++count;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return;
  const std::filesystem::path folder = kDiffFolder / screen.language;
  std::filesystem::create_directories(folder);
  const std::filesystem::path now_file = folder / (screen.name + ".png");
  const std::filesystem::path diff_file = folder / (screen.name + ".diff.png");
  WriteSnapshotPng(now_file.string(), now);
  WriteSnapshotPng(diff_file.string(), DifferencePicture(*reference, changed));
  ADD_FAILURE() << what << ": " << count << " pixels differ from " << file << ", within (" << left
                << ", " << top << ")-(" << right << ", " << bottom
                << ").\n  The screen now: " << now_file
                << "\n  The differences in red: " << diff_file
                << "\n  If the change is meant: scripts/snapshots --record";
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferencePicture, ::testing::ValuesIn(ReadTable()), TestName);

// The table and the folder agree: every row has its picture, and no picture is left over from a
// row that went (the recorder removes those).
TEST(ReferencePictures, EachRowHasAPictureAndEachPictureARow) {
  const std::vector<ReferenceScreen> screens = ReadTable();
  ASSERT_FALSE(screens.empty()) << kReferenceFolder / "screens.txt"
                                << " has no rows";
  std::vector<std::filesystem::path> expected;
  for (const ReferenceScreen& screen : screens) {
    expected.push_back(kReferenceFolder / screen.language / (screen.name + ".png"));
    EXPECT_TRUE(std::filesystem::exists(expected.back())) << expected.back();
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kReferenceFolder)) {
    if (entry.path().extension() != ".png") continue;
    EXPECT_NE(std::find(expected.begin(), expected.end(), entry.path()), expected.end())
        << entry.path() << " belongs to no row of screens.txt";
  }
}

}  // namespace
}  // namespace bombdrop
