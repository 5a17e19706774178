// The diagram clipboard image: the settings of one diagram record (no labels, no graphs) as 8360
// bytes of fixed fields, little-endian, texts as UTF-16LE fields of 100 units. Other processes
// and other versions of the program read and write the same bytes, so the layout is fixed field
// by field through the byte codec; bytes between the named fields carry the remaining members of
// the axis and diagram settings in their order and are never relied on when read.
//
// An image on the clipboard or in a drop comes from another process: the reader checks it whole
// before anything of it is used, and refuses it rather than paste a diagram that cannot be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteWriter;
class DiagDataObj;

namespace rv {

inline constexpr std::size_t kDiagramImageBytes = 8360;
// Offsets of the fields other code and tests name.
inline constexpr std::size_t kImagePoints = 0;
inline constexpr std::size_t kImageSettings1 = 1760;
inline constexpr std::size_t kImageSettings2 = 4472;
inline constexpr std::size_t kImageSettingsBytes = 2712;
inline constexpr std::size_t kImageAxisBytes = 248;
inline constexpr std::size_t kImageAutoMode = 7184;
inline constexpr std::size_t kImageWinXPos = 7192;
inline constexpr std::size_t kImageWinYPos = 7196;
inline constexpr std::size_t kImageWinHeight = 7200;
inline constexpr std::size_t kImageWinWidth = 7204;
inline constexpr std::size_t kImageColour = 7216;
// Within a settings block: the Y axes, the current-slot index of an axis array (from the array's
// start), the display conversion.
inline constexpr std::size_t kSettingsYAxes = 1248;
inline constexpr std::size_t kAxisArrayIndex = 1240;
inline constexpr std::size_t kSettingsConversion = 2496;
// Within an axis record: Min and Max.
inline constexpr std::size_t kAxisMin = 208;
inline constexpr std::size_t kAxisMax = 216;

// A window placed from an image stays within these (in 1/96 inch): a position from 0 to
// kMaxImagePlace, a side from kMinImageSide to kMaxImageSide.
inline constexpr std::int32_t kMaxImagePlace = 1 << 20;
inline constexpr std::int32_t kMinImageSide = 20;
inline constexpr std::int32_t kMaxImageSide = 16384;

// The image of the record's settings (AkGraph as it stands; graphs and labels are not carried).
void WriteDiagramImage(const DiagDataObj& data, ByteWriter& out);
std::vector<std::uint8_t> MakeDiagramImage(const DiagDataObj& data);

// Reads an image into `data`'s settings and geometry (its labels and graphs stay). Refused, with
// `data` unchanged, when it is shorter than an image, an axis array's current slot is beyond the
// last, a conversion is unknown, or the settings are not drawable as they stand (an axis range
// that fails its test, a digit or point count out of bounds). Texts end at their fields' ends;
// the window's place and size are brought within the bounds above.
bool ReadDiagramImage(const std::uint8_t* bytes, std::size_t size, DiagDataObj& data);

} // namespace rv
