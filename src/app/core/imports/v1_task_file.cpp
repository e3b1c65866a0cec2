#include "app/core/imports/v1_task_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

#include <xercesc/util/XMLString.hpp>

#include "app/core/imports/imported_text.h"
#include "domains/number_text.h"
#include "domains/unit_formats.h"
#include "pvn/order.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/dom_parser.h"
#include "xml_tools/element_events.h"
#include "xml_tools/xml_text.h"

namespace qz::Tavrin {
namespace {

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

constexpr const XMLCh* primaryKey = u"primaryKey";

// What a task file can hold. Its records stand in one table per class and
// refer to each other by key, so the deepest element read is the fifth
// level (a pack under its task) and what a record holds in place adds only
// a few; its texts are numbers, keys and values of text fields of at most
// 127 characters, and its tags names of fields with a key. The limits are
// far above all that, and far below what would hold the program up.
constexpr xml_tools::DocumentLimits taskFileLimits{256, 65536, 65536};

// A text kept in a TextStore: where it starts and how long it is.
struct TextRef {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// The texts kept of a document, one after another in one buffer: a large
// file's tens of thousands of short values cost no allocation each.
class TextStore {
public:
    TextRef add(const XMLCh* text) {
        TextRef ref = begin();
        chars_.append(text);
        return end(ref);
    }
    // A text appended piece by piece between begin() and end().
    TextRef begin() const { return {static_cast<std::uint32_t>(chars_.size()), 0}; }
    void append(const XMLCh* text, std::size_t length) { chars_.append(text, length); }
    TextRef end(TextRef ref) const {
        ref.length = static_cast<std::uint32_t>(chars_.size() - ref.start);
        return ref;
    }

    // How long the text begun at ref is so far.
    std::size_t lengthSince(TextRef ref) const { return chars_.size() - ref.start; }

    std::u16string text(TextRef ref) const { return chars_.substr(ref.start, ref.length); }
    std::wstring wide(TextRef ref) const { return tools::fromUtf16(text(ref)); }

private:
    std::u16string chars_;
};

// What a look-up by key finds among the children of the elements bearing
// that key, for each of a few names: the text of the first child of the
// name in document order, and the key of the first that bears a key of its
// own. Gathered as the file is read, so that a look-up costs the same
// however many elements share a key.
class KeyIndex {
public:
    KeyIndex(TextStore& store, std::vector<std::u16string> names)
        : store_(store), names_(std::move(names)) {}

    // An element of the table starts: the record its children go to, none
    // when it bears no key.
    void startRecord(const XMLCh* key) {
        current_ = none;
        if (!key) return;
        const auto [at, added] = index_.try_emplace(key, static_cast<std::uint32_t>(found_.size()));
        if (added) found_.resize(found_.size() + names_.size());
        current_ = at->second;
    }

    // A child of the record starts: its key is kept when it is the first of
    // its name to bear one; whether its text is wanted (the first of its name).
    std::optional<std::size_t> startChild(const XMLCh* name,
                                          const xml_tools::ElementAttributes& attributes) {
        if (current_ == none) return std::nullopt;
        for (std::size_t n = 0; n < names_.size(); ++n) {
            if (names_[n] != name) continue;
            Found& found = found_[current_ + n];
            if (!found.keyed)
                if (const XMLCh* key = attributes.value(primaryKey)) {
                    found.key = store_.add(key);
                    found.keyed = true;
                }
            if (found.first) return std::nullopt;
            found.first = true;
            return current_ + n;
        }
        return std::nullopt;
    }
    void setText(std::size_t slot, TextRef text) { found_[slot].text = text; }

    // The text of the first child of the name, empty for none.
    std::wstring firstText(const std::u16string& key, std::size_t name) const {
        const Found* found = lookUp(key, name);
        return found ? store_.wide(found->text) : std::wstring();
    }

