#include "app/ui/reports/report_tags.h"

#include <exception>
#include <string>
#include <utility>

#include <wx/html/m_templ.h>
#include <wx/html/winpars.h>

#include "app/core/database/application_data.h"
#include "app/core/reports/tag_attributes.h"
#include "app/ui/reports/edges_cell.h"
#include "app/ui/reports/page_blocks_cell.h"
#include "app/ui/reports/pattern_cell.h"
#include "cutting/cutting_classes.h"
#include "cutting/loaded_pattern_check.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "odbc/odbc_error.h"
#include "odbc_persistence/input_serializer.h"

namespace qz::Tavrin {
namespace {

// The data of the report pages (ReportPatternSource) and how many live
// sources hold it.
struct PatternData {
    ApplicationData* data = nullptr;
    int sources = 0;
    // The first lost connection a tag met since the last look.
    std::exception_ptr lostConnection;
};

PatternData& patternData() {
    static PatternData current;
    return current;
}

std::wstring attributeOf(const wxHtmlTag& tag, const wxString& name) {
    return tag.HasParam(name) ? tag.GetParam(name).ToStdWstring() : std::wstring();
}

int ratioAttribute(const wxHtmlTag& tag, int defaultValue) {
    return tag.HasParam(wxS("RATIO")) ? ratioOf(attributeOf(tag, wxS("RATIO")), defaultValue)
                                      : defaultValue;
}

class HTML_Handler_PATTERNVIEW : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return wxS("PATTERNVIEW"); }

    bool HandleTag(const wxHtmlTag& tag) override {
        const int ratio = ratioAttribute(tag, defaultPatternRatio);
        const std::int32_t key =
            tag.HasParam(wxS("PATTERNID")) ? patternKeyOf(attributeOf(tag, wxS("PATTERNID"))) : -1;
        std::shared_ptr<cutting::Pattern> pattern;
        if (key >= 1) pattern = loadReportPattern(key);
        m_WParser->GetContainer()->InsertCell(
            new PatternViewHtmlCell(std::move(pattern), ratio / 100.0, m_WParser->GetPixelScale()));
        return false;  // what stands inside is the parser's
    }
};

class HTML_Handler_EDGESVIEW : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return wxS("EDGESVIEW"); }

    bool HandleTag(const wxHtmlTag& tag) override {
        const int ratio = ratioAttribute(tag, defaultEdgesRatio);
        PartEdgeNames names{attributeOf(tag, wxS("LEFT")), attributeOf(tag, wxS("RIGHT")),
                            attributeOf(tag, wxS("TOP")), attributeOf(tag, wxS("BOTTOM")),
                            attributeOf(tag, wxS("CONTEXT"))};
        m_WParser->GetContainer()->InsertCell(
            new PartEdgesViewHtmlCell(ratio / 100.0, m_WParser->GetPixelScale(), std::move(names)));
        return false;
    }
};

class HTML_ModuleTavrin_ : public wxHtmlTagsModule {
public:
    void FillHandlersTable(wxHtmlWinParser* parser) override {
        parser->AddTagHandler(new HTML_Handler_PATTERNVIEW);
        parser->AddTagHandler(new HTML_Handler_EDGESVIEW);
        parser->AddTagHandler(newPageBlocksHandler());
    }
};

}  // namespace

void installReportTags() {
    // Lives as long as the process: every parser made from now on asks it.
    static HTML_ModuleTavrin_* const module = [] {
        auto* made = new HTML_ModuleTavrin_;
        wxHtmlWinParser::AddModule(made);
        return made;
    }();
    (void)module;
}

ReportPatternSource::ReportPatternSource(ApplicationData& data) : data_(data) {
    PatternData& current = patternData();
    if (current.data != &data) current = {&data, 0, nullptr};
    ++current.sources;
    current.lostConnection = nullptr;  // a new page tells only of its own pictures
}

ReportPatternSource::~ReportPatternSource() {
    PatternData& current = patternData();
    if (current.data == &data_ && --current.sources == 0) current = {};
}

void ReportPatternSource::raiseLostConnection() {
    PatternData& current = patternData();
    if (current.data != &data_ || !current.lostConnection) return;
    std::rethrow_exception(std::exchange(current.lostConnection, nullptr));
}

std::shared_ptr<cutting::Pattern> loadReportPattern(std::int32_t key) noexcept {
    ApplicationData* data = patternData().data;
    if (!data || !data->isDatabaseOpen()) return nullptr;
    try {
        // Ended on either road: a failed statement spoils the open transaction
        // on some databases, and the next reader must not meet it.
        const auto pattern = odbc::readFromDatabase(data->getDataConnection(), [&] {
            odbc_persistence::InputODBCSerializer reader(data->getDataConnection(),
                                                         data->getValueRegistry(), nullptr);
            std::shared_ptr<cutting::Pattern> loaded;
            odbc_persistence::loadValue(meta::SPClass<cutting::PatternClass>::instance(), reader,
                                        key, &loaded);
            return loaded;
        });
        // A picture follows the pattern's links without looking.
        if (pattern) cutting::checkLoadedPattern(*pattern, L"карта раскроя " + std::to_wstring(key));
        return pattern;
    } catch (const odbc::odbc_error& error) {
        // A crossed box would pass for a missing pattern: the page that is
        // being made says it.
        if (error.isConnectionLost() && !patternData().lostConnection)
            patternData().lostConnection = std::current_exception();
        return nullptr;
    } catch (...) {
        return nullptr;  // the crossed box says enough
    }
}

}  // namespace qz::Tavrin
