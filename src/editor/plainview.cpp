#include "editor/plainview.h"

#include <algorithm>
#include <cwchar>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/mdi.h>

#include "editor/edit.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVEditPlainView, wxTextCtrl);

wxBEGIN_EVENT_TABLE(TRVEditPlainView, wxTextCtrl)
    EVT_IDLE(TRVEditPlainView::OnIdle)
    EVT_LEFT_DOWN(TRVEditPlainView::OnLeftDown)
    EVT_MOTION(TRVEditPlainView::OnMotion)
wxEND_EVENT_TABLE()

TRVEditPlainView::TRVEditPlainView(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxEmptyString, position, size, style, wxDefaultValidator, "text")
{
    wxTextCtrl::SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Arial")));
    // One line of the font: the tallest and the deepest letter, the leading and one pixel.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    dc.GetTextExtent("Mg", &width, &height, &descent, &leading);
    SetClientSize(GetClientSize().x, height + leading + 1);
}

void TRVEditPlainView::Mirror(TRVEdit* editor, bool active)
{
    if (!editor || !active) {
        mirroredEditor_ = nullptr;
        if (shownLine.GetLength() > 0) {
            ChangeValue(wxEmptyString);
            shownLine = KLPStr();
        }
        return;
    }
    // The line where the selection starts (the caret's line when it is empty), and offsets in the
    // editor's counting: visible characters, so they index the plain text shown here.
    EditTextObj& model = editor->GetModel();
    const MirroredFor now { model.GetGeneration(), model.selection.start, model.selection.end };
    if (mirroredEditor_.get() == editor && now == mirroredFor_)
        return;
    const TextPos first = std::min(model.selection.start, model.selection.end);
    const int line = std::clamp(first.line, 1, model.GetLastLine());
    const BruchType* current = model.Line(line);
    // Compared where it stands, at every idle step: a copy took the line's whole length each time.
    static const FormatStrObj noLine;
    const FormatStrObj& text = current ? current->text : noLine;
    bool changed = false;
    if (!(text == shownLine)) {
        // A line without codes is its plain text: handed over at once, not copied first (a line
        // of millions of characters was copied twice at each key).
        if (std::wmemchr(text.GetData(), FormatStrObj::kCodeStart, text.GetLength()) == nullptr) {
            ChangeValue(wxString(text.GetData(), text.GetLength()));
        } else {
            KLPStr plain;
            text.GetPlainText(plain);
            ChangeValue(wxString(plain.GetData(), plain.GetLength()));
        }
        shownLine = text;
        changed = true;
    }
    // The selection's first position is on this line; its last one is counted from the line's
    // start over the lines between, once for each selection and text: the idle steps after a
    // Select all on a long worksheet each walked all its lines, twice.
    TextPos from = model.Clamp(model.selection.start);
    TextPos to = model.Clamp(model.selection.end);
    if (to < from)
        std::swap(from, to);
    const OffsetsFor key { &model, model.GetGeneration(), model.GetLastLine(), from, to };
    if (changed || !(key == offsetsFor_)) {
        int length = to.column;
        for (int i = from.line; i < to.line; ++i)
            length += model.LineLength(i) + 2;
        offsets_[0] = from.column;
        offsets_[1] = length;
        offsetsFor_ = key;
    }
    int start = offsets_[0];
    int end = offsets_[1];
    const auto last = static_cast<int>(GetLastPosition());
    if (start == end && end < last) {
        ++end;
    }
    if (start != shownSelection[0] || end != shownSelection[1] || changed) {
        // A selection that runs on into later lines is shown up to the end of this one.
        const int at = std::clamp(start, 0, last);
        SetInsertionPoint(at);
        SetSelection(at, std::clamp(end, at, last));
    }
    shownSelection[0] = start;
    shownSelection[1] = end;
    mirroredFor_ = now;
    mirroredEditor_ = editor;
    // No ShowPosition here: on GTK it moves the cursor of a one-line entry and so drops the
    // highlight; the entry scrolls the selected range into view by itself.
}

void TRVEditPlainView::OnIdle(wxIdleEvent& event)
{
    auto* editor = dynamic_cast<TRVEdit*>(wxWindow::FindFocus());
    auto* childFrame = dynamic_cast<wxMDIChildFrame*>(GetParent());
    auto* parentFrame = wxTheApp ? dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    const bool active = childFrame && parentFrame && parentFrame->GetActiveChild() == childFrame;
    Mirror(editor, active);
    event.Skip();
}

void TRVEditPlainView::OnLeftDown(wxMouseEvent&) { }

void TRVEditPlainView::OnMotion(wxMouseEvent&) { }
