#include "app/core/imports/v1_task_file.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>

#include "app/core/imports/imported_text.h"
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

// What a look-up by key finds among the children of the elements bearing
// that key, for each of a few names: the first child of the name in
// document order, and the first that bears a key of its own. Gathered in
// one pass over the table, so that a look-up costs the same however many
// elements share a key.
class KeyIndex {
public:
    KeyIndex() = default;
    KeyIndex(const Elements& elements, std::vector<std::u16string> names)
        : names_(std::move(names)) {
        for (const DOMElement* element : elements) {
            const auto key = attributeOf(*element, L"primaryKey");
            if (!key) continue;
            auto& found = index_.try_emplace(*key, names_.size()).first->second;
            for (const DOMElement* child = element->getFirstElementChild(); child;
                 child = child->getNextElementSibling())
                for (std::size_t n = 0; n < names_.size(); ++n) {
                    if (!xercesc::XMLString::equals(child->getTagName(), names_[n].c_str()))
                        continue;
                    if (!found[n].first) found[n].first = child;
                    if (!found[n].keyed && child->hasAttribute(primaryKey)) found[n].keyed = child;
                }
        }
    }

    // The text of the first child of the name, empty for none.
    std::wstring firstText(const std::wstring& key, std::size_t name) const {
        const Found* found = lookUp(key, name);
        return found && found->first ? textOf(*found->first) : std::wstring();
    }

    // The key of the first child of the name that bears one, empty for none.
    std::wstring firstKey(const std::wstring& key, std::size_t name) const {
        const Found* found = lookUp(key, name);
        return found && found->keyed ? xml_tools::attribute(*found->keyed, L"primaryKey")
                                     : std::wstring();
    }

private:
    struct Found {
        const DOMElement* first = nullptr;
        const DOMElement* keyed = nullptr;
    };

    const Found* lookUp(const std::wstring& key, std::size_t name) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second[name];
    }

    static constexpr const XMLCh* primaryKey = u"primaryKey";
    std::vector<std::u16string> names_;
    std::unordered_map<std::wstring, std::vector<Found>> index_;
};

// The children read of a pack and of a part, in the order given to their index.
enum PackChild : std::size_t { packQuantity, packDetail };
enum DetailChild : std::size_t { detailId, detailWidth, detailHeight, detailRotable };

// Reads the parts of one document; the order is not touched.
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
        packs_ = KeyIndex(path(root_, {L"DetailPackTable", L"DetailPack"}),
                          {u"quantity", u"detail-reference"});
        details_ = KeyIndex(path(root_, {L"DetailTable", L"Detail"}),
                            {u"id", u"width", u"height", u"rotable"});
        // Sizes are metres in the file, whatever unit the user works in.
        metres_.scale = 1;
    }

    std::vector<pvn::PartComponent> parts() const {
        std::vector<pvn::PartComponent> parts;
        for (std::int32_t i = 0; i < count_; ++i) {
            const std::wstring pack = packKey(i);
            const std::wstring detail = packs_.firstKey(pack, packDetail);
            pvn::PartComponent& part = parts.emplace_back();
            part.setLabel(
                withoutControlCharacters(withoutEnclosing(details_.firstText(detail, detailId))));
            part.setWidth(size(detail, detailWidth, L"width"));
            part.setHeight(size(detail, detailHeight, L"height"));
            part.setQuantity(quantity(pack, part.getLabel()));
            part.setRotable(details_.firstText(detail, detailRotable) == L"true");
        }
        return parts;
    }

    std::wstring projectName() const {
        return withoutControlCharacters(withoutEnclosing(firstText(children(project_, L"name"))));
    }

private:
    // The packs are a task's child elements from the second on.
    std::wstring packKey(std::int32_t index) const {
        const auto position = static_cast<std::size_t>(index) + 1;
        for (const Elements& entries : taskEntries_)
            if (position < entries.size())
                if (const auto key = attributeOf(*entries[position], L"primaryKey")) return *key;
        QZ_THROW(std::logic_error, L"Неверный формат задания: нет пакета деталей номер %1% из %2%",
                 index + 1, count_);
    }

    std::int32_t quantity(const std::wstring& pack, const std::wstring& label) const {
        const std::wstring where = L"DetailPack [" + pack + L"]";
        const std::int64_t quantity =
            std::int64_t{wholeNumber(packs_.firstText(pack, packQuantity), where + L" quantity")} *
            multiplicator_;
        // A negative count of parts would make the order's balances meaningless;
        // one outside the part quantity range, an order that does not open again.
        if (!pvn::partQuantityInRange(quantity))
            QZ_THROW(std::logic_error, L"Неверный формат задания, %1%, деталь [%2%]: %3%", where,
                     label, pvn::partQuantityOutOfRange(quantity));
        return static_cast<std::int32_t>(quantity);
    }

    double size(const std::wstring& detail, DetailChild child, const wchar_t* name) const {
        try {
            return metres_.fromString(details_.firstText(detail, child));
        } catch (const std::logic_error& error) {
            throw std::logic_error(tools::toNarrow(tools::formatMessage(
                L"Задание, деталь [%1%], [%2%]: %3%", detail, name, tools::toWide(error.what()))));
        }
    }

    Elements root_;
    Elements project_;
    std::vector<Elements> taskEntries_;
    std::int32_t count_ = 0;
    std::int32_t multiplicator_ = 1;
    KeyIndex packs_;
    KeyIndex details_;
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
    const TaskReader reader(document);
    std::vector<pvn::PartComponent> parts = reader.parts();
    const std::wstring label = reader.projectName();
    // All read: only now does the order change.
    order.parts.reserve(order.parts.size() + parts.size());
    for (auto& part : parts) order.parts.push_back(std::move(part));
    order.setLabel(label);
    return parts.size();
}

}  // namespace qz::Tavrin
