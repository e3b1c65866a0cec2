#include "xml_tools/xml_tools.h"

#include <memory>
#include <stdexcept>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include "tools/errors.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_tools {
namespace {

std::mutex instanceMutex;
XMLTools* instance = nullptr;  // never deleted: see the class comment

}  // namespace

void XMLTools::initialize() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (instance) return;
    auto made = std::unique_ptr<XMLTools>(new XMLTools);
    instance = made.release();  // published only once fully set up
}

XMLTools::XMLTools() {
    // Set up in this order and torn down in the reverse one; a step that
    // fails undoes the steps before it, so that the next call starts afresh.
    int done = 0;
    try {
        xercesc::XMLPlatformUtils::Initialize();
        ++done;
        // The stylesheet transformer and the XPath evaluator of the reports.
        xalanc::XalanTransformer::initialize();
        ++done;
        xalanc::XPathEvaluator::initialize();
    } catch (...) {
        if (done > 1) xalanc::XalanTransformer::terminate();
        if (done > 0) xercesc::XMLPlatformUtils::Terminate();
        try {
            throw;
        } catch (const xercesc::XMLException& error) {
            QZ_THROW(std::runtime_error, L"Ошибка инициализации XML [%1%]",
                     fromXMLText(error.getMessage()));
        }
    }
}

XMLTools::~XMLTools() {
    xalanc::XPathEvaluator::terminate();
    xalanc::XalanTransformer::terminate();
    xercesc::XMLPlatformUtils::Terminate();
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (instance == this) instance = nullptr;
}

}  // namespace qz::xml_tools
