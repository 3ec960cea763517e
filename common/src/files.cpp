#include "borvia/files.hpp"

#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace py = pybind11;

namespace borvia {
namespace {

// Reads errno at the moment of the call, so a caller that cleans up first must save errno and put
// it back.
[[noreturn]] void raise_os_error(const std::string& path) {
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

// Takes either separator: "a/b.txt" gives "a", and a bare "b.txt" gives ".".
[[maybe_unused]] std::string folder_of(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Staying in the target's folder keeps the later rename within one file system. The suffix is 21
// characters and a terminator, which fits the buffer.
std::string temporary_name_beside(const std::string& path) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                static_cast<unsigned long long>(generator()));
  return path + suffix;
}

#ifdef _WIN32
std::wstring wide(const std::string& text) {
  // With -1 as the length, the size counts the terminator: "ab" gives 3, so the string is made 2
  // long. A failed conversion gives 0 and an empty result.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
  return result;
}

FILE* open_file(const std::string& path, const wchar_t* mode) {
  return _wfopen(wide(path).c_str(), mode);
}

bool rename_over(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // MoveFileExW reports through GetLastError, while raise_os_error reads errno.
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

bool sync_file(FILE* file) { return _commit(_fileno(file)) == 0; }
bool is_read_only_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
}
void remove_file(const std::string& path) { _wremove(wide(path).c_str()); }
bool name_taken(const std::string& path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }
bool second_name(const std::string& path, const std::string& name) {
  if (CreateHardLinkW(wide(name).c_str(), wide(path).c_str(), nullptr)) return true;
  // keep_unreadable_file tells a taken name by EEXIST and then tries the next one.
  errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EIO;
  return false;
}
#else
FILE* open_file(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool rename_over(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool sync_file(FILE* file) { return fsync(fileno(file)) == 0; }
bool is_read_only_file(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), W_OK) != 0;
}
void remove_file(const std::string& path) { std::remove(path.c_str()); }
// Whether anything, even a file this user may not read, has that name.
bool name_taken(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as taken.
  return lstat(path.c_str(), &status) == 0;
}
// A second name for the file itself: refused when the name is taken.
bool second_name(const std::string& path, const std::string& name) { return link(path.c_str(), name.c_str()) == 0; }

// A renamed file is only durable once its folder entry is.
void sync_folder(const std::string& folder) {
  // A failure here is passed over: the rename has already taken place.
  const int handle = open(folder.c_str(), O_RDONLY);
  if (handle >= 0) {
    fsync(handle);
    close(handle);
  }
}
#endif

#ifdef _WIN32
// _wfopen takes its mode as wide text, fopen as plain text.
#define BORVIA_MODE(text) L##text
#else
#define BORVIA_MODE(text) text
#endif

[[noreturn]] void raise_not_regular_file(const std::string& path) {
  const py::object shown = py::module_::import("os").attr("fsdecode")(py::bytes(path));
  const py::str text = py::str("Not a regular file: {!r}").format(shown);
  PyErr_SetObject(PyExc_OSError, text.ptr());
  throw py::error_already_set();
}

// Opens `path` for reading only when it is a regular file (through any
// links): a pipe would block the read for ever and a device such as
// /dev/zero never end it. A folder is refused as opening it would be.
FILE* open_regular_file(const std::string& path) {
#ifdef _WIN32
  FILE* file = open_file(path, L"rb");
  if (!file) raise_os_error(path);
  struct _stat64 status {};
  if (_fstat64(_fileno(file), &status) == 0 && (status.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(file);
    raise_not_regular_file(path);
  }
  return file;
#else
  // Refused before it is opened, as opening some devices already acts;
  // checked again on what was opened, in case the name changed in between.
  const auto refuse_unless_regular = [&](const struct stat& status, int handle) {
    if (S_ISREG(status.st_mode)) return;
    if (handle >= 0) close(handle);
    if (!S_ISDIR(status.st_mode)) raise_not_regular_file(path);
    errno = EISDIR;
    raise_os_error(path);
  };
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) refuse_unless_regular(status, -1);
  // Not blocking, so that a pipe put there since cannot hold the open.
  const int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) raise_os_error(path);
  if (fstat(handle, &status) != 0) {
    const int failure = errno;
    close(handle);
    errno = failure;
    raise_os_error(path);
  }
  refuse_unless_regular(status, handle);
  FILE* file = fdopen(handle, "rb");
  if (!file) {
    const int failure = errno;
    close(handle);
    errno = failure;
    raise_os_error(path);
  }
  return file;
#endif
}

}  // namespace

std::string read_whole_file(const std::string& path) {
  FILE* file = open_regular_file(path);
  std::string contents;
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int saved_errno = errno;
  std::fclose(file);
  if (failed) {
    errno = saved_errno;
    raise_os_error(path);
  }
  return contents;
}

// A rename can replace a read-only file where the folder is writable, so the refusal has to be
// explicit. A missing file passes.
void refuse_read_only_file(const std::string& path) {
  if (!is_read_only_file(path)) return;
  errno = EACCES;
  raise_os_error(path);
}

void replace_file(const std::string& path, const std::string& contents) {
  refuse_read_only_file(path);
  const std::string temporary = temporary_name_beside(path);
  // The x refuses an existing name, so no other file is overwritten by the temporary one.
  FILE* file = open_file(temporary, BORVIA_MODE("wbx"));
  if (!file) raise_os_error(temporary);
  // The order matters: fflush hands the C library's buffer to the system, and only then can the
  // sync bring it to disk. The first step that fails skips the rest.
  bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() &&
            std::fflush(file) == 0 && sync_file(file);
  int failure = ok ? 0 : errno;
  // The file is closed in either case, but an earlier failure keeps its own errno.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && !rename_over(temporary, path)) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    // Removing the temporary file may change errno, so the saved failure is restored before
    // raising. The error names the target, not the temporary file.
    remove_file(temporary);
    errno = failure;
    raise_os_error(path);
  }
#ifndef _WIN32
  sync_folder(folder_of(path));
#endif
}

std::string with_platform_line_breaks(const std::string& text) {
  const std::string line_break = py::module_::import("os").attr("linesep").cast<std::string>();
  if (line_break == "\n") return text;
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // With "\r\n" as the line break, "a\nb" becomes "a\r\nb".
    if (c == '\n')
      result += line_break;
    else
      result += c;
  }
  return result;
}

std::string keep_unreadable_file(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".unreadable-" + stamp;
  for (int attempt = 1;; ++attempt) {
    // The first try has no number; later ones within the same second end in "-2", "-3" and so on.
    const std::string kept = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    // A second name keeps the file whole, even one this user may not read,
    // and leaves it in place until the save's own rename replaces it.
    if (second_name(path, kept)) return kept;
    // A file system without hard links may report another error even for a taken name. Without the
    // second test, the copy below could replace a file kept earlier.
    if (errno == EEXIST || name_taken(kept)) continue;
    // Where the folder takes no second names: a copy, or for a file that
    // cannot be read, the file itself moved aside.
    try {
      replace_file(kept, read_whole_file(path));
    } catch (const py::error_already_set&) {
      // Reached when either the read or the copy fails; after this move nothing is left at the
      // original path.
      if (!rename_over(path, kept)) raise_os_error(path);
    }
    return kept;
  }
}

}  // namespace borvia
