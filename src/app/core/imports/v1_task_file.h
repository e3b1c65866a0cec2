#pragma once
// Parts from a task file of the previous version ("*.tv"): an XML document
// whose task lists packs of parts, each pack referring to a part by key.
// Sizes in the file are metres. Needs no database.
#include <string>

#include "xml_tools/dom_document.h"

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

// The parsed file; std::logic_error naming the file when it cannot be read
// or parsed ("Ошибка разбора XML в файле [...]: ..., строка ..., колонка
// ...", in Russian, the place only where the parser got to one: an empty
// file is "документ пуст"), or when it nests, or
// holds a text or tag, past what any task file holds ("Файл [...] не
// прочитан: ..."): such a file is refused as soon as that is read.
xml_tools::DocumentPtr parseV1Document(const std::wstring& path);

// Appends the parts of the document to the order's parts and takes the
// project's name as the order's label; returns how many parts. Any error
// (std::logic_error naming the file, then what is wrong and where: "Задание
// из файла [...] не импортировано: ...", a value longer than any task file
// holds included) leaves the order as it was.
std::size_t importV1Document(pvn::Order& order, const xercesc::DOMDocument& document);

// The file read and imported as the two above do, without its tree: only
// what the import reads is kept, so a large file costs a fraction of the
// memory and time. The errors are theirs.
std::size_t importV1File(pvn::Order& order, const std::wstring& path);

}  // namespace qz::Tavrin
