// The mouse side of the formula editor: pressing, dragging a selection (scrolling when the mouse
// leaves the window), dragging the selected text to another place or another program, dropping
// text into the editor, the double click, the wheel, the cursor shape and the context menu.
#include "editor/editdrag.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "controls/macrorecorder.h"
#include "editor/edit.h"
#include "editor/edithost.h"
#include "editor/editmacro.h"
#include "editor/toolwindow.h"
#include "res/xrcnames.h"

using namespace rv;

namespace {

// Rotation of the wheel not yet turned into lines; shared by all editors, as the wheel is one.
int wheelRemainder = 0;

} // namespace

bool EditTextDrag::PressInsideSelection(const wxPoint& point)
{
    EditTextObj& model = edit_.model;
    const TextRange range(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    if (range.IsEmpty())
        return false;
    edit_.mousePoint = point;
    int line = 0;
    int column = 0;
    if (edit_.HitTest(true, line, column, true))
        return false;
    if (range.start.line == range.end.line)
        return line == range.start.line && range.start.column <= column && column <= range.end.column;
    TextRange ordered = range;
    ordered.Order();
    return (line == ordered.end.line && column <= ordered.end.column)
        || (line == ordered.start.line && column >= ordered.start.column)
        || (line > ordered.start.line && line < ordered.end.line);
}

bool EditTextDrag::Press(const wxPoint& point)
{
    const EditTextObj& model = edit_.model;
    // The double click undoes what this press did, so a second double click goes on extending
    // the selection.
    before_ = PressSnapshot { model.selection.start, model.selection.end, model.extensionCounter, true };
    edit_.mousePoint = downPoint_ = point;
    if (!held_) {
        edit_.CaptureMouse();
        held_ = true;
    }
    dragging_ = PressInsideSelection(point);
    return dragging_;
}

void EditTextDrag::Release()
{
    held_ = false;
    before_.valid = false;
    if (edit_.HasCapture())
        edit_.ReleaseMouse();
}

void EditTextDrag::UndoPressBeforeDoubleClick()
{
    if (!before_.valid)
        return;
    EditTextObj& model = edit_.model;
    model.selection.start = before_.start;
    model.selection.end = before_.end;
    model.extensionCounter = before_.extensionCounter;
    dragging_ = false;
    before_.valid = false;
}

void EditTextDrag::MoveInsideSelection(const wxPoint& point)
{
    const wxPoint moved = point - downPoint_;
    if (std::abs(moved.x) <= kTextDragDistance && std::abs(moved.y) <= kTextDragDistance)
        return;
    DragSelectedText();
}

void EditTextDrag::DragSelectedText()
{
    EditTextObj& model = edit_.model;
    KLPStr taken;
    if (!model.TakeSelection(taken, false, false))
        return;
    held_ = false;
    if (edit_.HasCapture())
        edit_.ReleaseMouse();
    KLPStr plain;
    FormatStrObj(taken).GetPlainText(plain);
    int s0 = 0;
    int e0 = 0;
    edit_.GetSelectionOffsets(s0, e0);
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    if (edit_.DragText(wxString(plain.GetData())) != wxDragMove)
        return;
    // A drop into this editor selected what it inserted; a drop elsewhere left the selection.
    int s1 = 0;
    int e1 = 0;
    edit_.GetSelectionOffsets(s1, e1);
    const bool elsewhere = s1 == s0 && e1 == e0;
    if (s0 < s1 && e0 < e1) {
        s1 -= e0 - s0;
        e1 -= e0 - s0;
    } else if (s1 < s0 && e1 < e0) {
        s0 += e1 - s1;
        e0 += e1 - s1;
    }
    edit_.SetSelectionOffsets(s0, e0, true);
    if (edit_.IsRecordingEdits())
        RecordMacroCommand(rv::xrc::CMD_EDITDELETE, edit_.GetId());
    KLPStr removed;
    // Taken from where it was, the text may join lines beyond what a line holds: then it stays
    // there as well, copied instead of moved.
    const bool refused = !model.TakeSelection(removed, true, false) && model.GetRefusedLine() != 0;
    edit_.ApplyModelChanges(false);
    if (refused)
        return;
    // One undo takes the dropped text away and puts the dragged text back where it was.
    if (elsewhere) {
        const TextPos at = model.Clamp(model.selection.end);
        model.undoList.Add(at, at, ordered.start, removed);
    } else {
        UndoItem& item = model.undoList.GetCurrent();
        item.text = removed;
        item.insertAt = ordered.start;
        edit_.SetSelectionOffsets(s1, e1, true);
        TextRange dropped(model.selection.start, model.selection.end);
        dropped.Order();
        item.start = dropped.start;
        item.end = dropped.end;
    }
    edit_.ScrollCaretIntoView();
    edit_.UpdateView(true);
}

bool EditTextDrag::AutoScroll(int x, int y)
{
    const wxSize client = edit_.GetClientSize();
    bool scrolled = false;
    if (y < 0 || y > client.y) {
        edit_.ScrollVertically(y < 0 ? wxEVT_SCROLLWIN_LINEUP : wxEVT_SCROLLWIN_LINEDOWN, 0);
        autoScrollWatch_.Start();
        edit_.Update();
        scrolled = true;
    }
    if (x <= kHitMarginX || x > client.x) {
        edit_.ScrollHorizontally(x <= kHitMarginX ? wxEVT_SCROLLWIN_LINEUP : wxEVT_SCROLLWIN_LINEDOWN, 0);
        autoScrollWatch_.Start();
        edit_.Update();
        scrolled = true;
    }
    return scrolled;
}

void EditTextDrag::PauseAfterAutoScroll()
{
    const long waited = autoScrollWatch_.Time();
    if (waited < kAutoScrollPauseMs)
        wxMilliSleep(static_cast<unsigned long>(kAutoScrollPauseMs - waited));
}

void TRVEdit::OnLeftDown(wxMouseEvent& event)
{
    if (IsPrinting()) {
        SetFocus();
        ShowCaretPosition();
        return;
    }
    // GTK delivers the press before the focus: a click into an unfocused editor (after New graph
    // the diagram has the focus) takes the focus and places the caret in one go.
    if (!HasFocus())
        SetFocus();
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown();
    TextPos anchor = model.Clamp(model.selection.start);
    TextPos caret = model.Clamp(model.selection.end);
    const bool insideSelection = drag_.Press(event.GetPosition());
    if (model.extensionCounter > 0)
        --model.extensionCounter;
    if (insideSelection)
        return; // a drag of the text, or a release that collapses the selection
    model.selection.previousEnd = caret;
    int line = 0;
    int column = 0;
    const bool margin = HitTest(!shift, line, column, false);
    caret = model.Clamp(TextPos { column, line });
    if (!shift && !ctrl)
        anchor.line = caret.line;
    if (margin) {
        if (ctrl) {
            anchor = TextPos { 0, 1 };
            caret = TextPos { model.LineLength(model.GetLastLine()), model.GetLastLine() };
        } else if (caret.line < anchor.line) {
            caret.column = 0;
        } else {
            anchor.column = 0;
        }
    } else if (!shift) {
        anchor.column = caret.column;
    }
    SetSelection(model.Clamp(anchor), caret, false);
    Refresh();
    ShowCaretPosition();
}

void TRVEdit::OnLeftUp(wxMouseEvent& event)
{
    if (valueTip_.GetWindow() != nullptr)
        valueTip_.Close();
    else
        valueTip_.Restart(event.GetPosition());
    if (!drag_.IsHeld()) {
        event.Skip();
        return;
    }
    if (drag_.IsDraggingText()) {
        // A press inside the selection that never became a drag collapses it at the release.
        mousePoint = event.GetPosition();
        int line = 0;
        int column = 0;
        HitTest(true, line, column, false);
        const TextPos at = model.Clamp(TextPos { column, line });
        SetSelection(at, at, false);
        Refresh();
    }
    drag_.Release();
    // Whatever the press and the drag made is one step, recorded even when it looks unchanged,
    // since the steps in between were not recorded.
    if (selectionRecording && IsRecordingEdits())
        RecordMacroSelection(rv::xrc::CMD_SETEDITSELECTION, GetId(), model.selection.start.column,
            model.selection.start.line, model.selection.end.column, model.selection.end.line);
    ShowCaretPosition();
}

void TRVEdit::OnCaptureLost(wxMouseCaptureLostEvent&) { drag_.CaptureLost(); }

void TRVEdit::OnLeftDClick(wxMouseEvent& event)
{
    if (IsPrinting()) {
        SetFocus();
        return;
    }
    if (!HasFocus())
        SetFocus();
    drag_.UndoPressBeforeDoubleClick();
    mousePoint = event.GetPosition();
    int line = 0;
    int column = 0;
    HitTest(true, line, column, false);
    SetSelection(model.Clamp(model.selection.start), model.Clamp(TextPos { column, line }), true);
    ExtendSelection(true);
    if (IsRecordingEdits())
        RecordMacroCommand(rv::xrc::CMD_EXTENDSEL, GetId());
}

void TRVEdit::OnMotion(wxMouseEvent& event)
{
    if (!drag_.IsHeld() && !IsPrinting())
        valueTip_.Track(event.GetPosition());
    if (!drag_.IsHeld() || IsPrinting()) {
        event.Skip();
        return;
    }
    mousePoint = event.GetPosition();
    if (drag_.IsDraggingText()) {
        drag_.MoveInsideSelection(mousePoint);
        return;
    }
    const TextPos anchorBefore = model.Clamp(model.selection.start);
    TextPos anchor = anchorBefore;
    const TextPos previous = model.Clamp(model.selection.end);
    model.selection.previousEnd = previous;
    const int oldTop = topLine;
    const int oldScrollX = scrollX;
    int line = 0;
    int column = 0;
    const bool margin = HitTest(false, line, column, false);
    TextPos caret = model.Clamp(TextPos { column, line });
    if (margin) {
        if (caret.line < anchor.line)
            caret.column = 0;
        else
            anchor.column = 0;
    }
    SetSelection(anchor, caret, false);
    const bool scrolled = drag_.AutoScroll(mousePoint.x, mousePoint.y);
    if (!(caret == previous) || !(anchor == anchorBefore) || topLine != oldTop || scrollX != oldScrollX)
        Refresh();
    if (scrolled)
        drag_.PauseAfterAutoScroll();
}

wxDragResult TRVEdit::DragText(const wxString& text)
{
    wxTextDataObject data(text);
    wxDropSource source(data, this);
    return source.DoDragDrop(wxDrag_AllowMove);
}

int TRVEdit::GetOffsetAtPoint(int x, int y, bool restoreSelection)
{
    const bool was = SetSelectionRecording(false);
    const wxPoint keepMouse = mousePoint;
    mousePoint = wxPoint(x, y);
    const TextRange kept(model.selection.start, model.selection.end);
    model.selection.previousEnd = model.Clamp(model.selection.end);
    int line = 0;
    int column = 0;
    HitTest(false, line, column, restoreSelection);
    const TextPos hit = model.Clamp(TextPos { column, line });
    SetSelection(hit, hit, false);
    const bool scrolled = drag_.AutoScroll(x, y);
    const int offset = model.PosToOffset(hit);
    if (restoreSelection)
        SetSelection(kept.start, kept.end, false);
    mousePoint = keepMouse;
    SetSelectionRecording(was);
    if (scrolled)
        drag_.PauseAfterAutoScroll();
    return offset;
}

void TRVEdit::OnMouseWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() != 0 ? event.GetWheelDelta() : 1;
    // A tilted wheel or a touchpad's sideways swipe scrolls across, a line's height per step, so
    // that a diagram wider than the window can be reached without the bar.
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        horizontalWheelRemainder_ += event.GetWheelRotation();
        const int across = horizontalWheelRemainder_ / delta;
        horizontalWheelRemainder_ %= delta;
        if (across != 0)
            ScrollHorizontallyTo(scrollX + across * event.GetLinesPerAction() * 2 * halfLine);
        return;
    }
    wheelRemainder += event.GetWheelRotation();
    const int steps = wheelRemainder / delta;
    wheelRemainder %= delta;
    if (steps == 0)
        return;
    // The wheel goes to the windows below the last text line, until the lowest shows whole; a
    // notch down never moves up, nor one up from beyond the end back to the top.
    const int end = ScrollEnd();
    int target = topLine - steps * event.GetLinesPerAction();
    if (steps < 0)
        target = std::min(target, std::max(end, topLine));
    if (target == topLine)
        return;
    ScrollToLine(target, true);
    UpdateScrollbars(false, 0, true);
}

