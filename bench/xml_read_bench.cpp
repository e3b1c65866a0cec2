// Times the reading of an XML persistence document against its number of
// records: a vector of distinct part schemes, each a record of its class
// table, written once and read back whole, the best of three readings (the
// others are what the machine's other work cost). A reading in linear time
// keeps the time per record about the same at every size.
//
//   xml_read_bench [records...]        (default: 1000 4000 16000)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cutting/cutting_classes.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"

namespace {

using namespace qz;
using Schemes = std::vector<std::shared_ptr<cutting::PartScheme>>;
using SchemesClass = meta::VectorClass<meta::SPClass<cutting::PartSchemeClass>>;

// Seconds to parse and read the document of count part schemes at path.
double readSeconds(int count, const std::wstring& path) {
    Schemes written;
    for (int i = 0; i < count; ++i) {
        auto scheme = cutting::makePartScheme(L"P-" + std::to_wstring(i), L"Деталь",
                                              i % 2 == 0, 0.1 + i % 97 * 0.01, 0.2);
        scheme->setId(i + 1);
        written.push_back(scheme);
    }
    {
        xml_persistence::OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(L"schemes", SchemesClass::instance(), &written);
        writer.saveToFile(path);
    }
    const auto started = std::chrono::steady_clock::now();
    Schemes read;
    xml_persistence::InputXMLSerializer reader(nullptr);
    reader.parse(path);
    reader.readNamedValue(L"schemes", SchemesClass::instance(), &read);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (read.size() != written.size()) {
        std::fprintf(stderr, "read %zu records of %d\n", read.size(), count);
        std::exit(1);
    }
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    cutting::registerClasses();
    SchemesClass::instance();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 4000, 16000};
    const auto path = std::filesystem::temp_directory_path() /
                      ("xml_read_bench_" + std::to_string(::getpid()) + ".xml");
    for (const int count : counts) {
        double seconds = readSeconds(count, path.wstring());
        for (int again = 1; again < 3; ++again)
            seconds = std::min(seconds, readSeconds(count, path.wstring()));
        std::printf("records %6d   read %8.3f s   %8.2f us per record\n", count, seconds,
                    seconds * 1e6 / count);
    }
    std::filesystem::remove(path);
    return 0;
}
