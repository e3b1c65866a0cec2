#include "app/imports/v1_task_file.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>

#include "app/imports/imported_text.h"
#include "domains/number_text.h"
#include "domains/unit_formats.h"
#include "pvn/order.h"
#include "tools/errors.h"
#include "xml_tools/dom_parser.h"
#include "xml_tools/xml_text.h"

namespace qz::Tavrin {
namespace {

using xercesc::DOMElement;
using Elements = std::vector<const DOMElement*>;

const std::wstring rootName = L"SerializationDocument";

// The element children of the parents that bear the name ("*": any), in
// document order.
Elements children(const Elements& parents, const std::wstring& name) {
    Elements found;
    for (const DOMElement* parent : parents)
        for (const DOMElement* child = parent->getFirstElementChild(); child;
             child = child->getNextElementSibling())
            if (name == L"*" || xml_tools::tagName(*child) == name) found.push_back(child);
    return found;
}

Elements path(const Elements& start, std::initializer_list<const wchar_t*> names) {
    Elements found = start;
    for (const wchar_t* name : names) found = children(found, name);
    return found;
}

// The text of an element: all the text inside it, as an XPath string.
std::wstring textOf(const DOMElement& element) {
    return xml_tools::fromXMLText(element.getTextContent());
}

std::optional<std::wstring> attributeOf(const DOMElement& element, const wchar_t* name) {
    const std::u16string xmlName = xml_tools::toXMLText(name);
    if (!element.hasAttribute(xmlName.c_str())) return std::nullopt;
    return xml_tools::attribute(element, name);
}

// The text of the first element, empty for none (an XPath string of a node set).
std::wstring firstText(const Elements& elements) {
    return elements.empty() ? std::wstring() : textOf(*elements.front());
}

bool isXPathSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// An XPath number: optional minus, digits with an optional fraction, blanks
// around; nothing when the text is no such number.
std::optional<double> xpathNumber(const std::wstring& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isXPathSpace(text[begin])) ++begin;
    while (end > begin && isXPathSpace(text[end - 1])) --end;
    std::size_t pos = begin;
    if (pos < end && text[pos] == L'-') ++pos;
    std::size_t digits = 0;
    bool point = false;
    for (; pos < end; ++pos) {
        if (text[pos] >= L'0' && text[pos] <= L'9') {
            ++digits;
        } else if (text[pos] == L'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return domains::number_text::parseDouble(text.substr(begin, end - begin));
}

// A number of the file made whole as the previous version did: a millionth
// added, the fraction dropped.
std::int32_t wholeNumber(const std::wstring& text, const std::wstring& where) {
    const auto number = xpathNumber(text);
    const double whole = number ? std::trunc(*number + 0.000001) : 0;
    if (!number || whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max())
        QZ_THROW(std::logic_error,
                 L"Неверный формат задания: [%1%] не является целым числом в [%2%]", text, where);
    return static_cast<std::int32_t>(whole);
}

// "[x]" less its enclosing characters; shorter texts are taken whole.
std::wstring withoutEnclosing(const std::wstring& text) {
    return text.size() < 2 ? text : text.substr(1, text.size() - 2);
}

// Elements by the value of their attribute "primaryKey", each key with its
// elements in document order.
class KeyIndex {
public:
    KeyIndex() = default;
    explicit KeyIndex(const Elements& elements) {
        for (const DOMElement* element : elements)
            if (const auto key = attributeOf(*element, L"primaryKey"))
                index_[*key].push_back(element);
    }

    // The first child of the name among the children of the key's elements,
    // in document order, that accept takes; none when there is none.
    template <class Accept>
    const DOMElement* firstChild(const std::wstring& key, const std::u16string& name,
                                 Accept accept) const {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        for (const DOMElement* element : found->second)
            for (const DOMElement* child = element->getFirstElementChild(); child;
                 child = child->getNextElementSibling())
                if (xercesc::XMLString::equals(child->getTagName(), name.c_str()) && accept(*child))
                    return child;
        return nullptr;
    }

    std::wstring firstText(const std::wstring& key, const std::u16string& name) const {
        const DOMElement* child = firstChild(key, name, [](const DOMElement&) { return true; });
        return child ? textOf(*child) : std::wstring();
    }

private:
    std::unordered_map<std::wstring, Elements> index_;
};

// What the file says of one part, read once per key.
struct DetailValues {
    std::wstring label;
    double width = 0;
    double height = 0;
    bool rotable = false;
};

// Reads the parts of one document; the order is not touched. Packs and
// parts are read once per key: packs that share a key share their values,
// and a key's elements are not walked again for each of its packs.
class TaskReader {
public:
    explicit TaskReader(const xercesc::DOMDocument& document) {
        if (const DOMElement* element = document.getDocumentElement();
            element && xml_tools::tagName(*element) == rootName)
            root_.push_back(element);
        project_ = path(root_, {L"SerializationRoots", L"project"});
        const Elements tasks = children(project_, L"task");
        count_ = wholeNumber(firstText(children(tasks, L"details-size")),
                             L"/SerializationDocument/SerializationRoots/project/task/details-size");
        multiplicator_ =
            wholeNumber(firstText(children(project_, L"multiplicator")),
                        L"/SerializationDocument/SerializationRoots/project/multiplicator");
        for (const DOMElement* task : tasks) taskEntries_.push_back(children({task}, L"*"));
        packs_ = KeyIndex(path(root_, {L"DetailPackTable", L"DetailPack"}));
        details_ = KeyIndex(path(root_, {L"DetailTable", L"Detail"}));
        // Sizes are metres in the file, whatever unit the user works in.
        metres_.scale = 1;
    }

    std::vector<pvn::PartComponent> parts() {
        std::vector<pvn::PartComponent> parts;
        for (std::int32_t i = 0; i < count_; ++i) {
            const std::wstring& pack = packKey(i);
            const DetailValues& detail = detailValues(detailKey(pack));
            const std::int32_t count = quantity(pack);
            pvn::PartComponent& part = parts.emplace_back();
            part.setLabel(detail.label);
            part.setWidth(detail.width);
            part.setHeight(detail.height);
            part.setQuantity(count);
            part.setRotable(detail.rotable);
        }
        return parts;
    }

    std::wstring projectName() const {
        return withoutControlCharacters(withoutEnclosing(firstText(children(project_, L"name"))));
    }

private:
    // The packs are a task's child elements from the second on.
    const std::wstring& packKey(std::int32_t index) {
        const auto position = static_cast<std::size_t>(index) + 1;
        for (const Elements& entries : taskEntries_)
            if (position < entries.size())
                if (auto key = attributeOf(*entries[position], L"primaryKey")) {
                    packKey_ = std::move(*key);
                    return packKey_;
                }
        QZ_THROW(std::logic_error, L"Неверный формат задания: нет пакета деталей номер %1% из %2%",
                 index + 1, count_);
    }

    std::int32_t quantity(const std::wstring& pack) {
        const auto known = quantities_.find(pack);
        if (known != quantities_.end()) return known->second;
        const std::wstring where = L"DetailPack [" + pack + L"]";
        const std::int64_t quantity =
            std::int64_t{wholeNumber(packs_.firstText(pack, u"quantity"), where + L" quantity")} *
            multiplicator_;
        // A negative count of parts would make the order's balances meaningless;
        // one beyond the bounds of the quantity field, an order that does not load.
        const auto& pieces = domains::DisplayUnits::instance().pieces;
        if (quantity < pieces.min || quantity > pieces.max)
            QZ_THROW(std::logic_error,
                     L"Неверный формат задания: недопустимое количество деталей %1% в [%2%]",
                     quantity, where);
        return quantities_.emplace(pack, static_cast<std::int32_t>(quantity)).first->second;
    }

    const std::wstring& detailKey(const std::wstring& pack) {
        const auto known = detailKeys_.find(pack);
        if (known != detailKeys_.end()) return known->second;
        std::optional<std::wstring> key;
        packs_.firstChild(pack, u"detail-reference", [&](const DOMElement& reference) {
            key = attributeOf(reference, L"primaryKey");
            return key.has_value();
        });
        return detailKeys_.emplace(pack, key.value_or(std::wstring())).first->second;
    }

    const DetailValues& detailValues(const std::wstring& detail) {
        const auto known = readDetails_.find(detail);
        if (known != readDetails_.end()) return known->second;
        DetailValues values;
        values.label =
            withoutControlCharacters(withoutEnclosing(details_.firstText(detail, u"id")));
        values.width = size(detail, u"width", L"width");
        values.height = size(detail, u"height", L"height");
        values.rotable = details_.firstText(detail, u"rotable") == L"true";
        return readDetails_.emplace(detail, std::move(values)).first->second;
    }

    double size(const std::wstring& detail, const std::u16string& name, const wchar_t* shown) const {
        try {
            return metres_.fromString(details_.firstText(detail, name));
        } catch (const std::logic_error& error) {
            throw std::logic_error(tools::toNarrow(tools::formatMessage(
                L"Задание, деталь [%1%], [%2%]: %3%", detail, shown, tools::toWide(error.what()))));
        }
    }

    Elements root_;
    Elements project_;
    std::vector<Elements> taskEntries_;
    std::int32_t count_ = 0;
    std::int32_t multiplicator_ = 1;
    KeyIndex packs_;
    KeyIndex details_;
    std::wstring packKey_;
    std::unordered_map<std::wstring, std::int32_t> quantities_;
    std::unordered_map<std::wstring, std::wstring> detailKeys_;
    std::unordered_map<std::wstring, DetailValues> readDetails_;
    domains::FloatingPointDomain metres_ = domains::LinearUnits::instance().length;
};

}  // namespace

xml_tools::DocumentPtr parseV1Document(const std::wstring& path) {
    try {
        return xml_tools::parseFile(path);
    } catch (const xml_tools::parse_error& error) {
        QZ_THROW(std::logic_error, L"Ошибка разбора XML [%1%] строка %2%, колонка %3%",
                 error.message(), error.line(), error.column());
    }
}

std::size_t importV1Document(pvn::Order& order, const xercesc::DOMDocument& document) {
    TaskReader reader(document);
    std::vector<pvn::PartComponent> parts = reader.parts();
    const std::wstring label = reader.projectName();
    // All read: only now does the order change.
    order.parts.reserve(order.parts.size() + parts.size());
    for (auto& part : parts) order.parts.push_back(std::move(part));
    order.setLabel(label);
    return parts.size();
}

}  // namespace qz::Tavrin
