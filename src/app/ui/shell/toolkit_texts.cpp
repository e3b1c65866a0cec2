#include "app/ui/shell/toolkit_texts.h"

#include <memory>

#include <wx/translation.h>

#include "tools/logger.h"
#include "tools/translation.h"

namespace qz::Tavrin {

bool useToolkitRussianTexts() {
    // A wxLocale would also set the C run-time's locale, numbers included.
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(wxS("ru"));
    const bool found = translations->AddStdCatalog();
    wxTranslations::Set(translations.release());  // the toolkit owns it from here
    if (!found)
        tools::Logger::instance().log(tools::translate(
            L"Русский каталог текстов wxWidgets не найден (пакет wx3.2-i18n): окно справки и "
            L"сообщения о печати говорят по-английски"));
    return found;
}

}  // namespace qz::Tavrin
