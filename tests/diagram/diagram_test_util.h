// Builders of fully populated diagrams, and comparisons that name the field that differs, for
// the tests of the diagram's XML fragments and of the worksheet files that hold them.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "diagram/diagdata.h"
#include "support/klpstrtext.h"

namespace rv::test {

// The doubles are compared byte for byte, so NaN matches itself and -0.0 differs from 0.0, unlike
// ==. A round trip must reproduce each value exactly.
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A diagram in which every stored value differs from the defaults.
inline DiagDataObj MakeDiagram(int seed)
{
    // The seed changes Points, WinWidth and the graphs' X values, so diagrams built from different
    // seeds can be told apart.
    DiagDataObj d;
    d.Points = 321 + seed;
    d.AkGraph = 2;
    d.Debug = 0;
    d.AutoUpdate = 0;
    d.SetMode(1);
    // The term carries &, <, > and brackets, which a round trip through the XML fragments has to
    // write and read back unchanged.
    d.PostProcTerm.Set(L"y*2&[a]<b>");
    d.AutoMode = 0x302;
    d.Range.Label.Set(L"k");
    d.Range.Unit.Set(L"Hz");
    d.Range.Start = 0.125;
    // 1/3 and 1e-7 have no short decimal form. Only full-precision writing passes the SameBits
    // checks on them.
    d.Range.End = 1.0 / 3.0;
    d.Range.Step = 1e-7;
    // The list text has uneven spacing around its commas and is compared as text through
    // GetListText.
    d.Range.SetListText(L"1, 2 ,3");
    d.Range.Mode = CalcRangeRec::kModeList;
    d.CXMin = -2.5;
    d.CXMax = 123456.789;
    d.XMode = 1;
    d.XLog = 1;
    d.FontAxis.Face.Set(L"Liberation Sans");
    d.FontAxis.Size = 9;
    d.FontAxisLabels.Style = FontRec::kItalic;
    d.FontTitle.Colour = 0x00123456;
    d.WinXPos = -5;
    d.WinYPos = 700;
    d.WinWidth = 500 + seed;
    d.WinHeight = 400;
    d.Colour = 0x00FFEEDD;
    d.Legend.FontLegend.Size = 11;
    d.Legend.LegendFrame = 0;
    d.LegX = -12;
    d.LegY = 34;
    for (int i = 0; i < 2; ++i) {
        DiagramSettings& s = d.Settings[i];
        s.Mode = DiagramSettings::kModeFrame | DiagramSettings::kModeCustomTitle;
        s.Title.Set(i == 0 ? L"First \u00B5" : L"Second");
        // Diagram 1 gets decibel conversion and diagram 2 phase, so a mix-up between the two
        // settings shows.
        s.Conversion = static_cast<std::uint8_t>(i == 0 ? DiagramSettings::kConvDecibel : DiagramSettings::kConvPhase);
        s.NumDigits = 4;
        s.SameXAndYScale = 1;
        s.XAxes.Slot(0).Unit.Set(L"t / s");
        s.XAxes.Slot(0).Min = 0.001;
        s.XAxes.Slot(0).Max = 1000.0;
        s.XAxes.Slot(0).SetLog(true);
        // Slot k gets Min -1-k and Max 2+0.1k; for example, slot 3 is -4..2.3. Slots 0 to 2 are
        // visible, slot 1 is on the right side and only slot 2 has a unit.
        for (unsigned slot = 0; slot < AxisArr::kSlots; ++slot) {
            AxisRec& y = s.YAxes.Slot(slot);
            y.Unit.Set(slot == 2 ? L"V" : L"");
            y.Min = -1.0 - slot;
            y.Max = 2.0 + slot * 0.1;
            y.SetVisible(slot < 3).SetRightSide(slot == 1);
        }
    }
    // The label text holds &, < and > and a tab. Its position is 0.75, -3.25, with offsets set
    // just below.
    LabelObj label(L"Peak & <valley>\tx", LabelObj::kMenuFlags, 0.75, -3.25);
    label.Font.Face.Set(L"Arial");
    label.XOffs = 10;
    label.YOffs = -20;
    // Append is followed by writing through GetCurrent, so the new label is expected to become
    // current. The second label is built the same way.
    d.Labels.Append();
    *d.Labels.GetCurrent() = label;
    d.Labels.Append();
    d.Labels.GetCurrent()->Text = L"second";
    // The graph list is taken by reference, so graphs appended here stay in d.
    DatFeldObj& graphs = d.Graphs.GetGraphList();
    for (int g = 0; g < 2; ++g) {
        graphs.Append();
        GraphDataObj& graph = *graphs.GetCurrent();
        graph.SetName(g == 0 ? L"f(x)" : L"g 'Graph 2'");
        graph.SetCount(3 + g);
        for (int i = 0; i < graph.GetCount(); ++i) {
            graph.SetX(i, i * 0.1 + seed);
            // The imaginary part is 0 at i 0, then -1e-300 and -2e-300, tiny values that survive
            // only an exact round trip.
            graph.SetY(i, Cpx(1.0 / (i + 1), -i * 1e-300));
        }
        graph.Symbol = static_cast<std::int16_t>(3 + g);
        graph.Flags = static_cast<std::uint16_t>(GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagThick);
        graph.Style = 2;
        graph.Colour = kGraphColours[g + 1];
        graph.AxisIndex[2] = 1;
        graph.AxisIndex[3] = static_cast<std::uint8_t>(g);
    }
    return d;
}

// Unit text is compared as strings; Min and Max are compared by their bits.
inline void ExpectSameAxis(const AxisRec& a, const AxisRec& b)
{
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_STREQ(a.Unit.GetText(), b.Unit.GetText());
    EXPECT_TRUE(SameBits(a.Min, b.Min)) << a.Min << " " << b.Min;
    EXPECT_TRUE(SameBits(a.Max, b.Max)) << a.Max << " " << b.Max;
}

inline void ExpectSameFont(const FontRec& a, const FontRec& b)
{
    EXPECT_STREQ(a.Face.GetText(), b.Face.GetText());
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Style, b.Style);
    EXPECT_EQ(a.Colour, b.Colour);
}

