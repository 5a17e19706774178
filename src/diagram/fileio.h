// Where the files that graph records and value tables name are found.
//
// A file name found inside a worksheet or a record is outside input: it is resolved against the
// worksheet's folder when relative, and opened or written only through core/fileio.h (regular files
// only, atomic replacement).
#pragma once

#include <cstdio>
#include <string>

namespace rv {

// The path as the file system sees it (UTF-8), relative names joined to baseFolder when given.
std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder);

// A C stream on a wide path and a wide C mode ("r", "rb", "w", "a", with "+" and "b" as the C
// library takes them); null when it cannot be opened. Only a regular file is opened, for reading
// and for writing alike: a FIFO or a device named in a worksheet would block or never end. A mode
// that writes truncates or appends to the file itself; the program's own saves replace files
// through core/fileio.h instead.
std::FILE* FOpenWide(const wchar_t* path, const wchar_t* mode);

} // namespace rv
