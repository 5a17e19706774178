// Replacing a file without ever leaving a half-written one in its place: the new content goes to
// a temporary file beside the target, is flushed to the disk, and only then is renamed over the
// target, so a crash or a full disk leaves either the old file or the new one. The toolkit's own
// temporary-file commit removes the target before renaming and is not used for that reason.
#pragma once

#include <string_view>
#include <wx/string.h>

namespace rv {

// Writes `bytes` to `path` atomically; false (the target untouched, no temporary file left)
// when any step fails. A new file gets the permissions the process's umask allows; a replaced
// file keeps its own.
bool WriteFileAtomically(const wxString& path, std::string_view bytes);

// Reads a whole regular file of at most `maxBytes`; false for anything else (missing, a folder
// or device, too large, unreadable).
bool ReadRegularFile(const wxString& path, std::size_t maxBytes, std::string& bytes);

} // namespace rv
