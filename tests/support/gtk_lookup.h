#pragma once
// GTK's own functions, looked up at run time: the tests build without GTK's
// headers, and the program's libraries keep GTK to themselves.
#include <dlfcn.h>

namespace qz::wx::testing {

// Null when the process has no such function.
template <class F>
F gtkFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace qz::wx::testing
