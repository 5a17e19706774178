// The keyboard side of the formula editor, its macro steps and their replay, the selection
// commands, the clipboard and find and replace. The edits themselves are the text model's; here
// they are dispatched, recorded and shown.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "controls/clipboardoffer.h"
#include "controls/macrorecorder.h"
#include "core/saturate.h"
#include "editor/edit.h"
#include "editor/editmacro.h"
#include "editor/toolwindow.h"
#include "platform/keyqueue.h"
#include "platform/messagebox.h"
#include "platform/picturedata.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

using namespace rv;

namespace rv {
namespace {

// A size for the user: bytes below a megabyte, else megabytes, with the bytes where the tenths
// would show a size beyond the bound as the bound itself.
wxString SizeText(std::size_t bytes)
{
    if (bytes < (std::size_t(1) << 20))
        return wxString::Format("%zu bytes", bytes);
    const double megabytes = static_cast<double>(bytes) / (1 << 20);
    if (std::round(megabytes * 10) / 10 == megabytes)
        return wxString::Format("%.1f MB", megabytes);
    return wxString::Format("%.1f MB (%zu bytes)", megabytes, bytes);
}

constexpr int kKeyCodeDelete = 127;
constexpr int kKeyCodeBackspace = 8;
constexpr int kKeyCodeReturn = 13;

// The commands a macro records when the editor handled them, in the order the recorder looks
// them up.
const int kRegistered = [] {
    BeginMacroCommandTable(wxASCII_STR(rv::kEditCommandTable));
    for (const char* name : { rv::xrc::CMD_FONTHEIGHT, rv::xrc::CMD_RESIZEWINDOW, rv::xrc::CMD_SETEDITSELECTION,
             rv::xrc::CMD_EDITINSERT, rv::xrc::CMD_EDITDELETE, rv::xrc::CMD_EDITBACKSPACE, rv::xrc::CMD_EDITRETURN,
             rv::xrc::CMD_SPREADCOPY, rv::xrc::CMD_COMMENTFONT, rv::xrc::CMD_FONTBOLD, rv::xrc::CMD_FONTUNDERLINE,
             rv::xrc::CMD_FONTITALIC, rv::xrc::CMD_FRACTIONVIEW, rv::xrc::CMD_SHOWALLBRACKETS, rv::xrc::CMD_HIDEDIAGS,
             rv::xrc::CMD_MARKLABELS, rv::xrc::CMD_EXTENDSEL })
        RegisterMacroCommand(name);
    RegisterMacroCommand(wxASCII_STR(rv::xrc::wxID_SELECTALL), wxID_SELECTALL);
    RegisterMacroCommand(wxASCII_STR(rv::xrc::wxID_REDO), wxID_REDO);
    return RegisterMacroCommand(wxASCII_STR(rv::xrc::wxID_UNDO), wxID_UNDO);
}();

// The selection a step carries, as the recorder role reads it.
bool ReadStepSelection(const XmlNodeObj& step, TextPos& start, TextPos& end)
{
    int startx = 0;
    int starty = 0;
    int endx = 0;
    int endy = 0;
    if (!ReadMacroSelection(step, startx, starty, endx, endy))
        return false;
    start = TextPos { startx, starty };
    end = TextPos { endx, endy };
    return true;
}

} // namespace

std::size_t PasteLineBytes() { return LineBytesBound(); }

std::size_t SetPasteLineBytes(std::size_t bytes) { return SetLineBytesBound(bytes); }

void TellLineTooLong(wxWindow* parent, LineRoad road, std::size_t bytes)
{
    const wxString said = road == LineRoad::kDrop
        ? wxString::Format(_("The text dropped makes a line of %s; a line of a worksheet holds at most %s. Nothing "
                             "was dropped."),
            SizeText(bytes), SizeText(LineBytesBound()))
        : wxString::Format(_("The change makes a line of %s; a line of a worksheet holds at most %s. Nothing was "
                             "changed."),
            SizeText(bytes), SizeText(LineBytesBound()));
    rv::ShowMessageBox(said, wxOK | wxICON_EXCLAMATION, parent);
}

std::size_t LongestPastedLine(std::string_view bytes, std::size_t head, std::size_t tail)
{
    PastedLines lines(head);
    lines.Add(bytes);
    return lines.Longest(tail);
}

void PastedLines::Add(std::string_view piece)
{
    std::size_t start = 0;
    if (afterCr_ && !piece.empty() && piece.front() == '\n')
        start = 1;
    afterCr_ = false;
    for (;;) {
        const std::size_t end = piece.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            open_ += piece.size() - start;
            return;
        }
        longest_ = std::max(longest_, open_ + (end - start));
        open_ = 0;
        start = end + 1;
        if (piece[end] == '\r') {
            if (start == piece.size())
                afterCr_ = true;
            else if (piece[start] == '\n')
                ++start;
        }
    }
}

} // namespace rv