    // The key of the first child of the name that bears one, empty for none.
    std::u16string firstKey(const std::u16string& key, std::size_t name) const {
        const Found* found = lookUp(key, name);
        return found ? store_.text(found->key) : std::u16string();
    }

private:
    static constexpr std::uint32_t none = ~std::uint32_t(0);

    struct Found {
        bool first = false;
        bool keyed = false;
        TextRef text;
        TextRef key;
    };

    const Found* lookUp(const std::u16string& key, std::size_t name) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found_[found->second + name];
    }

    TextStore& store_;
    std::vector<std::u16string> names_;
    // Short keys fit in the strings themselves.
    std::unordered_map<std::u16string, std::uint32_t> index_;
    std::vector<Found> found_;  // names_.size() a record
    std::uint32_t current_ = none;
};

// The children read of a pack and of a part, in the order given to their index.
enum PackChild : std::size_t { packQuantity, packDetail };
enum DetailChild : std::size_t { detailId, detailWidth, detailHeight, detailRotable };

// What the import reads of a document, kept as the document is read; the
// rest of it is passed over. Each value is the one the XPath queries of the
// format find: the whole text of the first element on its path in document
// order.
class TaskContent final : public xml_tools::ElementEvents {
public:
    // A child element of a task, with its key if it bears one.
    struct Entry {
        bool keyed = false;
        TextRef key;
    };

    void startElement(const XMLCh* name, const xml_tools::ElementAttributes& attributes) override {
        const Kind parent = open_.empty() ? Kind::document : open_.back();
        Kind kind = Kind::other;
        Target target = Target::none;
        switch (parent) {
            case Kind::document:
                if (equals(name, u"SerializationDocument")) kind = Kind::root;
                break;
            case Kind::root:
                if (equals(name, u"SerializationRoots")) kind = Kind::roots;
                if (equals(name, u"DetailPackTable")) kind = Kind::packTable;
                if (equals(name, u"DetailTable")) kind = Kind::detailTable;
                break;
            case Kind::roots:
                if (equals(name, u"project")) kind = Kind::project;
                break;
            case Kind::project:
                if (equals(name, u"task")) {
                    kind = Kind::task;
                    taskEntries.emplace_back();
                } else if (equals(name, u"name")) {
                    target = first(Target::projectName);
                } else if (equals(name, u"multiplicator")) {
                    target = first(Target::multiplicator);
                }
                break;
            case Kind::task: {
                Entry& entry = taskEntries.back().emplace_back();
                if (const XMLCh* key = attributes.value(primaryKey)) {
                    entry.keyed = true;
                    entry.key = store.add(key);
                }
                if (equals(name, u"details-size")) target = first(Target::detailsSize);
                break;
            }
            case Kind::packTable:
                if (equals(name, u"DetailPack")) {
                    kind = Kind::pack;
                    packs.startRecord(attributes.value(primaryKey));
                }
                break;
            case Kind::pack:
                target = capturedBy(packs.startChild(name, attributes), Target::pack);
                break;
            case Kind::detailTable:
                if (equals(name, u"Detail")) {
                    kind = Kind::detail;
                    details.startRecord(attributes.value(primaryKey));
                }
                break;
            case Kind::detail:
                target = capturedBy(details.startChild(name, attributes), Target::detail);
                break;
            case Kind::other:
                break;
        }
        open_.push_back(kind);
        // What is captured holds no element of the paths read, so one
        // capture at a time.
        if (target != Target::none && target_ == Target::none) {
            target_ = target;
            targetDepth_ = open_.size();
            captured_ = store.begin();
        }
    }

    void characters(const XMLCh* text, std::size_t length) override {
        if (target_ == Target::none) return;
        // A value is the whole text of its element, its children's included:
        // short pieces between tags could add up to any length.
        if (store.lengthSince(captured_) + length > taskFileLimits.text)
            throw xml_tools::parse_error(
                tools::formatMessage(L"текст длиннее %1% знаков", taskFileLimits.text), 0, 0,
                xml_tools::parse_error::Kind::refused);
        store.append(text, length);
    }

