// The diagram window under Xvfb: a real frame, a real window on the stored record, drawn into a
// memory bitmap; the tests read layout, cursors, readouts, the undo history and the messages to the
// parent back, and probe only the pixels that a graph must cover.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "graphpaint_fakes.h"
#include "graphwindow_fixture.h"

namespace rv {
namespace {

TEST_F(GraphControlTest, TakesTheStoredRecordAndLaysOut)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"line", 11, 0, 10, [](double x) { return x; }, kRed),
        1);
    stored.Graphs.SelectFirstGraph();
    TRVGraphControl* w = Make();
    EXPECT_TRUE(w->IsLayoutValid());
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(w->Data.Graphs.GetEditGraph().GetCount(), 11);
    // The stored graph's points moved into the window.
    EXPECT_EQ(stored.Graphs.GetEditGraph().GetCount(), 0);
    EXPECT_FLOAT_EQ(w->GetAspectRatio(), 1.414f);
    EXPECT_EQ(w->GetDrawingSize(true, true), wxSize(5000, 3535));
    const wxSize client = w->GetClientSize();
    EXPECT_EQ(w->GetDrawingSize(true, false), wxSize(client.x * 3535 / client.y, 3535));
    EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
    EXPECT_FALSE(w->CanUndo());
    // The plot lies inside the window, left of the legend.
    const RVDiagObj& d = w->GetDiagram(false);
    EXPECT_GT(d.left, 0);
    EXPECT_LT(d.right, w->GetLegend().left);
    EXPECT_LE(w->GetLegend().right, client.x);
    EXPECT_GT(d.top, 0);
    EXPECT_LT(d.bottom, client.y);
    ASSERT_EQ(w->GetLegend().GetRows().size(), 1u);
    EXPECT_EQ(std::wstring(w->GetLegend().GetRows()[0].Text.GetData()), L"line");
    EXPECT_EQ(TRVGraphControl::GetModeText(w->Data.Settings[0]), "X: Linear Y: Real");
}

TEST_F(GraphControlTest, DrawsAStraightLineAtComputedPixels)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"line", 11, 0, 10, [](double x) { return x; }, kRed),
        1);
    TRVGraphControl* w = Make();
    const wxImage image = Draw(w);
    RVDiagObj& d = w->GetDiagram(false);
    d.GetSettings()->XAxes.MoveFirst();
    d.GetSettings()->YAxes.MoveFirst();
    for (double v : { 1.0, 2.5, 5.0, 7.5, 9.0 }) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(Near(image, d.ValueToPixelX(v), d.ValueToPixelY(v), kRed));
        // Well off the line: no graph colour.
        EXPECT_FALSE(Near(image, d.ValueToPixelX(v), d.ValueToPixelY(10 - v + (v == 5.0 ? 3 : 0)), kRed));
    }
}

TEST_F(GraphControlTest, DrawsSymbolsAndLogarithmicAxes)
{
    stored.Settings[0].YAxes.Slot(0).SetLog(true);
    stored.Settings[0].YAxes.Slot(0).Min = 1;
    stored.Settings[0].YAxes.Slot(0).Max = 1000;
    // 10^(0.3 x): a straight line on the logarithmic axis.
    GraphDataObj g = MakeGraph(
        L"log", 101, 0, 10, [](double x) { return std::pow(10.0, 0.3 * x); }, kBlue);
    g.Symbol = 0;
    stored.Graphs.AppendGraph(g, 1);
    TRVGraphControl* w = Make(wxSize(800, 566));
    const wxImage image = Draw(w);
    RVDiagObj& d = w->GetDiagram(false);
    d.GetSettings()->XAxes.MoveFirst();
    d.GetSettings()->YAxes.MoveFirst();
    for (double x : { 2.0, 5.0, 8.0 }) {
        SCOPED_TRACE(x);
        const int px = d.ValueToPixelX(x);
        const int py = d.ValueToPixelY(std::pow(10.0, 0.3 * x));
        // On the log axis the line is straight between the ends.
        const int lineY = d.bottom + (d.top - d.bottom) * x * 0.3 / 3.0;
        EXPECT_NEAR(py, lineY, 2);
        EXPECT_TRUE(Near(image, px, py, kBlue));
    }
    // Graph 1 carries shape 1, a square: its right edge stands a symbol size right of the point.
    const std::vector<int> symbols = SymbolPoints(w->Data.Graphs.GetCurrentGraph(), false);
    ASSERT_FALSE(symbols.empty());
    const int i = symbols[symbols.size() / 2];
    const double x = w->Data.Graphs.GetCurrentGraph().GetX(i);
    const int px = d.ValueToPixelX(x);
    const int py = d.ValueToPixelY(std::pow(10.0, 0.3 * x));
    const int size = d.GetMetrics().symbolSize;
    ASSERT_GE(size, 3);
    EXPECT_TRUE(Near(image, px + size, py + size / 2, kBlue));
    EXPECT_TRUE(Near(image, px - size, py - size / 2, kBlue));
}

