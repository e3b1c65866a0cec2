#pragma once
// The texts the toolkit itself writes in the program's windows (the help
// viewer's title, tabs, buttons and status, its messages about printing) in
// Russian, from the toolkit's own Russian catalogue, whatever the desktop's
// locale: the program's texts are Russian everywhere. GTK's own dialogs
// speak the desktop's language: the print dialog, the file chooser of the
// part imports, and the font and colour choosers that the options dialog
// opens. A button labelled with the catalogue's word for its standard id
// would be GTK's stock button, which does too (wx/own_label_button.h); the
// viewer's own options dialog is given the program's words (help_book.cpp).

namespace qz::Tavrin {

// Makes the toolkit's Russian catalogue (wxstd-3.2, Debian's wx3.2-i18n) its
// translations, in place of any. Only translations: the C run-time's locale,
// and so how numbers are read and written, stays as it is. False, with a
// line in the log, when the catalogue is not installed: those texts stay
// English.
bool useToolkitRussianTexts();

}  // namespace qz::Tavrin