void TRVEdit::OnContextMenu(wxMouseEvent& event)
{
    editMode = kEditModeWorksheet;
    if (!HasFocus()) {
        event.Skip();
        return;
    }
    if (wxMenu* menu = CreateEditorContextMenu()) {
        PopupMenu(menu, event.GetPosition());
        delete menu;
    }
}

void TRVEdit::OnSetCursor(wxSetCursorEvent& event)
{
    const wxCursor& cursor = event.GetX() < kHitMarginX - scrollX ? marginCursor : textCursor;
    if (cursor.IsOk())
        event.SetCursor(cursor);
}

namespace {

// The text of a drop, taken only when no line it makes around the drop point is longer than a
// worksheet holds: 100 million digits were converted, inserted and laid out for minutes, the
// window frozen.
class DroppedText : public wxTextDataObject {
public:
    using wxTextDataObject::SetData;
    bool SetData(const wxDataFormat& format, std::size_t length, const void* bytes) override
    {
        const std::string_view text(static_cast<const char*>(bytes), bytes != nullptr ? length : 0);
        const std::size_t longest = rv::LongestPastedLine(text, head, tail);
        if (longest > rv::PasteLineBytes()) {
            tooLong = longest;
            SetText(wxString());
            return false;
        }
        return wxTextDataObject::SetData(format, length, bytes);
    }

