// The formula editor window TRVEdit: the worksheet's text window, and with other edit modes the
// editor inside an equations window and inside the edit dialog.
//
// The window is a thin view over the headless text model (editor/edittext.h): it lays out the
// lines that a change touched (one that lays out on demand, those of them it shows), keeps the
// scroll position, the zoom and the view options, places the resizeable child windows that live
// between the lines, maps points to text positions and paints. Everything that used to be drawn
// "twice to erase" (the caret box, the selection) is state that the paint handler draws over a
// back-buffered picture; a change refreshes the part of the window it touched.
//
// The text drop target that every editor installs lives here too: it knows nothing but the
// editor's own operations. What the editor needs of the application (status bar, context menu)
// it asks through the editor-host role (editor/edithost.h).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "core/sharednames.h"
#include "editor/editdrag.h"
#include "editor/editfind.h"
#include "editor/edittext.h"
#include "editor/editvaluetip.h"
#include "editor/editwalk.h"
#include "editor/formuladraw.h"
#include "editor/formulalayout.h"
#include "editor/pages.h"
#include "editor/textcalcwindow.h"
#include "editor/toolwindow.h"
#include "parser/parser.h"

class BitArrObj;
class TRVEdit;
class wxResizeableControl;

namespace rv {

// A press inside the selection becomes a text drag once the mouse moved farther than this.
inline constexpr int kTextDragDistance = 5;
// Dragging beyond the window scrolls at most one step in this many milliseconds.
inline constexpr int kAutoScrollPauseMs = 50;
// The scroll tip shows at most this much of a line's name.
inline constexpr int kScrollTipNameLength = 19;

// Edit modes (see also editor/bruch.h): the worksheet editor, and the mode the zoom setter keeps.
inline constexpr int kEditModeWorksheet = 8;
inline constexpr int kEditModeKept = 4;

// Bit 16 of the view options: scroll live while the scroll thumb is dragged.
inline constexpr int kViewLiveScroll = 16;
inline constexpr int kDefaultViewOptions = kViewTypeset | kViewMarkLabels;

// The value tip: the mouse rests this long on a line before its value is asked for, the tip
// shows this long, and a move farther than this from where it was asked for closes it.
inline constexpr int kHoverRestMs = 500;
inline constexpr int kValueTipShowMs = 5000;
inline constexpr int kValueTipKeepDistance = 5;
// The tip stands this far right of the mouse.
inline constexpr int kValueTipOffsetX = 10;

// Page margins in millimetres of a new editor.
inline constexpr int kDefaultPageMargin = 15;
// Mouse x left of this (less the horizontal scroll) lies in the left margin.
inline constexpr int kHitMarginX = 9;
// A mouse x that lands at the end of any line.
inline constexpr int kFarRight = 32000;
// The caret box of an editor without focus: grey, 2 pixels wide.
inline constexpr int kCaretBoxGrey = 127;
inline constexpr unsigned char kPageBreakGrey = 192;

// The longest line a paste may make, in bytes of UTF-8: the longest line a worksheet file holds
// (the loader's bound on one text, the bound every change of the text holds to: LineBytesBound).
// A paste or a drop beyond it is refused before its text is taken in.
std::size_t PasteLineBytes();
// Tests lower the bound, where a line of the real one takes long to paste; returns the previous.
std::size_t SetPasteLineBytes(std::size_t bytes);
// What was turned down for making a line longer than a worksheet holds: a drop, or a change made
// in the editor (typing, joining lines, replacing, an inserted text or result, undo and redo).
enum class LineRoad { kDrop, kChange };
// Tells the user so, naming the line it would have made (`bytes`, as stored) and the bound.
void TellLineTooLong(wxWindow* parent, LineRoad road, std::size_t bytes);
// The longest line that `bytes` (text as the clipboard carries it, lines ended by CR, LF or CR LF)
// makes when pasted between `head` bytes before it and `tail` bytes after it on the caret's line.
std::size_t LongestPastedLine(std::string_view bytes, std::size_t head, std::size_t tail);
// The same for a text that comes in pieces, measured as they come (a line may end in one piece and
// its CR LF end across two).
class PastedLines {
public:
    explicit PastedLines(std::size_t head) : open_(head) { }
    void Add(std::string_view piece);
    // The longest line that has ended so far.
    std::size_t LongestEnded() const { return longest_; }
    // The line that has not ended yet, as far as it came (with the head when it is the first).
    std::size_t Open() const { return open_; }
    // The longest line once all is in, the tail after the last.
    std::size_t Longest(std::size_t tail) const { return std::max(longest_, open_ + tail); }

private:
    std::size_t longest_ = 0;
    std::size_t open_ = 0;
    bool afterCr_ = false; // the last piece ended in CR: an LF first in the next belongs to it
};

// A Replace all that runs longer than this shows its progress in a window whose Cancel, or Escape,
// stops it with nothing replaced. Tests shorten it; returns the previous.
std::chrono::milliseconds SetReplaceProgressDelay(std::chrono::milliseconds delay);

// The height of the caret for a half-line unit.
inline int CaretHeight(int halfLine) { return halfLine * 10 / 6; }

} // namespace rv

