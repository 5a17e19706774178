// What the worksheet view, the dialogs and the panels do with a formula editor: address its text
// by offsets and by lines counted from 0, scroll it, learn of its changes, switch its view options
// and character formats, and keep its scroll range and the macro in step with the child windows
// that live between its lines.
#include <algorithm>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/xrc/xmlres.h>

#include "controls/clipboardoffer.h"
#include "controls/macrorecorder.h"
#include "controls/resizectrl.h"
#include "controls/tabctrl.h"
#include "core/bitarr.h"
#include "core/saturate.h"
#include "core/sharednames.h"
#include "editor/edit.h"
#include "editor/edithost.h"
#include "editor/editmacro.h"
#include "editor/spreadcopy.h"
#include "editor/toolwindow.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

using namespace rv;

namespace {

// The heights the font-height dialog offers, in this order.
const wxString kFontHeights[] = { wxT("8"), wxT("9"), wxT("10"), wxT("11"), wxT("12"), wxT("14"), wxT("16"), wxT("18"),
    wxT("20"), wxT("22"), wxT("24"), wxT("26"), wxT("28"), wxT("36"), wxT("42"), wxT("71") };

// The view-option bit of a menu command.
int ViewOptionBit(int id)
{
    if (id == XRCID(rv::xrc::CMD_FRACTIONVIEW))
        return kViewTypeset;
    if (id == XRCID(rv::xrc::CMD_HIDEDIAGS))
        return kViewHideChildren;
    if (id == XRCID(rv::xrc::CMD_MARKLABELS))
        return kViewMarkLabels;
    if (id == XRCID(rv::xrc::CMD_SHOWALLBRACKETS))
        return kViewAllBrackets;
    // Any other command id has no option bit and gives 0.
    return 0;
}

} // namespace

int TRVEdit::GetLineStartOffset(int line)
{
    const int i = line == -1 ? model.Clamp(model.selection.end).line : line + 1;
    if (i < 1 || i > model.GetLastLine())
        return 0;
    return model.PosToOffset(TextPos { 0, i });
}

int TRVEdit::GetLineFromOffset(int offset)
{
    // -1 asks for the line where the selection begins, whichever way it was made, so both ends are
    // clamped and ordered first.
    if (offset == -1) {
        TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
        ordered.Order();
        return ordered.start.line - 1;
    }
    const TextPos at = model.OffsetToPos(offset, TextPos { 0, 0 });
    return at.line > 0 ? at.line - 1 : 0;
}

// The index is clamped to the model's lines, so -5 returns the first line's text and a large index
// the last line's.
FormatStrObj& TRVEdit::GetLineText(int line) { return model.Line(std::clamp(line + 1, 1, model.GetLastLine()))->text; }

int TRVEdit::GetLineLength(int line)
{
    // Unlike GetLineText this does not clamp: a line the model does not have reports length 0.
    const BruchType* text = model.Line(line + 1);
    return text == nullptr ? 0 : static_cast<int>(text->text.GetLength());
}

// The vertical origin is in pixels: the y of the top line at the current half-line height.
wxPoint TRVEdit::GetScrollOrigin() { return wxPoint(scrollX, GetLineY(topLine, halfLine)); }

int TRVEdit::ScrollBy(int lines, int pixels)
{
    // Lines scroll through ScrollToLine; pixels move the horizontal offset, summed in 64 bits,
    // kept at or above 0 and saturated to int. With scrollX 30 and pixels -50, newX is 0 and the
    // window moves by dx 30.
    ScrollToLine(topLine + lines, true);
    if (pixels != 0) {
        const int newX = SaturateToInt(std::max<std::int64_t>(std::int64_t(scrollX) + pixels, 0));
        const int dx = scrollX - newX;
        scrollX = newX;
        ScrollWindowBy(dx, 0);
    }
    UpdateScrollbars(false, 0, true);
    // The new top line is returned counted from 0.
    return topLine - 1;
}