TEST_F(GraphControlTest, CursorMovesGiveTheReadouts)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"sq", 11, 0, 10, [](double x) { return (x - 4) * (x - 4) / 4; }, kRed),
        1);
    TRVGraphControl* w = Make();
    RVDiagObj& d = w->GetActiveDiag();
    struct Case {
        int kind;
        const wchar_t* readout;
    };
    // A move that keeps the index places nothing: the first move must leave point 0. (The
    // display may have given the window the focus, which placed the cursor already.)
    d.UpdateCursorReadout(true);
    d.MoveCursor(GraphCursorObj::kFirst, 0);
    w->UpdateStatusText();
    EXPECT_EQ(w->GetStatusText(), "");
    const Case cases[] = {
        { GraphCursorObj::kNext, L" X:1, Y:2.25" },
        { GraphCursorObj::kFirst, L" X:0, Y:4" },
        { GraphCursorObj::kLast, L" X:10, Y:9" },
        { GraphCursorObj::kMinimum, L" X:4, Y:0" },
        { GraphCursorObj::kMaximum, L" X:10, Y:9" },
        { GraphCursorObj::kPreviousTen, L" X:0, Y:4" },
        { GraphCursorObj::kNextPeak, L" X:4, Y:0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        d.MoveCursor(c.kind, 0);
        w->UpdateStatusText();
        EXPECT_EQ(w->GetStatusText(), wxString(c.readout));
        EXPECT_EQ(host.status, wxString(c.readout));
        EXPECT_EQ(host.lastField, kReadoutStatusField);
    }
    // A click moves the data cursor to the first point at or beyond the click's X.
    d.GetSettings()->XAxes.MoveFirst();
    EXPECT_EQ(w->HitDiagram(wxPoint(d.ValueToPixelX(6.5), (d.top + d.bottom) / 2), false), 1);
    EXPECT_EQ(w->GetStatusText(), " X:7, Y:2.25");
    // The reference: differences while it shows.
    d.SetReference(true);
    d.MoveCursor(GraphCursorObj::kNext, 0);
    w->UpdateStatusText();
    EXPECT_EQ(w->GetStatusText(), "dX:1, dY:1.75, dY/dX:1.75");
    // With the zoom-in tool checked a click does not move the cursor.
    host.zoomIn = true;
    w->HitDiagram(wxPoint(d.ValueToPixelX(1), d.top + 1), false);
    EXPECT_EQ(d.GetCurrentPointIndex(), 8u);
}

