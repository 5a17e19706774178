// Where the files that graph records and value tables name are found.
//
// A file name found inside a worksheet or a record is outside input: it is resolved against the
// worksheet's folder when relative, and opened or written only through core/fileio.h (regular files
// only, atomic replacement).
#pragma once

#include <string>

namespace rv {

// The path as the file system sees it (UTF-8), relative names joined to baseFolder when given.
std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder);

} // namespace rv