bool TRVEdit::IsRecordingEdits() const { return editMode != kEditModeDialog && IsMacroRecording(); }

bool TRVEdit::SetSelectionRecording(bool on)
{
    const bool previous = selectionRecording;
    selectionRecording = on;
    return previous;
}

void TRVEdit::SetSelection(TextPos start, TextPos end, bool record) { model.selection.Set(start, end, record); }

void TRVEdit::RecordSelection(TextPos start, TextPos end)
{
    if (selectionRecording && IsRecordingEdits())
        RecordMacroSelection(rv::xrc::CMD_SETEDITSELECTION, GetId(), start.column, start.line, end.column, end.line);
}

bool TRVEdit::DeleteSelection()
{
    if (!model.DeleteSelection()) {
        if (model.GetRefusedLine() != 0)
            ApplyModelChanges(false);
        return false;
    }
    ApplyModelChanges(false);
    return true;
}

void TRVEdit::DiscardEdits()
{
    modified = false;
    model.undoList.Clear();
}

void TRVEdit::FinishKey(TextPos anchor, TextPos caret, bool followCaret)
{
    const TextPos before = model.selection.previousEnd;
    const int oldFirst = std::min({ model.selection.start.line, model.selection.end.line, before.line });
    const int oldLast = std::max({ model.selection.start.line, model.selection.end.line, before.line });
    SetSelection(anchor, caret, true);
    RefreshCaretBox();
    if (followCaret)
        ScrollCaretIntoView();
    const int first = std::min({ oldFirst, anchor.line, caret.line });
    const int last = std::max({ oldLast, anchor.line, caret.line });
    RefreshLines(std::max(first, 1), last, false);
    if (!IsPrinting() && editMode == kEditModeEquations)
        KeepCaretVisibleInWorksheet();
    ShowCaretPosition();
}

void TRVEdit::KeepCaretVisibleInWorksheet()
{
    wxWindow* equations = GetParent();
    auto* worksheet = equations != nullptr ? dynamic_cast<TRVEdit*>(equations->GetParent()) : nullptr;
    if (worksheet == nullptr)
        return;
    // The caret's top in the worksheet editor's client pixels; positions, not the screen, since
    // the toolkit places moved windows only later.
    const auto caretTop = [&] { return caretY + GetPosition().y + equations->GetPosition().y; };
    const int height = LineHeight(model.Clamp(model.selection.end).line);
    const int clientHeight = worksheet->GetClientSize().y;
    // Each step moves the window by one line; the bound guards against one that does not move.
    const int bound = worksheet->GetVScrollLines() + 1;
    for (int step = 0; step < bound && caretTop() + height > clientHeight; ++step)
        worksheet->ScrollBy(1, 0);
    for (int step = 0; step < bound && caretTop() < 0 && worksheet->GetTopLineIndex() > 0; ++step)
        worksheet->ScrollBy(-1, 0);
}