int TRVEdit::ScrollToStoredPosition(std::int64_t topLineIndex, std::int64_t x, wxSize childReach)
{
    // The scroll range is refreshed first so that vScrollLines and hScrollRange are current before
    // they bound the stored values.
    UpdateScrollRange(halfLine, 1.0f);
    const std::int64_t lineHeight = 2 * std::int64_t(std::max(halfLine, 1));
    // The lowest top line allowed is the largest of the scroll lines, the last line, and the last
    // line plus the lines the child windows reach below it, minus 1 to count from 0. With halfLine
    // 8 a line is 16 pixels, so a reach of 160 pixels adds 10 lines; halfLine below 1 is taken as
    // 1 to avoid dividing by zero.
    const std::int64_t lastTop
        = std::max<std::int64_t>({ vScrollLines, model.GetLastLine(), model.GetLastLine() + childReach.y / lineHeight })
        - 1;
    const std::int64_t widest = std::max({ hScrollRange, maxLineWidth, childReach.x });
    // The stored values are 64-bit, so an out-of-range value is clamped before it is narrowed to
    // int.
    const int line = static_cast<int>(std::clamp<std::int64_t>(topLineIndex, 0, std::max<std::int64_t>(lastTop, 0)));
    const int across = static_cast<int>(std::clamp<std::int64_t>(x, 0, std::max<std::int64_t>(widest, 0)));
    return ScrollBy(line - GetTopLineIndex(), across - scrollX);
}

void TRVEdit::ShowCaretPosition()
{
    EditorHost* host = EditorHostService::Get();
    if (host == nullptr)
        return;
    // The status bar shows where the selection begins, as model line and column joined by the
    // host's list separator.
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    wxString text;
    text << ordered.start.line << host->GetListSeparator() << ordered.start.column;
    host->SetStatusText(text, kCaretStatusField);
}

void TRVEdit::FollowCaretPosition()
{
    // Only the editor that owns the shown caret reports it, and never while a page is being
    // printed.
    if (caretShown_ == this && !IsPrinting())
        ShowCaretPosition();
}

void TRVEdit::NotifyModified()
{
    // The parent handles the notice synchronously through ProcessEvent; without a parent nothing
    // is sent.
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kSetModified));
        event.SetEventObject(this);
        parent->GetEventHandler()->ProcessEvent(event);
    }
}

// A change in a child window (an equations window's editor, a diagram) marks this editor and
// goes on to the view, so that the worksheet shows its modified mark at once.
void TRVEdit::OnSetModified(wxCommandEvent&) { SetModified(); }

void TRVEdit::ClearChangedFlags()
{
    // Walking the lines moves the array's current line, which GetLineHeight and others read, so it
    // is saved and restored.
    BruchArrObj& lines = model.lines;
    const int keep = lines.GetIndex();
    for (int i = 1; i <= lines.GetLastIndex(); ++i) {
        lines.SetCurrent(i);
        lines->changed = false;
    }
    lines.SetCurrent(keep);
}

void TRVEdit::ScanLines(bool value, const BitArrObj& bits) { model.lines.SetMarks(value, bits); }

int TRVEdit::GetLineHeight(int scale)
{
    // Scale 0 returns the half-line height itself. Otherwise the current line's laid-out extents
    // plus 2 are scaled: above 10, below 4 and scale 3 give 48; without a current or laid-out line
    // the result is 2 times the scale.
    if (scale == 0)
        return halfLine;
    const BruchType* line = model.lines.GetCurrent() != nullptr ? LaidOutLine(model.lines.GetIndex()) : nullptr;
    return line == nullptr ? 2 * scale : (line->extentAbove[1] + line->extentBelow[1] + 2) * scale;
}

void TRVEdit::AddChild(wxWindowBase* child)
{
    // A child can widen or lengthen the scrolled area, but the range is left alone while this
    // window is being destroyed.
    TRVTextCalc::AddChild(child);
    if (!IsBeingDeleted())
        UpdateScrollbars(true, 0, true);
}

