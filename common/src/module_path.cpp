/*
 * Finds the file this code was loaded from by asking the system which module contains the address
 * of one of its own functions, then derives the folder from it. That names the shared library
 * itself and not the host's executable.
 */
#include "borvia/module_path.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#endif

namespace borvia {

std::string loaded_module_file() {
#ifdef _WIN32
  HMODULE module = nullptr;
  // The reference count is left unchanged, so the handle needs no matching FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&loaded_module_file), &module);
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(module, buffer, 32768);
  // The first call only measures the UTF-8 size. The length is passed explicitly, so no terminator
  // is counted in it.
  const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string path(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), path.data(), size, nullptr, nullptr);
  return path;
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&loaded_module_file), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
#endif
}

std::string own_module_file() {
#ifdef _WIN32
  return loaded_module_file();
#else
  const std::string loaded = loaded_module_file();
  char resolved[PATH_MAX];
  // realpath follows symbolic links; if it fails, the path as loaded is returned.
  return realpath(loaded.c_str(), resolved) ? std::string(resolved) : loaded;
#endif
}

std::string own_module_folder() {
  const std::string file = own_module_file();
  const auto cut = file.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : file.substr(0, cut);
}

}  // namespace borvia