void TRVEdit::AfterEdit(bool record, const char* step, std::uint64_t generationBefore)
{
    // A change turned down for its line's length is no edit.
    const bool refused = model.GetRefusedLine() != 0;
    ApplyModelChanges(true);
    if (refused)
        return;
    // A key at an edge of the text (Delete at its end, Backspace at its start) changes nothing,
    // and the worksheet is not marked changed for it: its tab showed a change and closing asked to
    // save one. The key is still a step of a macro being recorded, as the user pressed it.
    if (model.GetGeneration() != generationBefore)
        SetModified();
    if (record && IsRecordingEdits())
        RecordMacroCommand(step, GetId());
}

void TRVEdit::OnChar(wxKeyEvent& event)
{
    HandleChar(event);
    KeepUpWithKeys();
}

void TRVEdit::OnKeyDown(wxKeyEvent& event)
{
    HandleKeyDown(event);
    KeepUpWithKeys();
}

void TRVEdit::KeepUpWithKeys()
{
    // The screen follows the keys at least twenty times a second.
    if (sincePaint_.Time() > 50 && IsShownOnScreen())
        Update();
}

void TRVEdit::HandleChar(wxKeyEvent& event)
{
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    // On GTK the focused window sees a key before the menu accelerators do: a Ctrl character
    // that is not typed must go on, or no shortcut works while the editor has the focus. The Ctrl
    // keys of the dialog editor's mode never get here (its key-down handler takes them).
    if (event.ControlDown()) {
        event.Skip();
        return;
    }
    // A key that types nothing (F1 and the other function keys) goes on to the menu accelerators
    // as well.
    if (event.GetUnicodeKey() == WXK_NONE && event.GetKeyCode() >= WXK_START) {
        event.Skip();
        return;
    }
    const int code = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
    if (code < 32 || code > 255)
        return;
    TypeKey(static_cast<wchar_t>(code));
}

void TRVEdit::TypeKey(wchar_t code)
{
    const bool recording = IsRecordingEdits();
    if (!model.selection.IsEmpty() && recording)
        RecordMacroCommand(rv::xrc::CMD_EDITDELETE, GetId());
    if (!model.TypeChar(code, insertMode)) {
        const bool refused = model.GetRefusedLine() != 0;
        ApplyModelChanges(false);
        if (!refused)
            wxBell();
        return;
    }
    const TextPos q = model.selection.end;
    if (recording)
        RecordMacroInsert(code, GetId(), q.column, q.line);
    // With more keys waiting, the line is laid out once for all of them (CatchUpWithKeys): a
    // layout for each would be stale at once, and the screen fell behind the keys by as many. The
    // line's repaint, or the toolkit's idle time after the keys, lays it out.
    wxRect line;
    if (IsShownOnScreen() && GetCurrentLineRect(line) && rv::KeyPressWaiting()) {
        keysAhead_ = true;
        RefreshRect(line);
        FollowCaretPosition();
        return;
    }
    ApplyModelChanges(true);
}

void TRVEdit::CatchUpWithKeys()
{
    if (keysAhead_)
        ApplyModelChanges(true);
}

namespace {

// The events of typing on: a character, a key's release, and the press of a key that types one or
// of Shift (with the hook the toolkit offers every window on the way to the frame first).
bool IsTypingEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_CHAR || type == wxEVT_KEY_UP)
        return true;
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return false;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    const int code = key.GetKeyCode();
    // Shift comes down before a capital.
    return !key.ControlDown() && !key.AltDown() && ((code >= 32 && code < 127) || code == WXK_SHIFT);
}

} // namespace