    // The caret's line around the drop point, in units (a unit counts a byte at least).
    std::size_t head = 0;
    std::size_t tail = 0;
    // The line the drop would have made, 0 when it was taken.
    std::size_t tooLong = 0;
};

} // namespace

RVTextDropTarget::RVTextDropTarget(TRVEdit* edit) : edit_(edit) { SetDataObject(new DroppedText); }

wxDragResult RVTextDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested)
{
    auto* data = static_cast<DroppedText*>(GetDataObject());
    // Asked once: near the window's edge the question scrolls the editor a step.
    const int at = edit_->GetOffsetAtPoint(x, y, true);
    const int line = edit_->GetLineFromOffset(at);
    const int column = std::max(0, at - edit_->GetLineStartOffset(line));
    const auto length = static_cast<int>(edit_->GetLineText(line).GetVisibleLength());
    data->head = static_cast<std::size_t>(std::min(column, length));
    data->tail = static_cast<std::size_t>(std::max(0, length - column));
    data->tooLong = 0;
    const bool got = GetData();
    if (const std::size_t tooLong = std::exchange(data->tooLong, 0); tooLong > 0) {
        TellTooLongAfterDrop(tooLong);
        return wxDragNone;
    }
    if (!got)
        return wxDragNone;
    dropAt_ = at;
    const bool dropped = OnDropText(x, y, data->GetText());
    dropAt_ = -1;
    return dropped ? suggested : wxDragNone;
}

