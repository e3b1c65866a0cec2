/*
 * Turns numeric error codes of the XML library into messages for the user. Reported errors are
 * looked up in a fixed table by code, but only when they come from the library's well-formedness
 * domain; whatever the table does not answer falls back to a general sentence with the number in
 * it. Exceptions skip the table and get a sentence of their own. No state is kept between calls,
 * and the library's own wording is never passed on.
 */
#include "xml_tools/parser_messages.h"

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "tools/errors.h"

namespace qz::xml_tools {
namespace {

using xercesc::XMLErrs;

// One row of the table below. Rows are searched from the top and the first match is returned, so a
// second row with the same code would have no effect, and their order does not matter otherwise.
struct ErrorText {
    XMLErrs::Codes code;
    // The untranslated text, a literal that lives as long as the program. It goes through
    // tools::translate at each lookup and not when the table is built, since the table is a
    // compile-time constant.
    const wchar_t* text;
};

// The errors a document can meet in a parser that neither validates nor
// reads document types or namespaces.
constexpr ErrorText errorTexts[] = {
    {XMLErrs::EntityExpansionLimitExceeded, L"слишком много подстановок сущностей"},
    {XMLErrs::ExpectedCommentOrCDATA, L"ожидался комментарий или раздел CDATA"},
    {XMLErrs::ExpectedAttrName, L"ожидалось имя атрибута"},
    {XMLErrs::ExpectedEqSign, L"ожидался знак «=» после имени атрибута"},
    {XMLErrs::ExpectedElementName, L"ожидалось имя элемента"},
    {XMLErrs::CommentsMustStartWith, L"комментарий должен начинаться с «<!--»"},
    {XMLErrs::InvalidDocumentStructure, L"неверное строение документа"},
    {XMLErrs::ExpectedDeclString, L"ожидалось «version», «encoding» или «standalone»"},
    {XMLErrs::BadXMLVersion, L"неверная версия XML"},
    {XMLErrs::UnsupportedXMLVersion, L"версия XML не поддерживается"},
    {XMLErrs::UnterminatedXMLDecl, L"объявление XML не закрыто"},
    {XMLErrs::BadXMLEncoding, L"неверное имя кодировки"},
    {XMLErrs::BadStandalone, L"неверное значение «standalone»"},
    {XMLErrs::UnterminatedComment, L"комментарий не закрыт"},
    {XMLErrs::PINameExpected, L"ожидалось имя инструкции обработки"},
    {XMLErrs::UnterminatedPI, L"инструкция обработки не закрыта"},
    {XMLErrs::InvalidCharacter, L"недопустимый знак"},
    {XMLErrs::UnterminatedStartTag, L"открывающий тег не закрыт"},
    {XMLErrs::ExpectedAttrValue, L"ожидалось значение атрибута в кавычках"},
    {XMLErrs::UnterminatedEndTag, L"закрывающий тег не закрыт"},
    {XMLErrs::ExpectedEndOfTagX, L"закрывающий тег не соответствует открывающему"},
    {XMLErrs::ExpectedMarkup, L"ожидалась разметка"},
    {XMLErrs::NotValidAfterContent, L"после корневого элемента допустимы только комментарии и инструкции"},
    {XMLErrs::ExpectedComment, L"ожидался комментарий"},
    {XMLErrs::ExpectedCommentOrPI, L"ожидался комментарий или инструкция обработки"},
    {XMLErrs::ExpectedWhitespace, L"ожидался пробел"},
    {XMLErrs::ExpectedQuotedString, L"ожидалась строка в кавычках"},
    {XMLErrs::UnexpectedWhitespace, L"пробел здесь недопустим"},
    {XMLErrs::InvalidCharacterInAttrValue, L"недопустимый знак в значении атрибута"},
    {XMLErrs::TextDeclNotLegalHere, L"объявление текста здесь недопустимо"},
    {XMLErrs::InvalidCharacterRef, L"ссылка на недопустимый знак"},
    {XMLErrs::UnterminatedCharRef, L"ссылка на знак не закрыта"},
    {XMLErrs::ExpectedEntityRefName, L"ожидалось имя сущности"},
    {XMLErrs::EntityNotFound, L"неизвестная сущность"},
    {XMLErrs::NoUnparsedEntityRefs, L"ссылка на неразбираемую сущность недопустима"},
    {XMLErrs::UnterminatedEntityRef, L"ссылка на сущность не закрыта"},
    {XMLErrs::RecursiveEntity, L"сущность ссылается сама на себя"},
    {XMLErrs::PartialMarkupInEntity, L"разметка сущности не закончена"},
    {XMLErrs::MoreEndThanStartTags, L"закрывающих тегов больше, чем открывающих"},
    {XMLErrs::AttrAlreadyUsedInSTag, L"атрибут повторяется в теге"},
    {XMLErrs::BracketInAttrValue, L"знак «<» в значении атрибута"},
    {XMLErrs::Expected2ndSurrogateChar, L"нет второй половины суррогатной пары"},
    {XMLErrs::UnexpectedEOE, L"неожиданный конец сущности"},
    {XMLErrs::ExpectedNumericalCharRef, L"ожидалась числовая ссылка на знак"},
    {XMLErrs::BadSequenceInCharData, L"«]]>» в тексте недопустимо"},
    {XMLErrs::IllegalSequenceInComment, L"«--» в комментарии недопустимо"},
    {XMLErrs::UnterminatedCDATASection, L"раздел CDATA не закрыт"},
    {XMLErrs::HexRadixMustBeLowerCase, L"шестнадцатеричная ссылка на знак пишется «&#x»"},
    {XMLErrs::DeclStringRep, L"часть объявления XML повторяется"},
    {XMLErrs::DeclStringsInWrongOrder, L"части объявления XML не по порядку"},
    {XMLErrs::NoExtRefsInAttValue, L"ссылка на внешнюю сущность в значении атрибута"},
    {XMLErrs::XMLDeclMustBeLowerCase, L"объявление XML пишется строчными буквами"},
    {XMLErrs::BadDigitForRadix, L"недопустимая цифра в ссылке на знак"},
    {XMLErrs::EndedWithTagsOnStack, L"документ кончился внутри элемента"},
    {XMLErrs::NestedCDATA, L"вложенный раздел CDATA"},
    {XMLErrs::PartialTagMarkupError, L"разметка тега не закончена"},
    {XMLErrs::EmptyMainEntity, L"документ пуст"},
    {XMLErrs::CDATAOutsideOfContent, L"раздел CDATA вне корневого элемента"},
    {XMLErrs::Unexpected2ndSurrogateChar, L"вторая половина суррогатной пары без первой"},
    {XMLErrs::NoPIStartsWithXML, L"имя инструкции обработки не может начинаться с «xml»"},
    {XMLErrs::XMLDeclMustBeFirst, L"объявление XML должно стоять в начале документа"},
    {XMLErrs::XMLVersionRequired, L"в объявлении XML нет версии"},
    {XMLErrs::StandaloneNotLegal, L"«standalone» здесь недопустимо"},
    {XMLErrs::EncodingRequired, L"в объявлении текста нет кодировки"},
    {XMLErrs::XMLException_Fatal, L"знаки документа не прочитаны (кодировка или повреждённые байты)"},
    {XMLErrs::InvalidElementName, L"недопустимое имя элемента"},
    {XMLErrs::InvalidAttrName, L"недопустимое имя атрибута"},
    {XMLErrs::InvalidEntityRefName, L"недопустимое имя сущности"},
    {XMLErrs::DuplicateDocTypeDecl, L"объявление типа документа повторяется"},
};

}  // namespace

// The code alone does not identify an error: the library numbers the messages of each domain
// separately, so the same number in the validity domain means something else. EntityNotFound from
// the well-formedness domain gives «неизвестная сущность», while its number from another domain
// gives the general text.
std::wstring parserErrorText(unsigned int code, const XMLCh* domain) {
    // The domain is compared by its characters, not by its address, so a copy of the name matches
    // as well. A null domain skips the table.
    if (domain && xercesc::XMLString::equals(domain, xercesc::XMLUni::fgXMLErrDomain))
        for (const ErrorText& entry : errorTexts)
            if (static_cast<unsigned int>(entry.code) == code) return tools::translate(entry.text);
    // Reached for a null or other domain and for a code without a row; the number stays in the
    // text as the one clue to the cause.
    return tools::formatMessage(L"документ не является правильным XML (ошибка разборщика %1%)", code);
}

// Takes no domain and does not consult the table: exception codes are numbered apart from the
// reported errors, and a lookup could return the text of an unrelated error with the same number.
std::wstring parserExceptionText(unsigned int code) {
    return tools::formatMessage(L"документ не прочитан (ошибка разборщика %1%)", code);
}

}  // namespace qz::xml_tools