void TRVEdit::HandleKeyDown(wxKeyEvent& event)
{
    valueTip_.Cancel();
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    const int key = event.GetKeyCode();
    // A dialog's editor has no menu whose shortcuts would reach it: it takes the keys of a text
    // field itself, and Ctrl+Tab leaves it, also where Tab types a tab (a column separator of a
    // table).
    if (editMode == kEditModeDialog && ctrl) {
        if (key == 'A' || key == 'a') {
            wxCommandEvent all;
            OnSelectAll(all);
        } else if (key == 'C' || key == 'c') {
            Copy(false);
        } else if (key == 'V' || key == 'v') {
            Paste();
        } else if (key == 'X' || key == 'x') {
            Cut();
        } else if (key == WXK_TAB) {
            Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        }
        return;
    }
    TextPos anchor = model.Clamp(model.selection.start);
    TextPos caret = model.Clamp(model.selection.end);
    model.selection.previousEnd = caret;
    const int lastLine = model.GetLastLine();
    const std::uint64_t generation = model.GetGeneration();
    bool move = true;
    bool followCaret = true;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (caret.column > 0)
            --caret.column;
        else if (caret.line > 1)
            caret = TextPos { model.LineLength(caret.line - 1), caret.line - 1 };
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (caret.column < model.LineLength(caret.line))
            ++caret.column;
        else if (caret.line < lastLine)
            caret = TextPos { 0, caret.line + 1 };
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: {
        const bool up = key == WXK_UP || key == WXK_NUMPAD_UP;
        if (ctrl) {
            StepFontSize(up);
            return;
        }
        const int line = up ? caret.line - 1 : caret.line + 1;
        if (line >= 1 && line <= lastLine)
            caret = TextPos { std::min(caret.column, model.LineLength(line)), line };
        break;
    }
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        if (ctrl)
            caret.line = 1;
        caret.column = 0;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        // With Ctrl to the end of the text, and the view to the end of the worksheet: the windows
        // below the last text line come into sight.
        if (ctrl) {
            caret.line = lastLine;
            ScrollToLine(FirstLineShowingEnd(), true);
            UpdateScrollbars(false, 0, true);
            followCaret = caret.line >= topLine;
        }
        caret.column = model.LineLength(caret.line);
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
        const bool up = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
        const int oldTop = topLine;
        // Down to the end of the worksheet, never back up from beyond it.
        ScrollToLine(up ? topLine - LinesForPageUp(topLine)
                        : std::min(topLine + VisibleLinesFrom(topLine), std::max(ScrollEnd(), topLine)),
            true);
        const int line = std::clamp(caret.line + topLine - oldTop, 1, lastLine);
        caret = TextPos { std::min(caret.column, model.LineLength(line)), line };
        // A page down to the windows below the text leaves the caret on the last line: the view
        // stays where the page took it.
        followCaret = caret.line >= topLine;
        UpdateScrollbars(false, 0, true);
        Refresh(true);
        break;
    }
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        insertMode = !insertMode;
        UpdateCaret();
        return;
    case WXK_F5:
        Refresh(true);
        return;
    case WXK_TAB:
        if (editMode == kEditModeDialog && tabTypesTab) {
            TypeKey(L'\t');
            return;
        }
        if (editMode == kEditModeEquations && GetParent() != nullptr) {
            GetParent()->SetFocus();
        } else {
            if (editMode != kEditModeKept)
                editMode = kEditModeWorksheet;
            for (wxWindow* child : GetChildren()) {
                if (child->IsShown() && !child->IsTopLevel()) {
                    child->SetFocus();
                    break;
                }
            }
        }
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        model.SplitLine();
        AfterEdit(true, rv::xrc::CMD_EDITRETURN, generation);
        anchor = caret = model.selection.end;
        move = false;
        break;
    case WXK_BACK:
        model.Backspace();
        AfterEdit(true, rv::xrc::CMD_EDITBACKSPACE, generation);
        anchor = caret = model.selection.end;
        move = false;
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        model.DeleteForward();
        AfterEdit(true, rv::xrc::CMD_EDITDELETE, generation);
        anchor = caret = model.selection.end;
        move = false;
        break;
    default:
        event.Skip();
        return;
    }
    if (move && !shift)
        anchor = caret;
    FinishKey(anchor, caret, followCaret);
}

