// Where the module's own file lies. An extension module's __file__ is not
// set while its init function runs, so the folder comes from the shared
// library that holds this code.
#pragma once

#include <string>

namespace borvia {

// Full path of the shared library (the extension module) this code is in.
std::string own_module_file();

// Its folder, without a trailing separator.
std::string own_module_folder();

}  // namespace borvia