// A point with a complex Y under the post-processor Y*3 is read and drawn where each display mode
// puts (5+2j)*3: the real parser of the term refused the complex value, and the point was read as
// 0 and drawn there. The real points beside it (2 and 4, read 6 and 12) are as they were.
TEST_F(GraphControlTest, AComplexPointUnderThePostProcessorIsReadAndDrawnAsAnyOther)
{
    GraphDataObj g;
    g.SetName(L"c");
    g.SetCount(3);
    const double xs[] = { 1, 1, 3 };
    const Cpx ys[] = { Cpx(5, 2), Cpx(2, 0), Cpx(4, 0) };
    for (int i = 0; i < 3; ++i) {
        g.SetX(i, xs[i]);
        g.SetY(i, ys[i]);
    }
    g.Flags = GraphDataObj::kFlagDiagram1;
    g.Style = 1; // lines only
    g.Symbol = 1;
    stored.Graphs.AppendGraph(g, 1);
    stored.PostProc = 1;
    stored.PostProcTerm.Set(L"Y*3");
    stored.Settings[0].YAxes.Slot(0).Min = -30;
    stored.Settings[0].YAxes.Slot(0).Max = 30;
    const double abs = std::hypot(15.0, 6.0);
    const struct {
        const char* what;
        std::uint8_t conversion;
        double first; // the complex point as shown
        double second; // the real point after it
    } cases[] = {
        { "real part", DiagramSettings::kConvReal, 15, 6 },
        { "imaginary part", DiagramSettings::kConvImag, 6, 0 },
        { "absolute value", DiagramSettings::kConvAbs, abs, 6 },
        { "absolute value in dB", DiagramSettings::kConvDecibel, 20 * std::log10(abs), 20 * std::log10(6.0) },
        { "phase", DiagramSettings::kConvPhase, std::atan2(6.0, 15.0) * 180 / std::numbers::pi, 0 },
    };
    TRVGraphControl* w = Make();
    RVDiagObj& d = w->GetActiveDiag();
    w->ShowGraphCursors(1); // as the window does when it takes the focus
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->Data.Settings[0].Conversion = c.conversion;
        d.MoveCursor(GraphCursorObj::kLast, 0);
        for (const auto& [kind, expected] :
            { std::pair { GraphCursorObj::kFirst, c.first }, std::pair { GraphCursorObj::kNext, c.second } }) {
            d.MoveCursor(kind, 0);
            w->UpdateStatusText();
            const wxString readout = w->GetStatusText();
            double y = 0;
            ASSERT_TRUE(readout.AfterLast(':').ToCDouble(&y)) << readout;
            EXPECT_NEAR(y, expected, 1e-5 * std::max(1.0, std::abs(expected))) << readout;
            EXPECT_TRUE(readout.StartsWith(" X:1,")) << readout;
        }
        // The points the painter is given: the column at X = 1 runs from the complex point's
        // value to the real point's.
        test::RecordingGraphPainter painter;
        w->DrawGraphs(painter);
        d.GetSettings()->XAxes.MoveFirst();
        d.GetSettings()->YAxes.MoveFirst();
        const DiagPoint first { d.ValueToPixelX(1), d.ValueToPixelY(c.first) };
        const DiagPoint second { d.ValueToPixelX(1), d.ValueToPixelY(c.second) };
        bool firstDrawn = false;
        bool secondDrawn = false;
        for (const auto& poly : painter.polys)
            for (const DiagPoint& p : poly.points) {
                firstDrawn = firstDrawn || (p.x == first.x && p.y == first.y);
                secondDrawn = secondDrawn || (p.x == second.x && p.y == second.y);
            }
        EXPECT_TRUE(firstDrawn) << "the complex point at pixel " << first.x << "," << first.y;
        EXPECT_TRUE(secondDrawn) << "the real point at pixel " << second.x << "," << second.y;
    }
}