namespace {

void SendKey(TRVEdit& edit, int code)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code == kKeyCodeDelete ? WXK_DELETE : code;
    key.SetEventObject(&edit);
    edit.ProcessEvent(key);
}

} // namespace

void TRVEdit::OnEditDelete(wxCommandEvent&) { SendKey(*this, kKeyCodeDelete); }

void TRVEdit::OnEditBackspace(wxCommandEvent&) { SendKey(*this, kKeyCodeBackspace); }

void TRVEdit::OnEditReturn(wxCommandEvent&) { SendKey(*this, kKeyCodeReturn); }

void TRVEdit::OnSetEditSelection(wxCommandEvent&)
{
    const XmlNodeObj* step = GetCurrentMacroStep();
    TextPos start;
    TextPos end;
    if (step == nullptr || !ReadStepSelection(*step, start, end))
        return;
    SetSelection(model.Clamp(start), model.Clamp(end), false);
    if (IsShown())
        ScrollCaretIntoView();
    UpdateScrollbars(true, 0, true);
    Refresh();
    FollowCaretPosition();
}

void TRVEdit::OnEditInsert(wxCommandEvent&)
{
    const XmlNodeObj* step = GetCurrentMacroStep();
    if (step == nullptr || step->GetAttributes() == nullptr)
        return;
    TextPos start;
    TextPos end;
    const bool positioned = ReadStepSelection(*step, start, end);
    if (positioned) {
        // A damaged step may name a far line: the text grows by a bounded number of lines only.
        const int line = std::min(start.line, model.GetLastLine() + kMaxReplayNewLines);
        if (line > model.GetLastLine()) {
            model.selection.Collapse(TextPos { model.LineLength(model.GetLastLine()), model.GetLastLine() });
            KLPStr breaks;
            for (int i = model.GetLastLine(); i < line; ++i)
                breaks.Append(L"\r\n");
            model.InsertText(breaks.GetData(), false);
            ApplyModelChanges(false);
        }
        const TextPos at = model.Clamp(TextPos { start.column, line });
        SetSelection(at, at, true);
    }
    KLPStr text;
    if (!ReadMacroText(*step, text)) {
        const int blanks = positioned ? std::min(std::abs(end.column - start.column), macro::kMaxReplayPosition) : 0;
        for (int i = 0; i < blanks; ++i)
            text.Append(L' ');
    }
    InsertText(CleanOutsideText(text.GetData()).GetData(), true, true, true);
}

bool TRVEdit::ProcessEvent(wxEvent& event)
{
    // Everything but typing on (a paint, a click, a command, another key) finds the lines laid out.
    if (keysAhead_ && !IsTypingEvent(event))
        CatchUpWithKeys();
    // A command may delete this editor while it runs (Delete Window from an equations window's own
    // menu, carried out by the menu's loop before the click that opened it returns here): what the
    // recording needs is read before, and nothing of the editor after.
    const bool recorded = editMode != kEditModeDialog;
    const int id = GetId();
    const bool handled = TRVTextCalc::ProcessEvent(event);
    if (handled && recorded)
        RecordMacroEvent(event, id);
    return handled;
}

void TRVEdit::GetSelectionOffsets(int& from, int& to)
{
    from = model.PosToOffset(model.selection.start);
    to = model.PosToOffset(model.selection.end);
    if (to < from)
        std::swap(from, to);
}

bool TRVEdit::SetSelectionOffsets(int from, int to, bool scroll)
{
    const TextPos start = model.OffsetToPos(from, model.Clamp(model.selection.start));
    const TextPos end = model.OffsetToPos(to, model.Clamp(model.selection.end));
    SetSelection(start, end, true);
    if (scroll && IsShown())
        ScrollCaretIntoView();
    UpdateScrollbars(true, 0, true);
    Refresh();
    ShowCaretPosition();
    return true;
}

const wchar_t* TRVEdit::GetPlainText()
{
    scratch = model.GetPlainText();
    return scratch.GetData();
}

