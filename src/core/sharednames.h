// The names several libraries share: the product caption every message box carries as its title
// (and the title line of the files the program writes as text), the root element of the macro
// files, the private clipboard formats by the names other programs and versions know them by, and
// the internal messages the worksheet's child windows send the view. They live here, below every
// window library, so that the diagram window, the editor, the application and the view write each
// of them once.
//
// The internal messages go as menu commands whose id is the resource id of the name
// (wxXmlResource::GetXRCID), so a sender and a receiver agree through the name alone.
#pragma once

namespace rv {

// The title of every message box and question the program shows.
inline constexpr char kProductCaption[] = "Ravelo Vektis";
// The version the about box and the feedback mail's subject name.
inline constexpr char kProductVersion[] = "6.07";
// The first line of the value tables and of the older worksheets' function files starts with it.
inline constexpr unsigned kProductCaptionLength = sizeof(kProductCaption) - 1;

// The root element of the macro files the program records and plays; a worksheet reader names a
// file with this root as a macro file rather than reading it as a worksheet.
inline constexpr wchar_t kMacroFileRoot[] = L"Ravelo_Vektis_Macro";

// The private clipboard formats.
inline constexpr char kGraphFormatName[] = "RaveloVektis Graph 1.1";
inline constexpr char kDiagramFormatName[] = "RaveloVektis Diagramm 1.2";
inline constexpr char kTextDataFormatName[] = "RaveloVektis Text Data 1.0";

// The macro command tables, by the window classes whose commands a macro records, in the order the
// recorder searches them.
inline constexpr char kViewCommandTable[] = "TRVView";
inline constexpr char kGraphControlCommandTable[] = "TRVGraphControl";
inline constexpr char kEditCommandTable[] = "TRVEdit";

namespace icm {

// A child window's content changed: the worksheet is modified.
inline constexpr char kSetModified[] = "ICM_SETMODIFIED";
// A diagram's data changed, so the view's note of the diagram it brought up to date last is stale.
inline constexpr char kSetDiagModified[] = "ICM_SETDIAGMODIFIED";
// The view forgets the modified state (posted after a load, when the windows have settled).
inline constexpr char kClearModified[] = "ICM_CLEARMODIFIED";
// A diagram window became the active one.
inline constexpr char kSetAkDiag[] = "ICM_SETAKDIAG";
// A diagram window asks for the worksheet's functions.
inline constexpr char kGetFunktions[] = "ICM_GETFUNKTIONS";
// An editor got the keyboard focus.
inline constexpr char kEditSetFocus[] = "ICM_EDITSETFOCUS";
// A child window was destroyed: the view numbers the rest again.
inline constexpr char kRenumberChildren[] = "ICM_RENUMBERCHILDREN";
// A child window asks the view to delete it (the event object is the window).
inline constexpr char kDelWindow[] = "ICM_DELWINDOW";
// The delete item of an equations window's context menu.
inline constexpr char kDelEdit[] = "ICM_DELEDIT";
// The zoom box chose a zoom.
inline constexpr char kZoom[] = "ICM_ZOOM";
// The next step of a macro being played.
inline constexpr char kMacro[] = "ICM_MACRO";
// An editor asks for the value of a line (its number from 1 in the event's integer).
inline constexpr char kWertBerechnen[] = "ICM_WERTBERECHNEN";

} // namespace icm
} // namespace rv
