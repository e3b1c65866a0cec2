/*
 * Translates the wide takenKeyText and narrows it into the exception's what() text.
 */
#include "odbc/taken_key.h"

#include "tools/text.h"
#include "tools/translation.h"

namespace qz::odbc {

taken_key_error::taken_key_error() : std::runtime_error(tools::toNarrow(tools::translate(takenKeyText))) {}

}  // namespace qz::odbc