void TRVEdit::ExtendSelection(bool fromMouse)
{
    model.ExtendSelection(fromMouse);
    Refresh();
}

bool TRVEdit::AddTextData(bool remove, bool withBrackets, wxDataObjectComposite& composite)
{
    const bool was = SetSelectionRecording(false);
    KLPStr taken;
    const bool any = remove ? TakeSelection(taken, true, true) : model.TakeSelection(taken, false, false);
    SetSelectionRecording(was);
    if (!any)
        return false;
    KLPStr plain;
    FormatStrObj(taken).GetPlainText(plain);
    wxString text(plain.GetData());
    if (withBrackets)
        text = wxT("(") + text + wxT(")");
    composite.Add(new wxTextDataObject(text), true);
    auto* marker = new wxCustomDataObject(wxDataFormat(rv::kTextDataFormatName));
    const char zero = 0;
    marker->SetData(1, &zero);
    composite.Add(marker);
    return true;
}

void TRVEdit::WithLinesAtZoomOne(int first, int last, const PictureUse& use)
{
    const float keepZoom = zoom;
    const int keepWidest = maxLineWidth;
    const int keepScrollX = scrollX;
    if (zoom != 1.0f)
        ApplyZoom(1.0f);
    LayoutLines(first, last, false);
    int width = 1;
    int height = 0;
    for (int i = first; i <= last; ++i) {
        width = std::max(width, static_cast<int>(model.Line(i)->width) + kTextLeftMargin + marginWidth);
        height += LineHeight(i);
    }
    // The text starts at the picture's left margin.
    scrollX = kTextLeftMargin;
    use(wxSize(width, std::max(height, 1)), [&](wxDC& dc) { DrawLinesInto(dc, first, last); });
    scrollX = keepScrollX;
    if (keepZoom != 1.0f)
        ApplyZoom(keepZoom);
    LayoutLines(first, last, false);
    maxLineWidth = keepWidest;
    // Lines that waited for their layout (an editor that lays out on demand) widen the text now.
    if (layoutOnDemand_)
        for (int i = first; i <= last; ++i)
            maxLineWidth = std::max(maxLineWidth, static_cast<int>(model.Line(i)->width));
}

wxSize TRVEdit::PictureSizeAsLaidOut(int first, int last)
{
    double width = 1;
    double height = 0;
    for (int i = first; i <= last; ++i) {
        width = std::max(width, static_cast<double>(LaidOutLine(i)->width) + kTextLeftMargin + marginWidth);
        height += LineHeight(i);
    }
    // The lines are laid out at the window's zoom; the picture is drawn at zoom 1.
    const double scale = zoom > 0.0f ? 1.0 / zoom : 1.0;
    return wxSize(rv::SaturateToInt(width * scale), rv::SaturateToInt(height * scale));
}

wxDataObjectComposite* TRVEdit::CreatePictureData()
{
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    wxBitmap bitmap;
    std::string svg;
    WithLinesAtZoomOne(ordered.start.line, ordered.end.line, [&](const wxSize& size, const PictureDraw& draw) {
        bitmap = rv::RenderBitmap(size, draw);
        svg = rv::RenderSvg(size, draw);
    });
    return rv::CreatePictureDataObject(bitmap, svg, {});
}

void TRVEdit::AddPictureOnRequest(wxDataObjectComposite& composite)
{
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    const int first = ordered.start.line;
    const int last = ordered.end.line;
    if (!rv::FitsUnscaled(PictureSizeAsLaidOut(first, last)))
        return;
    // Drawn from the editor's lines when a program asks, as long as they are what was copied: once
    // the text changed or the editor went, the picture is no longer there to be drawn, and the
    // copied text stands alone.
    const wxWeakRef<TRVEdit> editor(this);
    const std::uint64_t generation = model.GetGeneration();
    const auto render = [editor, generation, first, last](bool svg) {
        std::string bytes;
        TRVEdit* const self = editor.get();
        if (self == nullptr || self->model.GetGeneration() != generation || last > self->model.GetLastLine())
            return bytes;
        self->WithLinesAtZoomOne(first, last, [&](const wxSize& size, const PictureDraw& draw) {
            if (rv::FitsUnscaled(size))
                bytes = svg ? rv::RenderSvg(size, draw) : rv::EncodePng(rv::RenderBitmap(size, draw));
        });
        return bytes;
    };
    composite.Add(rv::CreateLazyPictureFormat(wxDataFormat(rv::kSvgMimeType), [render] { return render(true); }));
    composite.Add(rv::CreateLazyPictureFormat(wxDataFormat(wxDF_BITMAP), [render] { return render(false); }), true);
}

