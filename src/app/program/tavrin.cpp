// The program's entry point: the toolkit creates the application object.
#include "app/shell/tavrin_application.h"

wxIMPLEMENT_APP(qz::Tavrin::TavrinApplication);
