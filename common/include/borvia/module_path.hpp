// Where the module's own file lies. An extension module's __file__ is not
// set while its init function runs, so the folder comes from the shared
// library that holds this code.
#pragma once

#include <string>

namespace borvia {

// Full path of the shared library (the extension module) this code is in;
// on POSIX with symbolic links resolved.
std::string own_module_file();

// The path the loader was given for that library, as the interpreter's
// module __file__ names it: symbolic links are kept (a folder linked into
// the host's add-in folder stays the linked path).
std::string loaded_module_file();

// Its folder, without a trailing separator.
std::string own_module_folder();

}  // namespace borvia