TEST_F(GraphControlTest, UndoAndRedoExchangeTheWindowsData)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"a", 5, 0, 10, [](double x) { return x; }, kRed),
        1);
    stored.Labels.Append();
    stored.Labels.GetCurrent()->Text = L"old";
    TRVGraphControl* w = Make();

    // Settings and labels only: the graphs stay as they are, even when changed in between.
    w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    EXPECT_TRUE(w->CanUndo());
    w->Data.Labels.MoveFirst();
    w->Data.Labels.GetCurrent()->Text = L"new";
    w->Data.Graphs.AppendGraph(MakeGraph(
                                   L"b", 3, 0, 10, [](double x) { return x; }, kBlue),
        0);
    w->DiagramUndoRedo(false);
    w->Data.Labels.MoveFirst();
    EXPECT_EQ(std::wstring(w->Data.Labels.GetCurrent()->Text.GetData()), L"old");
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 2);
    EXPECT_FALSE(w->CanUndo());
    EXPECT_TRUE(w->CanRedo());
    EXPECT_FALSE(w->IsLayoutValid());
    w->DiagramUndoRedo(true);
    w->Data.Labels.MoveFirst();
    EXPECT_EQ(std::wstring(w->Data.Labels.GetCurrent()->Text.GetData()), L"new");

    // The whole record: deleted graphs come back with their points; a new push drops the redo.
    w->PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    w->Data.Graphs.DeleteAllGraphs();
    w->DiagramUndoRedo(false);
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(w->Data.Graphs.GetEditGraph().GetCount(), 5);
    EXPECT_TRUE(w->CanRedo());
    w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    EXPECT_FALSE(w->CanRedo());

    // Undo makes diagram 1 active.
    w->Data.Settings[1].Conversion = DiagramSettings::kConvReal;
    w->SelectDiagram(1, false);
    w->DiagramUndoRedo(false);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
}

TEST_F(GraphControlTest, UndoCountOfTheSettings)
{
    TRVGraphControl* w = Make();
    settings.undoCount = 0;
    w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    EXPECT_FALSE(w->CanUndo());
    settings.undoCount = -3; // was an endless loop; now undo is off
    w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    EXPECT_FALSE(w->CanUndo());
    settings.undoCount = 3;
    for (int i = 0; i < 4; ++i)
        w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), 3);
    EXPECT_EQ(w->GetUndoHistory().GetPosition(), 3);
}

TEST_F(GraphControlTest, SecondDiagramAndTheActiveOne)
{
    stored.Settings[1].Conversion = DiagramSettings::kConvImag;
    stored.Settings[1].XAxes.Slot(0).Min = 0;
    stored.Settings[1].XAxes.Slot(0).Max = 10;
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"a", 5, 0, 10, [](double x) { return x; }, kRed),
        1);
    TRVGraphControl* w = Make(wxSize(400, 566));
    ASSERT_TRUE(w->IsSecondDiagramShown());
    EXPECT_FLOAT_EQ(w->GetAspectRatio(), 0.7072136f);
    EXPECT_EQ(w->GetDrawingSize(true, true), wxSize(5000, 7070));
    RVDiagObj& d1 = w->GetDiagram(false);
    RVDiagObj& d2 = w->GetDiagram(true);
    // Diagram 2 lies below diagram 1 with the same horizontal plot extent.
    EXPECT_GT(d2.top, d1.bottom);
    EXPECT_EQ(d1.left, d2.left);
    EXPECT_EQ(d1.right, d2.right);
    EXPECT_EQ(TRVGraphControl::GetModeText(w->Data.Settings[1]), "X: Linear Y: Imaginary");

    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope(&recorder);
    // A click into diagram 2 makes it active and is recorded once.
    EXPECT_EQ(w->HitDiagram(wxPoint((d2.left + d2.right) / 2, (d2.top + d2.bottom) / 2), true), 2);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 1);
    EXPECT_EQ(&w->GetActiveDiag(), &d2);
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_SELECTDIAGRAM");
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetAttribute(L"index", L"").GetData()), L"1");
    EXPECT_EQ(recorder.lastWindow, 100);
    // Again into diagram 2: no change, nothing recorded.
    w->HitDiagram(wxPoint((d2.left + d2.right) / 2, (d2.top + d2.bottom) / 2), true);
    EXPECT_EQ(recorder.steps.size(), 1u);
    // Forced to diagram 1.
    EXPECT_EQ(w->HitDiagram(wxPoint(-100, -100), true, 0), 1);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
    // The active frame stands around the active plot.
    const wxRect frame = w->GetActiveDiagramFrame();
    EXPECT_EQ(frame, wxRect(d1.left - 4, d1.top - 4, d1.right - d1.left + 7, d1.bottom - d1.top + 7));
}

