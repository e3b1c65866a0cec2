#pragma once
// The source tree of the running test, for tests that read shipped files.
// A shared compiler cache may give __FILE__ relative to the build folder
// (where the compiler ran: two levels above the test executable).
#include <unistd.h>

#include <filesystem>

namespace qz::testing {

inline std::filesystem::path sourceTree() {
    namespace fs = std::filesystem;
    fs::path here(__FILE__);  // <source>/tests/support/source_folder.h
    if (here.is_relative())
        here = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / here;
    return fs::weakly_canonical(here).parent_path().parent_path().parent_path();
}

}  // namespace qz::testing