void TRVEdit::RemoveChild(wxWindowBase* child)
{
    TRVTextCalc::RemoveChild(child);
    // The scroll tip pointer is cleared so that it does not outlive the child it named.
    if (child == scrollTip_)
        scrollTip_ = nullptr;
    valueTip_.Forget(child);
    if (!IsBeingDeleted())
        UpdateScrollbars(true, 0, true);
}

void TRVEdit::OnChildControlEvent(wxCommandEvent& event)
{
    // A window moved, sized, made or deleted is a change of the worksheet that its tab shows at
    // once: without the notice the tab showed none, yet closing asked to save.
    SetModified();
    UpdateScrollbars(true, 0, true);
    const int childId = event.GetId();
    // A destroyed child only has its deletion recorded; the renumbering is queued so that it runs
    // after the current event handling finishes.
    if (event.GetEventType() == wxEVT_RESIZEABLE_DESTROYED) {
        wxCommandEvent renumber(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kRenumberChildren));
        renumber.SetEventObject(this);
        GetEventHandler()->AddPendingEvent(renumber);
        if (IsRecordingEdits())
            RecordMacroCommand(rv::xrc::CMD_DELWINDOW, childId);
        return;
    }
    if (!IsRecordingEdits())
        return;
    // The resize step is recorded first and then filled with the child's rectangle, found by the
    // event's id among the resizeable children.
    RecordMacroCommand(rv::xrc::CMD_RESIZEWINDOW, childId);
    XmlNodeObj* step = GetCurrentMacroStep();
    for (wxResizeableControl* child : ResizeableChildren()) {
        if (child->GetId() == childId && step != nullptr) {
            const wxRect r = child->GetRect();
            WriteEditRect(*step, r.x, r.y, r.width, r.height);
            break;
        }
    }
}

void TRVEdit::OnResizeWindow(wxCommandEvent& event)
{
    // During replay the window to size is the event object and its rectangle comes from the
    // current macro step; a missing, out-of-range or empty rectangle leaves the window as it was.
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    const XmlNodeObj* step = GetCurrentMacroStep();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (window != nullptr && step != nullptr && ReadEditRect(*step, x, y, width, height))
        window->SetSize(x, y, width, height);
}

void TRVEdit::OnDeleteEdit(wxCommandEvent&)
{
    // The editor's parent is its equations window: it takes the focus, and its worksheet is asked
    // through a queued event to delete it, so the deletion happens after this handler returns.
    wxWindow* equations = GetParent();
    if (equations == nullptr)
        return;
    equations->SetFocus();
    if (wxWindow* worksheet = equations->GetParent()) {
        wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
        request.SetEventObject(equations);
        worksheet->GetEventHandler()->AddPendingEvent(request);
    }
}

void TRVEdit::OnFractionView(wxCommandEvent& event) { SetViewOption(event.IsChecked(), kViewTypeset, true); }

void TRVEdit::OnHideDiags(wxCommandEvent& event) { SetViewOption(event.IsChecked(), kViewHideChildren, true); }

void TRVEdit::OnMarkLabels(wxCommandEvent& event) { SetViewOption(event.IsChecked(), kViewMarkLabels, true); }

void TRVEdit::OnShowAllBrackets(wxCommandEvent& event) { SetViewOption(event.IsChecked(), kViewAllBrackets, true); }

void TRVEdit::OnUpdateViewOption(wxUpdateUIEvent& event)
{
    // Each option needs the focus; hiding children is offered only in kept edit mode, and label
    // marks and all brackets only with the typeset view.
    const int bit = ViewOptionBit(event.GetId());
    const bool focused = HasFocus();
    bool enabled = focused;
    bool checked = HasViewOption(bit);
    if (bit == kViewHideChildren)
        enabled = focused && editMode == kEditModeKept;
    else if (bit == kViewMarkLabels || bit == kViewAllBrackets)
        enabled = focused && HasViewOption(kViewTypeset);
    // All brackets shows unchecked while the typeset view is off, even if its bit is still set.
    if (bit == kViewAllBrackets)
        checked = checked && HasViewOption(kViewTypeset);
    event.Enable(enabled);
    event.Check(checked);
}