void TRVEdit::Copy(bool withBrackets)
{
    if (model.selection.IsEmpty())
        return;
    // The picture first, so that the text added after it is the preferred format. Copy returns at
    // once: the picture is drawn when a program asks for it.
    auto* composite = new wxDataObjectComposite;
    AddPictureOnRequest(*composite);
    AddTextData(false, withBrackets, *composite);
    rv::PutOnClipboard(composite);
}

void TRVEdit::Cut()
{
    // A cut across lines joins what stays of them: turned down, it leaves the clipboard as it was.
    if (const std::size_t joined = model.LongestLineIfInserted(L""); joined > rv::LineBytesBound()) {
        rv::TellLineTooLong(this, rv::LineRoad::kChange, joined);
        return;
    }
    rv::ClipboardOffer& offer = rv::ClipboardOffer::Get();
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->Clear();
    // The text cut goes with the editor's change, so its picture is drawn now; one that would have
    // to be scaled down to be made is left out, as for Copy.
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    const bool picture
        = !model.selection.IsEmpty() && rv::FitsUnscaled(PictureSizeAsLaidOut(ordered.start.line, ordered.end.line));
    wxDataObjectComposite* composite = picture ? CreatePictureData() : new wxDataObjectComposite();
    const bool removed = AddTextData(true, false, *composite);
    offer.NoteOwnCopy(removed ? composite : nullptr);
    if (removed)
        wxTheClipboard->SetData(composite);
    else
        delete composite;
    wxTheClipboard->Close();
    if (!removed)
        return;
    if (topLine > model.GetLastLine())
        ScrollToLine(model.GetLastLine(), true);
    ScrollCaretIntoView();
    UpdateView(true);
}

bool TRVEdit::Paste()
{
    const bool was = SetSelectionRecording(false);
    bool pasted = false;
    // The caret's line around the selection, which the pasted text joins; a character counts a
    // byte at least.
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    const auto head = static_cast<std::size_t>(std::max(0, ordered.start.column));
    const auto tail = static_cast<std::size_t>(std::max(0, model.LineLength(ordered.end.line) - ordered.end.column));
    std::size_t tooLong = 0;
    bool atLeast = false; // the transfer ended before the line did: it is longer still
    bool givenUp = false;
    {
        rv::ClipboardPaste clipboard;
        wxTextDataObject data;
        // A line longer than a worksheet holds is turned down as it arrives, before its text is
        // converted or laid out: 100 million digits took minutes and gigabytes, the window frozen.
        // Where the text comes in pieces, the transfer ends with the first piece that makes one.
        const auto fits = [&](const wxDataFormat&, std::string_view bytes) {
            const std::size_t longest = rv::LongestPastedLine(bytes, head, tail);
            if (longest <= rv::PasteLineBytes())
                return true;
            tooLong = longest;
            return false;
        };
        std::optional<rv::PastedLines> lines;
        const auto piecesFit = [&](const wxDataFormat&, std::string_view piece) {
            if (!lines)
                lines.emplace(head);
            lines->Add(piece);
            if (lines->LongestEnded() > rv::PasteLineBytes()) {
                tooLong = lines->LongestEnded();
                return false;
            }
            if (lines->Open() > rv::PasteLineBytes()) {
                tooLong = lines->Open();
                atLeast = true;
                return false;
            }
            return true;
        };
        if (clipboard.IsSupported(wxDF_UNICODETEXT) && clipboard.Read(data, fits, piecesFit)) {
            // Outside text: control units would become hidden format codes.
            const KLPStr clean = CleanOutsideText(data.GetText().wc_str());
            InsertText(clean.GetData(), true, true, false);
            pasted = true;
        }
        givenUp = clipboard.IsOwnerSilent();
    }
    SetSelectionRecording(was);
    if (tooLong > 0) {
        // Said once the clipboard is let go.
        const wxString said = atLeast
            ? wxString::Format(_("The text on the clipboard makes a line of at least %s; a line of a worksheet "
                                 "holds at most %s. Nothing was pasted."),
                rv::SizeText(tooLong), rv::SizeText(rv::PasteLineBytes()))
            : wxString::Format(_("The text on the clipboard makes a line of %s; a line of a worksheet holds at most "
                                 "%s. Nothing was pasted."),
                rv::SizeText(tooLong), rv::SizeText(rv::PasteLineBytes()));
        rv::ShowMessageBox(said, wxOK | wxICON_EXCLAMATION, this);
        return true;
    }
    // An owner given up (silent, or its transfer cancelled) is answered by the paste itself: no
    // other paste may ask it again.
    return pasted || givenUp;
}

