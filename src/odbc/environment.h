#pragma once
// The process-wide ODBC environment (ODBC 3 behaviour).
#include "odbc/handle.h"

namespace qz::odbc {

class Enviroment {
public:
    // Allocates the environment handle and asks for ODBC 3 behaviour.
    Enviroment();
    virtual ~Enviroment() = default;
    Enviroment(const Enviroment&) = delete;
    Enviroment& operator=(const Enviroment&) = delete;

    const Handle& getHandle() const { return handle_; }

    // The process-wide environment, made on first request and kept until the
    // process ends. When it cannot be made, the next request tries again.
    static Enviroment& instance();

private:
    Handle handle_;
};

}  // namespace qz::odbc