void TRVEdit::OnFontBold(wxCommandEvent&) { ApplyCharFormat(kAttrBold, 0); }

void TRVEdit::OnFontItalic(wxCommandEvent&) { ApplyCharFormat(kAttrItalic, 0); }

void TRVEdit::OnFontUnderline(wxCommandEvent&) { ApplyCharFormat(kAttrUnderline, 0); }

void TRVEdit::OnUpdateTextFormat(wxUpdateUIEvent& event)
{
    const int at = std::clamp(model.selection.end.line, 1, model.GetLastLine());
    // The text-line test is cached by line and model generation, so it runs again only when the
    // selection end moves to another line or the model changes; an empty line is never a text
    // line.
    if (textFormatFor_.line != at || textFormatFor_.generation != model.GetGeneration()) {
        const BruchType* line = model.Line(at);
        textFormatFor_
            = { model.GetGeneration(), at, line != nullptr && line->text.GetLength() > 0 && IsTextLine(line->text) };
    }
    event.Enable(HasFocus() && textFormatFor_.textLine);
}

void TRVEdit::OnFontHeightDialog(wxCommandEvent&)
{
    wxArrayString choices;
    int preselected = 0;
    // The current point size is preselected when it is one of the listed heights; 13 is not
    // listed, so the first entry, 8, stays selected.
    const wxString current = wxString::Format(wxT("%i"), fontInfo.pointSize);
    for (const wxString& height : kFontHeights) {
        if (height == current)
            preselected = static_cast<int>(choices.size());
        choices.Add(height);
    }
    wxSingleChoiceDialog dialog(
        wxTheApp->GetTopWindow(), _("Font height for selected text :"), rv::kProductCaption, choices);
    dialog.SetSelection(preselected);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int chosen = dialog.GetSelection();
    long points = 0;
    // A cancelled dialog, a selection outside the list or a height that does not parse changes
    // nothing.
    if (chosen < 0 || chosen >= static_cast<int>(choices.size()) || !choices[chosen].ToLong(&points))
        return;
    ApplyCharFormat(kAttrHeightFollows, static_cast<int>(points));
    // The height is applied first, then recorded as a step carrying its points for OnFontHeight to
    // replay.
    if (IsRecordingEdits()) {
        RecordMacroCommand(rv::xrc::CMD_FONTHEIGHT, GetId());
        if (XmlNodeObj* step = GetCurrentMacroStep())
            SetMacroIntAttribute(*step, kPointsAttribute, static_cast<int>(points));
    }
}

void TRVEdit::OnFontHeight(wxCommandEvent&)
{
    const XmlNodeObj* step = GetCurrentMacroStep();
    int points = 0;
    // A height beyond what a code can carry would be cut to another height.
    if (step != nullptr && ReadMacroInt(*step, kPointsAttribute, kMinReplayPoints, kMaxReplayPoints, points))
        ApplyCharFormat(kAttrHeightFollows, points);
}

void TRVEdit::OnUpdateSpreadCopy(wxUpdateUIEvent& event) { event.Enable(HasFocus()); }

void TRVEdit::OnSpreadCopy(wxCommandEvent&)
{
    // Every model line the ordered selection touches is copied whole, including its last line even
    // when the selection ends at column 0; an empty selection copies no lines.
    EditNumberFormat record;
    record.format = parser;
    if (!model.selection.IsEmpty()) {
        TextRange range = model.selection;
        range.Order();
        for (int line = range.start.line; line <= range.end.line; ++line) {
            if (const BruchType* text = model.Line(line)) {
                record.lines.Append();
                record.lines.SetCurrentText(text->text.GetData());
            }
        }
    }
    FormatStrObj sheet;
    // The lines are converted to sheet formulas, flattened to plain text and offered on the
    // clipboard as text.
    FunctionsToSheetFormulas(record, sheet);
    KLPStr plain;
    sheet.GetPlainText(plain);
    rv::PutOnClipboard(new wxTextDataObject(wxString(plain.GetData())));
}
