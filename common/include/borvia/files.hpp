// Whole-file read and atomic replace. Failures raise the interpreter's
// OSError, so a caller that shows str(error) shows the system's own text.
#pragma once

#include <string>

namespace borvia {

// The file's bytes as text; raises OSError when it cannot be read or is no
// regular file (a link to one is followed): a pipe, a device or a folder in
// its place never blocks or runs on.
std::string read_whole_file(const std::string& path);

// Raises the interpreter's PermissionError when an existing file at `path`
// may not be written by this user: a rename alone would pass over it on
// POSIX, so a replace asks first.
void refuse_read_only_file(const std::string& path);

// Writes `contents` to a new file in the same folder, flushes it to disk and
// renames it over `path`. On any failure the new file is removed, `path` is
// left as it was, and OSError is raised. A read-only `path` is refused, as
// writing into it would be.
void replace_file(const std::string& path, const std::string& contents);

// `text` with each "\n" turned into the platform's line break (os.linesep).
std::string with_platform_line_breaks(const std::string& text);

// Keeps an existing file that could not be read as a store under a second
// name, "<path>.unreadable-<YYYYmmdd-HHMMSS>" ("-2", "-3" and so on added
// when that is taken), so that the save about to replace it loses nothing;
// until then the file stays at `path`. Where the folder takes no second
// names, a copy, or for a file that cannot be read, the file moved aside.
// Returns the new name. Raises OSError when it cannot.
std::string keep_unreadable_file(const std::string& path);

}  // namespace borvia
