// The program's entry point: the toolkit creates the application object,
// which is given the program's windows here.
#include "app/ui/pages/program_pages.h"
#include "app/ui/shell/tavrin_application.h"

namespace {

class TavrinProgram : public qz::Tavrin::TavrinApplication {
public:
    TavrinProgram() : TavrinApplication(qz::Tavrin::supplyProgramWindows) {}
};

}  // namespace

wxIMPLEMENT_APP(TavrinProgram);
