// The two pages a report shows besides its own: the error page of a failed
// run and the footer of every printed page. Both are UTF-8, as every narrow
// text of the program, and say so.
#include "app/core/reports/html_text.h"
#include "app/core/reports/report.h"
#include "app/core/reports/report_list.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

using tools::translate;

std::wstring pageStart() {
    return L"<HTML><META http-equiv='Content-Type' content='text/html; charset=" +
           translate(L"UTF-8") + L"' /><BODY>";
}

}  // namespace

std::wstring Report::stylesheetPath() const {
    return (owner ? owner->getDirectory() : std::wstring()) + stylesheet;
}

std::wstring Report::errorPage(const std::wstring& message) const {
    return pageStart() + L"<H3>" + translate(L"Ошибка при выполнении отчета") + L"</H3>" +
           translate(L"Сообщение: ") + L"<PRE>" + escapeHtml(message) + L"</PRE><H3>" +
           translate(L"Параметры отчета") + L"</H3>" + translate(L"Наименование: ") +
           escapeHtml(label) + L"<BR />" + translate(L"Источник данных: ") +
           escapeHtml(inputTag) + L"<BR />" + translate(L"Стиль: ") +
           escapeHtml(stylesheetPath()) + L"</BODY></HTML>";
}

std::wstring Report::footerHtml() const {
    // The printout replaces the two markers with the page number and the page count.
    return pageStart() + L"<I><FONT SIZE='-1'><TABLE><TR><TD ALIGN='RIGHT'>" + escapeHtml(label) +
           L", " + translate(L"страница @PAGENUM@ из @PAGESCNT@") +
           L"</TD></TR></TABLE></FONT></I></BODY></HTML>";
}

}  // namespace qz::Tavrin
