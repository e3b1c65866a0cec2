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
    try {
        xercesc::XMLPlatformUtils::Initialize();
        // The stylesheet transformer and the XPath evaluator of the reports.
        xalanc::XPathEvaluator::initialize();
        xalanc::XalanTransformer::initialize();
    } catch (const xercesc::XMLException& error) {
        QZ_THROW(std::runtime_error, L"Ошибка инициализации XML [%1%]",
                 fromXMLText(error.getMessage()));
    }
}

XMLTools::~XMLTools() {
    xalanc::XalanTransformer::terminate();
    xalanc::XPathEvaluator::terminate();
    xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace qz::xml_tools
