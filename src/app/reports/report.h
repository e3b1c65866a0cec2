#pragma once
// One report of the report list: its label, the tag of its input document,
// its stylesheet and the page layout it prints with.
#include <cstdint>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"

namespace qz::Tavrin {

class ReportList;

struct Report {
    std::int32_t unused = 0;  // carried along, never stored
    // The list the report belongs to; its folder holds the stylesheet. Not stored.
    const ReportList* owner = nullptr;
    std::wstring label;
    std::wstring inputTag;
    std::wstring stylesheet;
    std::wstring orientation;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
};

class ReportClass : public meta::AggregateClass<Report> {
public:
    static ReportClass& instance() { return meta::describedInstance<ReportClass>(); }
    ReportClass() : AggregateClass(L"class qz::Tavrin::Report", L"Report") {}
    void* newInstance() const override { return new Report(); }
    void build() override;
};

}  // namespace qz::Tavrin