// The count is ASSERTed so the loop over points cannot index past the shorter graph. Of AxisIndex,
// only entries 2 and 3 are compared, the ones MakeDiagram sets.
inline void ExpectSameGraph(const GraphDataObj& a, const GraphDataObj& b)
{
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_STREQ(a.GetFileName(), b.GetFileName());
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); ++i) {
        EXPECT_TRUE(SameBits(a.GetX(i), b.GetX(i)));
        EXPECT_TRUE(SameBits(a.GetY(i).re, b.GetY(i).re));
        EXPECT_TRUE(SameBits(a.GetY(i).im, b.GetY(i).im));
    }
    EXPECT_EQ(a.Symbol, b.Symbol);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.Style, b.Style);
    EXPECT_EQ(a.Colour, b.Colour);
    EXPECT_EQ(a.AxisIndex[2], b.AxisIndex[2]);
    EXPECT_EQ(a.AxisIndex[3], b.AxisIndex[3]);
}

// Every value the worksheet file stores; X axis slots 1 to 4 are not stored.
inline void ExpectSameDiagram(const DiagDataObj& a, const DiagDataObj& b)
{
    EXPECT_EQ(a.Points, b.Points);
    EXPECT_EQ(a.AkGraph, b.AkGraph);
    EXPECT_EQ(a.Debug, b.Debug);
    EXPECT_EQ(a.AutoUpdate, b.AutoUpdate);
    EXPECT_EQ(a.PostProc, b.PostProc);
    EXPECT_EQ(a.Graphs.GetMode(), b.Graphs.GetMode());
    EXPECT_STREQ(a.PostProcTerm.GetText(), b.PostProcTerm.GetText());
    EXPECT_EQ(a.AutoMode, b.AutoMode);
    EXPECT_STREQ(a.Range.Label.GetText(), b.Range.Label.GetText());
    EXPECT_STREQ(a.Range.Unit.GetText(), b.Range.Unit.GetText());
    EXPECT_TRUE(SameBits(a.Range.Start, b.Range.Start));
    EXPECT_TRUE(SameBits(a.Range.End, b.Range.End));
    EXPECT_TRUE(SameBits(a.Range.Step, b.Range.Step));
    EXPECT_STREQ(a.Range.GetListText(), b.Range.GetListText());
    EXPECT_EQ(a.Range.Mode, b.Range.Mode);
    EXPECT_TRUE(SameBits(a.CXMin, b.CXMin));
    EXPECT_TRUE(SameBits(a.CXMax, b.CXMax));
    EXPECT_EQ(a.XMode, b.XMode);
    EXPECT_EQ(a.XLog, b.XLog);
    ExpectSameFont(a.FontAxis, b.FontAxis);
    ExpectSameFont(a.FontAxisLabels, b.FontAxisLabels);
    ExpectSameFont(a.FontTitle, b.FontTitle);
    ExpectSameFont(a.Legend.FontLegend, b.Legend.FontLegend);
    EXPECT_EQ(a.Legend.LegendFrame, b.Legend.LegendFrame);
    EXPECT_EQ(a.LegX, b.LegX);
    EXPECT_EQ(a.LegY, b.LegY);
    EXPECT_EQ(a.WinXPos, b.WinXPos);
    EXPECT_EQ(a.WinYPos, b.WinYPos);
    EXPECT_EQ(a.WinWidth, b.WinWidth);
    EXPECT_EQ(a.WinHeight, b.WinHeight);
    EXPECT_EQ(a.Colour, b.Colour);
    // Only X slot 0 is compared for each diagram, while all AxisArr::kSlots Y slots are.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "diagram 1" : "diagram 2");
        const DiagramSettings& s = a.Settings[i];
        const DiagramSettings& t = b.Settings[i];
        EXPECT_EQ(s.Mode, t.Mode);
        EXPECT_STREQ(s.Title.GetText(), t.Title.GetText());
        EXPECT_EQ(s.Conversion, t.Conversion);
        EXPECT_EQ(s.NumDigits, t.NumDigits);
        EXPECT_EQ(s.SameXAndYScale, t.SameXAndYScale);
        ExpectSameAxis(s.XAxes.Slot(0), t.XAxes.Slot(0));
        for (unsigned slot = 0; slot < AxisArr::kSlots; ++slot)
            ExpectSameAxis(s.YAxes.Slot(slot), t.YAxes.Slot(slot));
    }
    // The label lists are copied, because MoveFirst and MoveNext move the current position and a
    // and b are const.
    LabelArrObj la = a.Labels;
    LabelArrObj lb = b.Labels;
    // Equal last indexes mean equal counts, so lb can step with la without running out.
    ASSERT_EQ(la.GetLastIndex(), lb.GetLastIndex());
    if (la.MoveFirst()) {
        lb.MoveFirst();
        do {
            const LabelObj& x = *la.GetCurrent();
            const LabelObj& y = *lb.GetCurrent();
            EXPECT_EQ(W(x.Text), W(y.Text));
            ExpectSameFont(x.Font, y.Font);
            EXPECT_EQ(x.Flags, y.Flags);
            EXPECT_TRUE(SameBits(x.XPos, y.XPos));
            EXPECT_TRUE(SameBits(x.YPos, y.YPos));
            EXPECT_EQ(x.XOffs, y.XOffs);
            EXPECT_EQ(x.YOffs, y.YOffs);
            lb.MoveNext();
        } while (la.MoveNext());
    }
    // GetGraphList is called through a const_cast, and the lists are copied so that moving through
    // them leaves a and b as they were.
    DatFeldObj ga = const_cast<DiagDataObj&>(a).Graphs.GetGraphList();
    DatFeldObj gb = const_cast<DiagDataObj&>(b).Graphs.GetGraphList();
    ASSERT_EQ(ga.GetLastIndex(), gb.GetLastIndex());
    if (ga.MoveFirst()) {
        gb.MoveFirst();
        do {
            // The graph index in the trace names which graph differs.
            SCOPED_TRACE(ga.GetIndex());
            ExpectSameGraph(*ga.GetCurrent(), *gb.GetCurrent());
            gb.MoveNext();
        } while (ga.MoveNext());
    }
}

} // namespace rv::test