struct EditPageSetup {
    int pageWidth = 0; // millimetres; 0 = none
    int pageHeight = 0;
    wxPoint marginTopLeft { rv::kDefaultPageMargin, rv::kDefaultPageMargin };
    wxPoint marginBottomRight { rv::kDefaultPageMargin, rv::kDefaultPageMargin };
    bool landscape = false;
    bool colourPrinting = false;

    friend bool operator==(const EditPageSetup&, const EditPageSetup&) = default;
};

class TRVEdit : public TRVTextCalc, public EditSelectionOwner {
public:
    // For creation by class name.
    TRVEdit();
    TRVEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
        const wxString& name, const ZahlFormatObj& format, int editMode);
    ~TRVEdit() override;

    // The window font becomes the base font; the zoom is applied again and all lines laid out.
    bool SetFont(const wxFont& font) override;
    void SetZoom(float zoom);
    // Sets or clears a view-option bit; bit 2 shows or hides the child windows, the others lay
    // the lines out again. With notify the parent hears of the change.
    void SetViewOption(bool on, int bit, bool notify);
    int GetViewOptions() const { return viewOptions; }
    int GetEditMode() const { return editMode; }
    // A dialog's editor that holds a table types Tab as a column separator (Ctrl+Tab leaves it);
    // elsewhere a dialog's Tab moves the focus on, as in any dialog.
    void SetTabTypesTab(bool on) { tabTypesTab = on; }

    // Lays out lines first..last (within the text), marking them changed when asked.
    void LayoutLines(int first, int last, bool markChanged);
    // An editor that lays out on demand lays out only the lines it shows or is asked about: the
    // lines a change touched below the window wait for their layout until they are scrolled to,
    // measured, found, printed or edited, and count with the height they had (a new line with
    // the default height) until then. For a long text handed over whole, as a value table of a
    // million points, of which a user sees a few pages. Off by default; turned off, the waiting
    // lines are laid out.
    void SetLayoutOnDemand(bool on);
    bool IsLayoutOnDemand() const { return layoutOnDemand_; }
    // Lays out the lines among first..last that wait for their layout.
    void LayOutWaitingLines(int first, int last);
    // Line i, laid out first when it waits; null when there is no line i.
    BruchType* LaidOutLine(int i);
    // The height of the lines before `line` in `unit` per half-line; 2 units for each line
    // number beyond the last.
    int GetLineY(int line, int unit);
    void ScrollToLine(int line, bool beyondEnd);
    void ScrollWindowBy(int dx, int dy);
    // The largest horizontal scroll: the end of the range at the window's right edge.
    int HorizontalScrollEnd() const;
    // Scrolls across to x, kept between 0 and that end, and sets the bars.
    void ScrollHorizontallyTo(int x);
    void UpdateScrollRange(int unit, float ratio);
    void UpdateScrollbars(bool updateRange, int first, bool setBars);
    void UpdateView(bool erase);
    int LastVisibleLine(int first);
    int LinesForPageUp(int line);
    int VisibleLinesFrom(int line);
    // The top line from which the worksheet's end (the last text line, or the bottom of the
    // lowest window below it) shows at the window's bottom.
    int FirstLineShowingEnd();
    // The farthest top line the wheel and a page down scroll to: the last text line, as it always
    // was, or, with windows below the text, the top line that shows the lowest one's bottom at the
    // window's bottom (they scrolled a page on, to a window empty but for that bottom edge).
    int ScrollEnd();
    void ScrollCaretIntoView();
    // Puts the caret where its line stands, in sight or not, without scrolling; the drawn width of
    // the caret's line. The caret is placed as its line is walked, and painting walks the lines
    // in sight only: a caret set out of sight (an opened worksheet's, whose stored view does not
    // show it) stayed where it was last placed, drawn there while typing went to its line.
    int PlaceCaret();
    // Scrolls the caret's line into view once the window has its size, unless it shows already
    // (a dialog's editor that opens on a line of its own).
    void ShowCaretOnceSized();
    void MoveChildrenByScroll(int oldScrollX);
    void RescaleChildren(int oldScrollX, int oldScrollY, float oldRatio);
    void SetScrollbar(int orientation, int position, int thumb, int range, bool refresh = true) override;

    // The text position under mousePoint into line and column; true when the point lies in the
    // left margin.
    bool HitTest(bool extend, int& line, int& column, bool toStart);
    bool TakeSelection(KLPStr& text, bool remove, bool recordUndo);
    // Inserts text at the selection (replacing it), lays out what changed, tells the parent.
    TextPos InsertText(const wchar_t* text, bool scroll, bool undo, bool record);
    // The same for a text the caller shares: a long one is not copied, its lines are made from it
    // as they are reached.
    TextPos InsertText(std::shared_ptr<const KLPStr> text, bool scroll, bool undo, bool record);
    // The same for the text the source's lines stand for: long, its lines are made from the source
    // as they are reached.
    TextPos InsertLines(std::shared_ptr<const rv::LineSource> source, bool scroll, bool undo, bool record);
    void Clear();
    void ApplyCharFormat(int attribute, int height);
    void InsertPageBreak();
    void UndoRedo(bool redo);

    bool GetCurrentLineRect(wxRect& rect);
    void RepaintCurrentLine();
    EditPageSetup GetPageSetup() const { return pageSetup; }
    // A page setup the user chose changes the worksheet; the paper a print job brings does not,
    // unless it turns the pages (the orientation is stored with the worksheet).
    void SetPageSetup(const EditPageSetup& setup, bool marksModified = true);

    // Printing (editprint.cpp). BeginPrint lays the lines out with the metrics of the printing
    // device at zoom 1 and returns its half-line unit; until EndPrint the editor is in print mode
    // and its screen waits. Pages count from 1; the counter of a page is line + column x
    // vScrollLines (editor/pages.h).
    int BeginPrint(wxDC& dc);
    // The resolution of the printing device's logical units when its caller knows it better
    // than the device does (a printout that scales the device); empty: the device's own.
    void SetPrintResolution(const wxSize& ppi) { printResolution_ = ppi; }
    void EndPrint();
    // The next page's first line (0 after the last page); the counter moves on to it. `column`
    // receives the column of the page that started at the counter.
    int FindPageEnd(int unit, int& pageCounter, bool* hasText = nullptr, int* column = nullptr);
    // While in print mode the pages are those BeginPrint counted: the lines keep its half-line
    // unit on any device that draws them. `layoutDevice` is the device BeginPrint measured on,
    // when it is not `dc`: the pieces of a line are placed by its widths, as its items were.
    void DrawPage(wxDC& dc, int page, wxDC* layoutDevice = nullptr);
    // Whether a child window lies on the page that starts at `pageCounter`.
    bool DrawChildrenOnPage(int pageCounter, int firstLine, int nextPageStart, int unit);
    // The page geometry and the flow of pages for a half-line unit, at the resolution in use.
    rv::PagePixels GetPagePixels() const;
    rv::PageFlow GetPageFlow(int unit) const;
    // Light-grey dotted lines on screen where the pages end.
    void DrawPageMarks(wxDC& dc);
    // The visible lines into a foreign device context within (0, 0, size), as for a printer and
    // without the selection; only with `offScreen` and while not printing.
    void DrawToDC(wxDC& dc, bool offScreen, const wxSize& size);

    // Drawing: the lines meeting rect into dc.
    void Paint(wxDC& dc, const wxRect& rect, bool direct);
    // What is refreshed is drawn again into the window's picture at the next paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // How often the lines were drawn into the window's picture: a paint the toolkit asks for on
    // its own, with nothing refreshed, copies the picture instead.
    unsigned GetPictureDrawCount() const { return pictureDraws_; }
    // Lines first..last from the top of dc, in black, nothing shown as selected.
    void DrawLinesInto(wxDC& dc, int first, int last);
    void SetCaretPos(int x, int y);
    // The caret box of an editor without the focus, at (x, y) on the measuring context, drawn only
    // while one exists and the selection is empty: a grey outline 2 pixels wide, or with `erase`
    // one in the window colour.
    void DrawCaretBox(int x, int y, bool erase);
    // The run walker: one stretch of the current line's text (up to the next item marker, with
    // its format codes) from (x, y) in line coordinates, cut at its format codes as the line walk
    // cuts every stretch: drawn with the selection while a paint draws, else measured. With
    // hitTest the column under the mouse point becomes the selection's end and `hit` says whether
    // the stretch held it. Returns the x reached.
    int WalkText(int x, int y, const wchar_t* text, unsigned length, bool hitTest, bool& hit);
    // The same without the hit.
    int WalkText(int x, int y, const wchar_t* text, unsigned length, bool hitTest)
    {
        bool hit = false;
        return WalkText(x, y, text, length, hitTest, hit);
    }
    // Labels are marked on the current line: never on a line whose typesetting failed, else with
    // the typeset view and label marking both on.
    bool CheckCurrentLineFlags();
    // For a current formula line whose typesetting failed: index >= errorPos + offset - base, so
    // that a character at `index` of a stretch starting `base` into the line (`offset` moving the
    // error position) lies in the tail drawn in the error colour; never in the edit dialog's mode.
    bool IsPastLayoutError(int index, int offset, int base);
    // The units that begin an item marker of the layout text or a format code.
    static bool IsFormatCodeChar(wchar_t unit) { return unit == rv::kItemMarker || unit == FormatStrObj::kCodeStart; }
    // The caret's shape follows the insert mode: a bar, or a box as wide as a character.
    void UpdateCaret();
    // Only the focused editor shows its caret, and never where a child window covers it (the
    // toolkit's caret would draw over the child, or stay as an outline in an unfocused editor).
    void UpdateCaretVisibility();
    void UpdateCaretVisibility(bool focused);

    // The model and the state other Parts and tests read.
    EditTextObj& GetModel() { return model; }
    EditSelection& GetSelection() { return model.selection; }
    EditUndoList& GetUndoList() { return model.undoList; }
    BruchArrObj& GetLines() { return model.lines; }
    const ParserObj& GetParser() const { return parser; }
    int GetTopLine() const { return topLine; }
    int GetScrollX() const { return scrollX; }
    int GetScrollY() const { return scrollY; }
    int GetLinesPerPage() const { return linesPerPage; }
    int GetMaxLineWidth() const { return maxLineWidth; }
    int GetVScrollLines() const { return vScrollLines; }
    int GetHScrollRange() const { return hScrollRange; }
    bool IsModified() const { return modified; }
    void SetModifiedFlag(bool on) { modified = on; }
    bool IsInsertMode() const { return insertMode; }
    void SetMousePoint(const wxPoint& point) { mousePoint = point; }
    // The caret box is drawn (no focus, none in a window inside the editor, an empty selection).
    bool IsCaretBoxShown() const;
    wxRect GetCaretBoxRect() const;
    // The pixel height of line i.
    int LineHeight(int i);

    // The value tip beside the resting mouse; the parent answers its requests (ICM_WERTBERECHNEN
    // with the line's number from 1, processed at once) through its Show.
    EditValueTip& GetValueTip() { return valueTip_; }
    // The timer's expiry: an open value tip closes, else the value of the resting line is asked for.
    void CheckHoverValue() { valueTip_.Expire(); }
    // Opens the value tip with the text beside where the mouse rested (nothing when one is open).
    void ShowValueTip(const KLPStr& text) { valueTip_.Show(wxString(text.GetData())); }
    // The line under a client point: from the top line down to the one whose bottom passes y; 0
    // below the last line.
    int LineUnderPoint(const wxPoint& point);

    // Keyboard editing and its macro steps (editkeys.cpp).
    bool ProcessEvent(wxEvent& event) override;
    // Sets the selection; with `record`, a change is recorded while a macro is recorded.
    void SetSelection(TextPos start, TextPos end, bool record);
    // The recording switch of the selection; returns the previous value.
    bool SetSelectionRecording(bool on);
    bool IsRecordingEdits() const;
    bool DeleteSelection();
    void DiscardEdits();

    // Offsets: visible characters and 2 per line break.
    int GetTextLength() { return model.GetTextLength(); }
    void GetSelectionOffsets(int& from, int& to);
    bool SetSelectionOffsets(int from, int to, bool scroll);
    // The text without format codes, lines joined by CR LF; valid until the next call.
    const wchar_t* GetPlainText();
    void ClearTextBuffer() { scratch.Assign(L""); }

    // What other windows use (editops.cpp). Line numbers count from 0 here; -1 names the caret's
    // line (for GetLineFromOffset: the line where the selection starts).
    int GetLineStartOffset(int line);
    // The line holding the offset; 0 when no line does.
    int GetLineFromOffset(int offset);
    // The text of the line (it becomes the current one); line 1 when there is no such line.
    FormatStrObj& GetLineText(int line);
    // With its format codes.
    int GetLineLength(int line);
    int GetLastLineIndex() { return model.GetLastLine(); }
    int GetTopLineIndex() const { return topLine - 1; }
    // The horizontal scroll and the pixel height of the lines above the top line.
    wxPoint GetScrollOrigin();
    // What a scroll origin in pixels (as GetScrollOrigin gives it) stands for at the worksheet's
    // own size at zoom `ratio` (across, about the text's left margin, as the worksheet zooms): the
    // child windows' zoom records count from it, so that a child's record plus this origin is its
    // place in the worksheet, kept exactly over scrolls and zooms.
    static wxPoint UnzoomedOrigin(int scrollX, int scrollY, float ratio);
    // Scrolls by whole lines (beyond the end allowed) and by pixels; the top line index after it.
    int ScrollBy(int lines, int pixels);
    // Scrolls to a position a file stored (a top line index from 0, a horizontal offset in
    // pixels), first brought into the worksheet's own extent: its text, or as far as its child
    // windows may lie (`childReach` in pixels) where that is further. The file may hold any number.
    int ScrollToStoredPosition(std::int64_t topLineIndex, std::int64_t x, wxSize childReach);
    // "line;column" of the selection's start in the main frame's status bar.
    void ShowCaretPosition();
    // The same when this editor is the one whose caret the field shows: the editor that had the
    // keyboard last. Its caret moved by a window of its own (the find dialog, a side panel's
    // Insert, a command of the menu bar) is shown where it went; an editor behind is left out.
    void FollowCaretPosition();
    // Tells the parent that the text changed (an equations window passes it on to the worksheet
    // editor, whose OnSetModified notes it).
    void NotifyModified();
    void ClearChangedFlags();
    bool IsLineMarked(int i) { return model.lines.IsLineMarked(i); }
    void ScanLines(bool value, const BitArrObj& bits);
    int GetState() const { return editMode; }
    bool HasViewOption(int bits) const { return (viewOptions & bits) != 0; }
    bool IsPageLandscape() const { return pageSetup.landscape; }
    // The caret line is a page-break line.
    bool IsPageBreakLine()
    {
        const BruchType* line = model.Line(model.Clamp(model.selection.end).line);
        return line != nullptr && rv::IsPageBreakLine(line->text);
    }
    // The line test itself stays reachable under its name inside the editor's members.
    static bool IsPageBreakLine(const FormatStrObj& text) { return rv::IsPageBreakLine(text); }
    using TRVTextCalc::GetLineHeight;
    // The caret line's height times scale; halfLine for scale 0.
    int GetLineHeight(int scale);

    // Child windows: the scroll range follows them.
    void AddChild(wxWindowBase* child) override;
    void RemoveChild(wxWindowBase* child) override;
    void OnChildControlEvent(wxCommandEvent& event);
    void OnResizeWindow(wxCommandEvent& event);
    void OnDeleteEdit(wxCommandEvent& event);

    // View options and character formats from the menus; the font height by a dialog or replayed.
    void OnFractionView(wxCommandEvent& event);
    void OnHideDiags(wxCommandEvent& event);
    void OnMarkLabels(wxCommandEvent& event);
    void OnShowAllBrackets(wxCommandEvent& event);
    void OnUpdateViewOption(wxUpdateUIEvent& event);
    void OnFontBold(wxCommandEvent& event);
    void OnFontItalic(wxCommandEvent& event);
    void OnFontUnderline(wxCommandEvent& event);
    void OnUpdateTextFormat(wxUpdateUIEvent& event);
    void OnFontHeightDialog(wxCommandEvent& event);
    void OnFontHeight(wxCommandEvent& event);
    void OnUpdateSpreadCopy(wxUpdateUIEvent& event);
    void OnSpreadCopy(wxCommandEvent& event);

    // Scrolling by the bars (edit.cpp): the toolkit's events, or one made up for the wheel and
    // for dragging beyond the window.
    void OnScrollWin(wxScrollWinEvent& event);
    void ScrollVertically(wxEventType type, int position);
    void ScrollHorizontally(wxEventType type, int position);
    // The tip shown while the vertical thumb is dragged without live scrolling; null when none.
    ToolWindow* GetScrollTip() const { return scrollTip_; }

    // Selection, clipboard and find.
    void ExtendSelection(bool fromMouse);
    void Copy(bool withBrackets);
    void Cut();
    bool Paste();
    int FindText(int from, const wchar_t* text, bool matchCase, bool wholeWord, bool backwards);
    // Replaces every hit from the selection on in the search direction as one change, which one
    // Undo takes back; lays out and repaints what changed once. The number replaced.
    int ReplaceAll(const wchar_t* text, const wchar_t* replacement, const rv::FindOptions& options);
    // Find and replace: the data kept between searches; the dialog, while it is open, is the
    // program's and works on the editor in front.
    EditFindReplace& GetFind() { return find_; }
    // Runs a step in the open find dialog, or opens one: for step 0 a replace dialog.
    void ShowFindReplaceDialog(int step) { find_.ShowDialog(step); }
    // Step 2 finds, 0 replaces the next hit, 1 replaces all; with the find data kept.
    void FindReplaceStep(int step) { find_.Step(step); }
    void OnFind(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnUpdateFind(wxUpdateUIEvent& event);
    // The find dialog's buttons, handed to this editor while it is the one in front: their fields
    // become the find data and their step runs; closing the dialog forgets it.
    void OnFindDialogFind(wxFindDialogEvent& event);
    void OnFindDialogReplace(wxFindDialogEvent& event);
    void OnFindDialogReplaceAll(wxFindDialogEvent& event);
    void OnFindDialogClose(wxFindDialogEvent& event);

    // The mouse (editdrag.cpp): a press places the caret or selects (whole lines in the left
    // margin), a drag with the button held extends and scrolls beyond the edges, a press inside
    // the selection drags its text, a double click extends by bracket groups, the wheel scrolls,
    // the right button opens the context menu.
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    // The offset under a client point, for a drop; the selection is kept when asked. Scrolls one
    // step when the point lies at or beyond an edge.
    int GetOffsetAtPoint(int x, int y, bool restoreSelection);
    bool IsDraggingText() const { return drag_.IsDraggingText(); }

    // An inner editor (of an equations window) changed: the worksheet editor is modified too.
    void OnSetModified(wxCommandEvent& event);

    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnEditDelete(wxCommandEvent& event);
    void OnEditBackspace(wxCommandEvent& event);
    void OnEditReturn(wxCommandEvent& event);
    void OnEditInsert(wxCommandEvent& event);
    void OnSetEditSelection(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCopyBrackets(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnExtendSelection(wxCommandEvent& event);
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);

    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);

protected:
    // Runs the drag of the selected text; the toolkit's drag and drop, replaced in tests.
    virtual wxDragResult DragText(const wxString& text);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void ShowCaretIfWaiting();
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnIdleWhileChildFocused(wxIdleEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);

    bool insertMode = true;
    int viewOptions = rv::kDefaultViewOptions;
    int editMode = rv::kEditModeWorksheet;
    bool tabTypesTab = false;
    bool paintAll = true;
    bool modified = false;
    bool constructing = true;
    EditTextObj model;
    int topLine = 1;
    int linesPerPage = 1;
    int scrollX = 0;
    int scrollY = 0;
    int maxLineWidth = 0;
    ParserObj parser;
    wxPoint mousePoint;
    wxCursor marginCursor;
    wxCursor textCursor;
    int hScrollRange = 0;
    int vScrollLines = 1;
    EditPageSetup pageSetup;
    EditValueTip valueTip_ { *this };
    EditFindReplace find_ { *this };
    KLPStr scratch;
    bool selectionRecording = true;
    EditTextDrag drag_ { *this };
    bool caretSuppressed_ = false; // the caret is hidden by UpdateCaretVisibility
    bool watchingChildFocus_ = false; // a window inside has the keyboard; idle time looks when it goes
    ToolWindow* scrollTip_ = nullptr;
    int horizontalWheelRemainder_ = 0;
    // Time since the last paint. The toolkit handles waiting input before it repaints, so keys
    // that come faster than they are handled (a burst of typing, key repeat on a long line)
    // would otherwise leave the screen where it was until they stop.
    wxStopWatch sincePaint_;
    // Keys were typed while more waited: the model holds their changes, not yet laid out.
    bool keysAhead_ = false;
    // The editor whose caret the status bar shows (FollowCaretPosition).
    static inline const TRVEdit* caretShown_ = nullptr;

private:
    friend class EditLineWalk;
    friend class EditTextDrag;

    void Init(const ZahlFormatObj& format, int mode);
    // A selection change to be recorded (EditSelection::Set): a macro step while recording.
    void RecordSelection(TextPos start, TextPos end) override;
    void HandleChar(wxKeyEvent& event);
    // A character typed at the caret (recorded while a macro is), as a key types it.
    void TypeKey(wchar_t code);
    void HandleKeyDown(wxKeyEvent& event);
    void KeepUpWithKeys();
    // Lays out what keys typed ahead changed (see HandleChar).
    void CatchUpWithKeys();
    // The end of a key: the selection set (recorded), the caret scrolled into view, the lines
    // between the old and the new selection repainted.
    void FinishKey(TextPos anchor, TextPos caret, bool followCaret = true);
    // After a Return, Backspace or Delete: the worksheet is marked changed when the text changed
    // since `generationBefore` (EditTextObj::GetGeneration).
    void AfterEdit(bool recordAs, const char* step, std::uint64_t generationBefore);
    // Adds the selected text (deleted when asked) to the composite; false when none is selected.
    bool AddTextData(bool remove, bool withBrackets, wxDataObjectComposite& composite);
    // The selected lines typeset at zoom 1 as a picture for other programs.
    wxDataObjectComposite* CreatePictureData();
    // The same picture in PNG and SVG, drawn only when a program asks for it; left out when it
    // would not be readable at its size (FitsUnscaled).
    void AddPictureOnRequest(wxDataObjectComposite& composite);
    // Lines first..last laid out at zoom 1 for a picture: `use` gets the picture's size and what
    // draws it; the window's own layout comes back afterwards.
    using PictureDraw = std::function<void(wxDC&)>;
    using PictureUse = std::function<void(const wxSize&, const PictureDraw&)>;
    void WithLinesAtZoomOne(int first, int last, const PictureUse& use);
    // The size of that picture, from the lines as the window laid them out.
    wxSize PictureSizeAsLaidOut(int first, int last);
    // Lays out what the model changed, repaints it and tells the parent.
    void ApplyModelChanges(bool scroll);
    // Where an insertion goes, as a macro records it: whether it replaces a selection, and the
    // selection's start.
    struct InsertionPlace {
        bool replacesSelection = false;
        TextPos at;
    };
    InsertionPlace PlaceOfInsertion();
    // A typed text goes into a macro being recorded as the typing step at the place it went to.
    void RecordInsertion(const wchar_t* text, bool undo, bool record, const InsertionPlace& place);
    // The lines that can show in the window from the top line on, laid out (on demand).
    void LayOutShownLines();
    void SetModified();
    // Keeps the caret of an equations window's editor visible in the worksheet editor.
    void KeepCaretVisibleInWorksheet();
    void ShowScrollTip(int position);
    void DestroyScrollTip();
    void RefreshLines(int first, int last, bool toBottom);
    void RefreshCaretBox();
    int ScreenX(int x) const { return x - scrollX + rv::kTextLeftMargin; }
    std::vector<wxResizeableControl*> ResizeableChildren();
    // Where a child window lands on a page (in the page's units), from its place in the window.
    wxRect ChildOnPage(wxResizeableControl& child, const rv::PageRow& row, int unit, int screenScrollX,
        int screenScrollY, float screenRatio);
    // Whether a child lies on the page; with drawInto each one on it is drawn there.
    bool ChildrenOnPage(const rv::PageRow& row, int unit, wxDC* drawInto, int screenScrollX, float screenRatio);
    // Metrics of the base font on the device that measures now, at zoom 1.
    void TakeDeviceMetrics(wxDC& dc);

    // Draws, measures and hit-tests the lines one at a time.
    EditLineWalk walk_ { *this };
    bool settingBars_ = false;
    wxSize printResolution_;
    int printUnit_ = 0; // the half-line unit of BeginPrint, until EndPrint
    bool caretToShow_ = false; // ShowCaretOnceSized waits for the window's size
    // The height of the lines before each line, in half-line multiples (entry k: lines 1 to k):
    // scrolling and painting ask for line positions many times a step, and walking the lines each
    // time made every step on a long worksheet cost as much as the worksheet is long. The entries
    // up to `upTo` are made right; a change of the text or a layout makes those from its first
    // line on wrong, and they are worked out again from there as far as they are asked for, so
    // that a key typed in the middle of a long worksheet walks only the lines up to the window.
    const std::vector<std::int64_t>& LineTops(int upTo);
    // The entries from `line` on are wrong (the height of line `line` or after changed).
    void LineHeightsChanged(int line) { lineTopsValid_ = std::min(lineTopsValid_, std::max(line, 1)); }
    std::vector<std::int64_t> lineTops_;
    std::uint64_t lineTopsModel_ = 0;
    int lineTopsValid_ = 0; // the entries from 0 on that are right
    std::uint64_t layoutCount_ = 1;
    // Whether the caret's line takes character formats, for the text and generation it was found
    // for: the tool bar asks at every idle pass, five times, and the answer reads the whole line.
    struct TextFormatFor {
        std::uint64_t generation = 0;
        int line = 0;
        bool textLine = false;
    };
    TextFormatFor textFormatFor_;
    bool layoutOnDemand_ = false;
    // A layout on demand widened the text or changed a height: the bars are set again once the
    // event that asked for the line is done.
    bool barsWaiting_ = false;
    // The lines in front of which a page ends on screen, for pages `limit` high in lines of `unit`,
    // worked out again after the text, a layout or either of them changed: the marks in view were
    // found by walking the lines from the first at every paint, which on a long worksheet scrolled
    // to its end cost as much as the worksheet is long.
    const std::vector<int>& PageMarkLines(int unit, int limit);
    std::vector<int> pageMarkLines_;
    std::uint64_t pageMarksModel_ = 0;
    std::uint64_t pageMarksLayout_ = 0;
    int pageMarksLast_ = -1;
    int pageMarksUnit_ = 0;
    int pageMarksLimit_ = 0;
    // The window's picture as the lines drew it. The toolkit asks for paints of its own: an
    // overlay scroll bar fading in and out after every scroll repaints the strip beneath it for a
    // second, a moved child window the place it left. Drawing the lines for each of them measured
    // all their text again, many times for one key; they copy the picture now, and only what a
    // change refreshed (`pictureDirty_`) is drawn.
    wxBitmap picture_;
    wxSize pictureSize_;
    wxRect pictureDirty_;
    unsigned pictureDraws_ = 0;

    wxDECLARE_DYNAMIC_CLASS(TRVEdit);
    wxDECLARE_EVENT_TABLE();
};

// The drop target of every editor: while text is dragged over it the editor scrolls towards the
// mouse; a drop inserts the text (cleaned of control codes, as all outside text) at the point and
// selects it, and is refused inside the selection that was there when the drag came in.
// A text that would make a line longer than a worksheet holds, around the line at the drop point,
// is turned down as its bytes arrive, before they are converted or inserted (with the paste's
// bound and a word to the user once the drop is over).
class RVTextDropTarget : public wxTextDropTarget {
public:
    explicit RVTextDropTarget(TRVEdit* edit);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    void TellTooLongAfterDrop(std::size_t bytes);

    TRVEdit* edit_;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
    // The offset the drop under way was asked for, -1 outside one.
    int dropAt_ = -1;
};