void RVTextDropTarget::TellTooLongAfterDrop(std::size_t bytes)
{
    // Told once the drop is over, so that the other program is not kept waiting for its end.
    TRVEdit* const edit = edit_;
    edit->CallAfter([edit, bytes] { rv::TellLineTooLong(edit, rv::LineRoad::kDrop, bytes); });
}

wxDragResult RVTextDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult suggested)
{
    edit_->GetSelectionOffsets(selectionStart_, selectionEnd_);
    return OnDragOver(x, y, suggested);
}

wxDragResult RVTextDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested)
{
    edit_->GetOffsetAtPoint(x, y, true);
    return suggested;
}

bool RVTextDropTarget::OnDropText(wxCoord x, wxCoord y, const wxString& text)
{
    const int at = dropAt_ >= 0 ? dropAt_ : edit_->GetOffsetAtPoint(x, y, true);
    edit_->SetSelectionOffsets(at, at, true);
    if (selectionStart_ <= at && at < selectionEnd_)
        return false;
    // Dropped text comes from outside: its control units must not become format codes.
    const KLPStr clean = CleanOutsideText(text.wc_str());
    // Counted as a file stores it (a tab in two bytes), the text may make a longer line than its
    // bytes did: the drop is turned down as such, the selection back where it was.
    if (const std::size_t longest = edit_->GetModel().LongestLineIfInserted(clean.GetData());
        longest > rv::LineBytesBound()) {
        edit_->SetSelectionOffsets(selectionStart_, selectionEnd_, true);
        TellTooLongAfterDrop(longest);
        return false;
    }
    edit_->InsertText(clean.GetData(), true, true, true);
    int from = 0;
    int to = 0;
    edit_->GetSelectionOffsets(from, to);
    edit_->SetSelectionOffsets(at, to, true);
    return true;
}
