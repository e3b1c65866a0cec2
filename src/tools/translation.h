#pragma once
// The translation hook every Russian text of the program passes through.
#include <map>
#include <string>

namespace qz::tools {

// The process-wide translation table. Nothing fills the dictionary today,
// so translate() gives back its input; the hook stays for a future language.
class Locale {
public:
    static Locale& instance();
    virtual ~Locale() = default;

    // The entry for text when one exists and is not empty, else text itself.
    std::wstring translate(const std::wstring& text) const;

    std::wstring name = L"Russian";
    std::wstring id = L"Russian_Russia.1251";
    std::map<std::wstring, std::wstring> dictionary;
};

std::wstring translate(const std::wstring& text);

}  // namespace qz::tools
