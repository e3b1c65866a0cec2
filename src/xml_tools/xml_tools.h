#pragma once
// The process-wide set-up of the XML library.
#include <mutex>

namespace qz::xml_tools {

// Its existence means the XML library is set up: the constructor
// initialises the platform, the destructor terminates it. One instance at
// most, made by initialize() and kept until the process ends, because DOM
// trees held anywhere in the program need the platform while they live.
class XMLTools {
public:
    // Sets the library up once; later calls do nothing. When the set-up
    // fails, no instance stays, the error propagates and the next call tries again.
    static void initialize();

    ~XMLTools();
    XMLTools(const XMLTools&) = delete;
    XMLTools& operator=(const XMLTools&) = delete;

private:
    XMLTools();
};

}  // namespace qz::xml_tools