    void endElement() override {
        if (target_ != Target::none && open_.size() == targetDepth_) {
            const TextRef text = store.end(captured_);
            switch (target_) {
                case Target::projectName: projectName = text; break;
                case Target::multiplicator: multiplicator = text; break;
                case Target::detailsSize: detailsSize = text; break;
                case Target::pack: packs.setText(slot_, text); break;
                case Target::detail: details.setText(slot_, text); break;
                case Target::none: break;
            }
            target_ = Target::none;
        }
        open_.pop_back();
    }

    TextStore store;
    TextRef projectName;
    TextRef multiplicator;
    TextRef detailsSize;
    // The child elements of each task, in document order.
    std::vector<std::vector<Entry>> taskEntries;
    KeyIndex packs{store, {u"quantity", u"detail-reference"}};
    KeyIndex details{store, {u"id", u"width", u"height", u"rotable"}};

private:
    enum class Kind {
        document, root, roots, project, task, packTable, pack, detailTable, detail, other
    };
    enum class Target { none, projectName, multiplicator, detailsSize, pack, detail };

    static bool equals(const XMLCh* name, const char16_t* expected) {
        return xercesc::XMLString::equals(name, expected);
    }

    // The target of the first such element; none for the later ones.
    Target first(Target target) {
        const auto bit = 1u << static_cast<unsigned>(target);
        if (seen_ & bit) return Target::none;
        seen_ |= bit;
        return target;
    }

    Target capturedBy(std::optional<std::size_t> slot, Target target) {
        if (!slot) return Target::none;
        slot_ = *slot;
        return target;
    }

    std::vector<Kind> open_;
    unsigned seen_ = 0;
    Target target_ = Target::none;
    std::size_t targetDepth_ = 0;
    std::size_t slot_ = 0;
    TextRef captured_;
};

// Reads the parts of one document's content; the order is not touched.
class TaskReader {
public:
    explicit TaskReader(const TaskContent& content) : content_(content) {
        count_ = wholeNumber(
            content.store.wide(content.detailsSize),
            L"/SerializationDocument/SerializationRoots/project/task/details-size");
        multiplicator_ =
            wholeNumber(content.store.wide(content.multiplicator),
                        L"/SerializationDocument/SerializationRoots/project/multiplicator");
        // Sizes are metres in the file, whatever unit the user works in.
        metres_.scale = 1;
        // The key at each position is that of the first task keyed there:
        // found once, not once for each pack.
        for (const auto& entries : content.taskEntries) {
            if (packKeys_.size() < entries.size()) packKeys_.resize(entries.size());
            for (std::size_t position = 0; position < entries.size(); ++position)
                if (entries[position].keyed && !packKeys_[position])
                    packKeys_[position] = entries[position].key;
        }
    }

    std::vector<pvn::PartComponent> parts() const {
        std::vector<pvn::PartComponent> parts;
        // No more parts than packs the file lists, whatever count it states.
        const std::size_t listed = packKeys_.empty() ? 0 : packKeys_.size() - 1;
        parts.reserve(std::min(static_cast<std::size_t>(std::max(count_, 0)), listed));
        for (std::int32_t i = 0; i < count_; ++i) {
            const std::u16string pack = packKey(i);
            const std::u16string detail = content_.packs.firstKey(pack, packDetail);
            pvn::PartComponent& part = parts.emplace_back();
            part.setLabel(withoutControlCharacters(
                withoutEnclosing(content_.details.firstText(detail, detailId))));
            part.setWidth(size(detail, detailWidth, L"width"));
            part.setHeight(size(detail, detailHeight, L"height"));
            part.setQuantity(quantity(pack, part.getLabel()));
            part.setRotable(content_.details.firstText(detail, detailRotable) == L"true");
        }
        return parts;
    }