TEST_F(GraphControlTest, LabelsAndTheLegendOnTop)
{
    stored.Labels.Append();
    LabelObj& label = *stored.Labels.GetCurrent();
    label = LabelObj(L"Peak\r\nsecond", LabelObj::kFlagShowText | LabelObj::kFlagShowX, 5, 5);
    label.XOffs = 100;
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"a", 5, 0, 10, [](double x) { return x; }, kRed),
        1);
    stored.AutoMode = DiagramOptions::kAutoLegendAbove;
    TRVGraphControl* w = Make();
    RVDiagObj& d = w->GetDiagram(false);
    // On top: the legend starts at (20, 2 % of the height) of the drawing inside the handles'
    // margin, and the diagram below it.
    const int h = w->GetClientSize().y - 2 * kHandleMargin;
    EXPECT_EQ(w->GetLegend().left, kHandleMargin + 20);
    EXPECT_EQ(w->GetLegend().top, kHandleMargin + static_cast<int>(0.02 * h));
    EXPECT_GE(d.GetArea().top, w->GetLegend().bottom);

    w->Data.Labels.MoveFirst();
    const LabelObj& placed = *w->Data.Labels.GetCurrent();
    const wxPoint anchor = w->GetLabelPosition(placed, false);
    const wxPoint box = w->GetLabelPosition(placed, true);
    EXPECT_EQ(anchor.x, d.ValueToPixelX(5));
    EXPECT_EQ(box.x, anchor.x + (d.right - d.left) / 10);
    EXPECT_EQ(box.y, anchor.y);
    // Three lines were measured: two of text and "X = 5".
    EXPECT_GT(placed.Width, 0);
    EXPECT_GT(placed.Height, 0);
    EXPECT_EQ(w->GetLabelMoves().HitLabel(box.x + 1, box.y + 1), 1);
    EXPECT_EQ(w->GetLabelMoves().HitLabel(box.x + placed.Width, box.y + placed.Height), 1);
    EXPECT_EQ(w->GetLabelMoves().HitLabel(box.x - 1, box.y), 0);
    // A label of diagram 2 counts only while diagram 2 is on.
    w->Data.Labels.GetCurrent()->Flags |= LabelObj::kFlagDiagram2;
    EXPECT_EQ(w->GetLabelMoves().HitLabel(box.x + 1, box.y + 1), 0);
    // Framed, with an arrow to its anchor, and once with the box on the anchor itself (the arrow
    // head collapses onto the anchor).
    w->Data.Labels.GetCurrent()->Flags = LabelObj::kFlagShowText | LabelObj::kFlagArrow | LabelObj::kFlagFrame;
    w->Data.Labels.GetCurrent()->YOffs = 300;
    const wxImage framed = Draw(w);
    const wxPoint moved = w->GetLabelPosition(*w->Data.Labels.GetCurrent(), true);
    EXPECT_TRUE(Near(framed, moved.x, moved.y + 2, 0x000000));
    w->Data.Labels.GetCurrent()->XOffs = 0;
    w->Data.Labels.GetCurrent()->YOffs = 0;
    Draw(w);
}

TEST_F(GraphControlTest, MessagesToTheParentAndHighlight)
{
    TRVGraphControl* w = Make();
    w->NotifyModified();
    w->RequestFunctions();
    EXPECT_EQ(parent->modified, 1);
    EXPECT_EQ(parent->functions, 1);
    EXPECT_FALSE(w->IsHighlighted());
    w->SetHighlight(true);
    EXPECT_TRUE(w->IsHighlighted());
    w->InvalidateLayout();
    EXPECT_FALSE(w->IsLayoutValid());
    Draw(w);
    EXPECT_TRUE(w->IsLayoutValid());
}

