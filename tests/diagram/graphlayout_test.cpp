// What a user reads in a diagram window of the size a new diagram gets, laid out with the real
// fonts: in every layout of one or two diagrams, with the legend beside or above them and either
// diagram active, each text is readable, lies inside the window, is covered neither by the grip
// handles of the selected window nor by the frame of the active diagram, and no two texts overlap.
#include "diagramtexts.h"
#include "graphwindow_fixture.h"

namespace rv {
namespace {

struct Layout {
    bool second;
    bool legendOnTop;
    int active;
};

TEST_F(GraphControlTest, TextsStayReadableAndUncoveredInEveryLayoutAtTheDefaultSize)
{
    const Layout layouts[] = {
        { false, false, 0 },
        { false, true, 0 },
        { true, false, 0 },
        { true, false, 1 },
        { true, true, 0 },
        { true, true, 1 },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << (layout.second ? "two diagrams" : "one diagram")
                                        << (layout.legendOnTop ? ", legend on top" : ", legend beside") << ", diagram "
                                        << layout.active + 1 << " active");
        DiagDataObj data;
        data.AutoMode = layout.legendOnTop ? DiagramOptions::kAutoLegendAbove : 0;
        for (const int i : { 0, 1 }) {
            DiagramSettings& s = data.Settings[i];
            s.XAxes.Slot(0).Min = -0.5;
            s.XAxes.Slot(0).Max = 0.5;
            s.YAxes.Slot(0).Min = -0.5;
            s.YAxes.Slot(0).Max = 0.5;
            s.XAxes.Slot(0).Unit.Set(L"t / s");
            s.YAxes.Slot(0).Unit.Set(L"U / V");
        }
        if (layout.second)
            data.Settings[1].SetDisplay(DiagramSettings::kConvAbs, 1, 0, L"", DiagramSettings::kDefaultNumDigits);
        data.Graphs.AppendGraph(MakeGraph(
                                    L"sin", 11, -0.5, 0.5, [](double x) { return std::sin(x); }, kRed),
            1);
        data.Graphs.AppendGraph(MakeGraph(
                                    L"cos", 11, -0.5, 0.5, [](double x) { return std::cos(x) - 1; }, kBlue),
            1);
        // The size a new diagram window gets on a screen of 96 pixels per inch.
        auto* w = new TRVGraphControl(
            parent, 100, data, ZahlFormatObj(), wxPoint(10, 10), wxSize(data.WinWidth, data.WinHeight));
        Settle();
        w->ShowHandles(true);
        w->SelectDiagram(layout.active, false);
        Draw(w);

        test::ExpectTextsReadableAndUncovered(w);
        w->Destroy();
        Settle();
    }
}

} // namespace
} // namespace rv