    std::wstring projectName() const {
        const std::wstring name = content_.store.wide(content_.projectName);
        return withoutControlCharacters(withoutEnclosing(name));
    }

private:
    // The packs are a task's child elements from the second on.
    std::u16string packKey(std::int32_t index) const {
        const auto position = static_cast<std::size_t>(index) + 1;
        if (position < packKeys_.size() && packKeys_[position])
            return content_.store.text(*packKeys_[position]);
        QZ_THROW(std::logic_error, L"Неверный формат задания: нет пакета деталей номер %1% из %2%",
                 index + 1, count_);
    }

    std::int32_t quantity(const std::u16string& pack, const std::wstring& label) const {
        const std::wstring where = L"DetailPack [" + tools::fromUtf16(pack) + L"]";
        const std::int64_t quantity =
            std::int64_t{wholeNumber(content_.packs.firstText(pack, packQuantity),
                                     where + L" quantity")} *
            multiplicator_;
        // A negative count of parts would make the order's balances meaningless;
        // one outside the part quantity range, an order that does not open again.
        if (!pvn::partQuantityInRange(quantity))
            QZ_THROW(std::logic_error, L"Неверный формат задания, %1%, деталь [%2%]: %3%", where,
                     label, pvn::partQuantityOutOfRange(quantity));
        return static_cast<std::int32_t>(quantity);
    }

    double size(const std::u16string& detail, DetailChild child, const wchar_t* name) const {
        try {
            return metres_.fromString(content_.details.firstText(detail, child));
        } catch (const std::logic_error& error) {
            throw std::logic_error(tools::toNarrow(tools::formatMessage(
                L"Задание, деталь [%1%], [%2%]: %3%", tools::fromUtf16(detail), name,
                tools::toWide(error.what()))));
        }
    }

    const TaskContent& content_;
    std::vector<std::optional<TextRef>> packKeys_;  // by position among a task's children
    std::int32_t count_ = 0;
    std::int32_t multiplicator_ = 1;
    domains::FloatingPointDomain metres_ = domains::LinearUnits::instance().length;
};

// Appends the parts of the content and takes its project's name; the order
// changes only once everything is read.
std::size_t importContent(pvn::Order& order, const TaskContent& content) {
    const TaskReader reader(content);
    std::vector<pvn::PartComponent> parts = reader.parts();
    const std::wstring label = reader.projectName();
    order.parts.reserve(order.parts.size() + parts.size());
    for (auto& part : parts) order.parts.push_back(std::move(part));
    order.setLabel(label);
    return parts.size();
}

[[noreturn]] void refuseParse(const xml_tools::parse_error& error) {
    QZ_THROW(std::logic_error, L"%1%", error.text());
}

// Imports the content read from the file; a refusal names the file.
std::size_t importContentOf(pvn::Order& order, const TaskContent& content, const std::wstring& file) {
    try {
        return importContent(order, content);
    } catch (const std::logic_error& error) {
        throw std::logic_error(tools::toNarrow(tools::formatMessage(
            L"Задание из файла [%1%] не импортировано: %2%", file, tools::toWide(error.what()))));
    }
}

}  // namespace

xml_tools::DocumentPtr parseV1Document(const std::wstring& path) {
    try {
        return xml_tools::parseFile(path, taskFileLimits);
    } catch (const xml_tools::parse_error& error) {
        refuseParse(error);
    }
}

std::size_t importV1Document(pvn::Order& order, const xercesc::DOMDocument& document) {
    TaskContent content;
    try {
        xml_tools::playDocument(document, content);
    } catch (const xml_tools::parse_error& error) {
        refuseParse(error.in(xml_tools::documentName(document)));
    }
    return importContentOf(order, content, xml_tools::documentName(document));
}

std::size_t importV1File(pvn::Order& order, const std::wstring& path) {
    TaskContent content;
    try {
        xml_tools::readFileEvents(path, content, taskFileLimits);
    } catch (const xml_tools::parse_error& error) {
        refuseParse(error);
    }
    return importContentOf(order, content, path);
}

}  // namespace qz::Tavrin
