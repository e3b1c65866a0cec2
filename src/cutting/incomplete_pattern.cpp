/*
 * Raises the error that required reports for an empty pointer, with what in the message.
 */
#include "cutting/incomplete_pattern.h"

#include "tools/errors.h"

namespace qz::cutting {

void throwIncompletePattern(const wchar_t* what) {
    QZ_THROW(incomplete_pattern, L"Карта раскроя неполна: не задан объект [%1%]", std::wstring(what));
}

}  // namespace qz::cutting