TEST_F(GraphControlTest, DrawsIntoAnotherDCAtATargetSize)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"line", 11, 0, 10, [](double x) { return x; }, kRed),
        1);
    TRVGraphControl* w = Make();
    const int left = w->GetDiagram(false).left;
    wxBitmap bitmap(1000, 707);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    w->DrawContents(dc, true, wxSize(1000, 707));
    double sx = 0, sy = 0;
    dc.GetUserScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(sy, 1.0);
    dc.SelectObject(wxNullBitmap);
    // The window's own layout is back afterwards.
    EXPECT_EQ(w->GetDiagram(false).left, left);
    EXPECT_TRUE(w->IsLayoutValid());
}

} // namespace
} // namespace rv

namespace rv {
namespace {

TEST_F(GraphControlTest, ScaleAndLegendPlacement)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"legend row", 5, 0, 10, [](double x) { return x; }, kRed),
        1);
    TRVGraphControl* w = Make(wxSize(400, 283));
    const wxSize client = w->GetClientSize();
    const float factor = static_cast<float>(client.y) / 3535.0f / 2.0f;
    EXPECT_NEAR(w->GetDiagram(false).ScaleFactor, factor, 1e-6);

    // On screen the drawing of width W stands kHandleMargin inside the window's edges, clear of
    // the grip handles. At the right: the legend W - (Lw + 2 %) from the drawing's left, the
    // diagram's margin as wide.
    const FunkMenueObj& legend = w->GetLegend();
    const int lw = legend.right - legend.left;
    const int inset = kHandleMargin;
    const int width = client.x - 2 * inset;
    const int gap = static_cast<int>(0.02 * width);
    EXPECT_EQ(legend.left, inset + width - (lw + gap));
    EXPECT_EQ(w->GetDiagram(false).GetArea().right, inset + width - (lw + gap));
    EXPECT_EQ(w->GetDiagram(false).GetArea().left, inset);

    // Pushed out to the left edge: the diagram takes the full width.
    w->Data.LegX = -10000;
    w->InvalidateLayout();
    Draw(w);
    EXPECT_EQ(w->GetLegend().left, inset - gap);
    EXPECT_EQ(w->GetDiagram(false).GetArea().right, inset + width);
}

// A label's arrow ends inside the plot of its diagram: to an anchor far to the right it ran over
// the margin and the legend to the window's edge (and on a printout to the page's edge).
TEST_F(GraphControlTest, ALabelsArrowIsClippedAtThePlot)
{
    stored.Labels.Append();
    LabelObj& label = *stored.Labels.GetCurrent();
    // The anchor at X = 30 lies three plot widths right of the plot (X runs 0..10); the box,
    // 2.5 plot widths back from it, in the middle of the plot.
    label = LabelObj(L"here", LabelObj::kFlagShowText | LabelObj::kFlagArrow, 30, 5);
    label.XOffs = -2500;
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"legend row", 5, 0, 10, [](double x) { return x; }, kRed),
        1);
    TRVGraphControl* w = Make();
    const wxImage withArrow = Draw(w);
    w->Data.Labels.MoveFirst();
    w->Data.Labels.GetCurrent()->Flags &= ~LabelObj::kFlagArrow;
    const wxImage without = Draw(w);
    const RVDiagObj& d = w->GetDiagram(false);
    // What the arrow adds to the picture: inside the plot, nothing outside it.
    int inside = 0, outside = 0;
    for (int y = 0; y < withArrow.GetHeight(); ++y)
        for (int x = 0; x < withArrow.GetWidth(); ++x) {
            const bool added = std::abs(withArrow.GetRed(x, y) - without.GetRed(x, y)) > 30
                || std::abs(withArrow.GetGreen(x, y) - without.GetGreen(x, y)) > 30;
            if (!added)
                continue;
            const bool inPlot = d.left <= x && x <= d.right + 1 && d.top <= y && y <= d.bottom + 1;
            (inPlot ? inside : outside) += 1;
        }
    EXPECT_GT(inside, (d.right - d.left) / 4);
    EXPECT_EQ(outside, 0) << "the arrow drawn outside the plot";
}