void TRVEdit::OnCopy(wxCommandEvent&) { Copy(false); }

void TRVEdit::OnCopyBrackets(wxCommandEvent&) { Copy(true); }

void TRVEdit::OnCut(wxCommandEvent&) { Cut(); }

void TRVEdit::OnPaste(wxCommandEvent& event)
{
    if (!Paste())
        event.Skip();
}

void TRVEdit::OnSelectAll(wxCommandEvent&)
{
    // The ends of the text are known: offsets would count through every line twice.
    const int last = model.GetLastLine();
    SetSelection(TextPos { 0, 1 }, TextPos { model.LineLength(last), last }, true);
    if (IsShown())
        ScrollCaretIntoView();
    UpdateScrollbars(true, 0, true);
    Refresh();
    ShowCaretPosition();
}

void TRVEdit::OnExtendSelection(wxCommandEvent&) { ExtendSelection(false); }

void TRVEdit::OnUpdateEditCopy(wxUpdateUIEvent& event) { event.Enable(!model.selection.IsEmpty()); }

void TRVEdit::OnUpdatePaste(wxUpdateUIEvent& event) { event.Enable(rv::ClipboardOffer::Get().HasText()); }

int TRVEdit::FindText(int from, const wchar_t* text, bool matchCase, bool wholeWord, bool backwards)
{
    FindOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    options.backwards = backwards;
    const int hit = model.FindText(from, text, options);
    scratch.Assign(L"");
    if (hit >= 0) {
        ScrollCaretIntoView();
        Refresh();
        FollowCaretPosition();
    }
    return hit;
}

void TRVEdit::OnFind(wxCommandEvent&) { ShowFindReplaceDialog(2); }

void TRVEdit::OnReplace(wxCommandEvent&) { ShowFindReplaceDialog(0); }

void TRVEdit::OnUpdateFind(wxUpdateUIEvent& event) { event.Enable(HasFocus() && find_.GetDialog() == nullptr); }

void TRVEdit::OnFindDialogFind(wxFindDialogEvent& event)
{
    find_.TakeDialogFields(event);
    FindReplaceStep(2);
}

void TRVEdit::OnFindDialogReplace(wxFindDialogEvent& event)
{
    find_.TakeDialogFields(event);
    FindReplaceStep(0);
}

void TRVEdit::OnFindDialogReplaceAll(wxFindDialogEvent& event)
{
    find_.TakeDialogFields(event);
    FindReplaceStep(1);
}

void TRVEdit::OnFindDialogClose(wxFindDialogEvent&) { find_.CloseDialog(); }