TEST_F(GraphControlTest, ALabelOfTheXValueAloneHasOneLine)
{
    stored.Labels.Append();
    *stored.Labels.GetCurrent() = LabelObj(L"", LabelObj::kFlagShowX, 5, 5);
    stored.Labels.Append();
    *stored.Labels.GetCurrent() = LabelObj(L"", LabelObj::kFlagShowX | LabelObj::kFlagShowY, 5, 5);
    TRVGraphControl* w = Make();
    w->Data.Labels.SetCurrent(0);
    const int one = w->Data.Labels.GetCurrent()->Height;
    w->Data.Labels.SetCurrent(1);
    const int two = w->Data.Labels.GetCurrent()->Height;
    EXPECT_GT(one, 0);
    // The second line adds as much as the first took, less the margin below the text.
    EXPECT_GT(two, one);
    EXPECT_LT(two, 2 * one);
}

TEST_F(GraphControlTest, CreatedByNameAndPaintedThroughTheToolkit)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"a", 11, 0, 10, [](double x) { return x; }, kRed),
        1);
    stored.AkGraph = 1;
    wxObject* object = wxCreateDynamicObject("TRVGraphControl");
    auto* w = dynamic_cast<TRVGraphControl*>(object);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Create(parent, 101, stored, ZahlFormatObj(), wxPoint(10, 10), wxSize(500, 354)));
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 1);
    w->Refresh();
    w->Update();
    Settle();
    EXPECT_TRUE(w->IsLayoutValid());
    // Selected, the window's paint enables the cursors on the current graph and shows the frame.
    w->ShowHandles(true);
    w->GetActiveDiag().MoveCursor(GraphCursorObj::kLast, 0);
    const wxImage image = Draw(w);
    const MarkObj& cursor = w->GetActiveDiag().GetCursors().GetDataCursor();
    EXPECT_TRUE(cursor.Enabled);
    EXPECT_TRUE(cursor.IsShown());
    EXPECT_EQ(w->Data.Graphs.GetCurrentNumber(), 1);
    // The highlight draws the border red.
    w->SetHighlight(true);
    const wxImage red = Draw(w);
    EXPECT_TRUE(Near(red, 0, w->GetClientSize().y / 2, kRed));
    w->SetHighlight(false);
    EXPECT_FALSE(Near(Draw(w), 0, w->GetClientSize().y / 2, kRed));
}

} // namespace
} // namespace rv

namespace rv {
namespace {

TEST_F(GraphControlTest, EqualScaleChangesTheWindowsWidth)
{
    stored.Settings[0].YAxes.Slot(0).Max = 5;
    stored.Settings[0].SameXAndYScale = 1;
    TRVGraphControl* w = Make(wxSize(400, 424));
    const RVDiagObj& d = w->GetDiagram(false);
    // One unit covers the same length on both axes: the plot is twice as wide as it is high.
    EXPECT_NEAR(static_cast<double>(d.right - d.left) / (d.bottom - d.top), 2.0, 0.05);
    EXPECT_GT(w->GetSize().x, 400);

    // Where the parent is too narrow the window is scaled down to fit, keeping its proportions.
    stored.Settings[0].YAxes.Slot(0).Max = 1.5;
    TRVGraphControl* wide = Make(wxSize(400, 424));
    EXPECT_LE(wide->GetPosition().x + wide->GetSize().x, parent->GetClientSize().x);
    EXPECT_GT(wide->GetSize().x, 800);
    EXPECT_LT(wide->GetSize().y, 424);
}

} // namespace
} // namespace rv
